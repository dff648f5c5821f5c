// "MainMenu" (build index 1): the menu and the showroom. The scene script
// `MenuScene` opens the main panel; the operations handler lets the host
// start a lucky-bag event. Behind the panels, a car turns on the showroom
// floor; the garage's own showroom controller comes with the garage.
#include "content/scenes.h"

#include "content/showroom_backdrop.h"
#include "engine/engine.h"
#include "progress/menu_scene.h"
#include "progress/zant_operate_function.h"

namespace racer {

void BuildMainMenuScene(Engine& engine) {
  AddShowroomBackdrop(engine);
  engine.CreateObject("MenuScene")->AddComponent<MenuScene>();
  AddZantOperateFunction(engine);
}

}  // namespace racer
