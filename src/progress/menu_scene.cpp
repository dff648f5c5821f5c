#include "progress/menu_scene.h"

#include "bridge/client_ide.h"
#include "engine/engine.h"
#include "progress/main_panel.h"

namespace racer {

RACER_REGISTER(MenuScene)

void MenuScene::Start() {
  Engine::Get().time().timeScale = 1;
  // The garage's InitCarData and InitColorData come here, before the panel.
  UIManager::Instance().ShowPanel<MainPanel>();
  ClientIdeSystem::Control(ClientIde::ReqOperate, 1);
}

}  // namespace racer
