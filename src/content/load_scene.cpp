// "LoadScene": the loading scene on the way into a drive.
#include "content/scenes.h"
#include "engine/engine.h"
#include "shell/load_scene.h"

namespace racer {

void BuildLoadScene(Engine& engine) { engine.CreateObject("LoadScene")->AddComponent<LoadScene>(); }

}  // namespace racer
