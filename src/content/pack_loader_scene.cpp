// "LoadFromFile": the asset-pack loader's scene. Its layout and the loader
// with its target scene are scene data (assets/Scenes/LoadFromFile.json).
#include "content/scenes.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace racer {

void BuildPackLoaderScene(Engine& engine) {
  if (!engine.resources().Instantiate("Scenes/LoadFromFile")) Log::Error("the pack loader scene has no layout");
}

}  // namespace racer
