// "LoadHomeScene": the loading scene on the way back to the menu.
#include "content/scenes.h"
#include "engine/engine.h"
#include "shell/load_home_scene.h"

namespace racer {

void BuildLoadHomeScene(Engine& engine) { engine.CreateObject("LoadHomeScene")->AddComponent<LoadHomeScene>(); }

}  // namespace racer
