/*
 * Sets the time scale back to 1 and shows the panel that leads to the menu.
 */
#include "shell/start_scene.h"

#include "engine/engine.h"
#include "shell/start_panel.h"

namespace racer {

RACER_REGISTER(StartScene)

void StartScene::Start() {
  Engine::Get().time().timeScale = 1;
  UIManager::Instance().ShowPanel<StartPanel>();
}

}  // namespace racer
