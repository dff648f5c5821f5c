// "MainMenu" (build index 1): the menu and the garage. Behind the panels the
// garage's cars stand on the showroom's turntable, the driver beside it; the scene script
// `MenuScene` is their catalogue and opens the main panel; the operations
// handler lets the host start a lucky-bag event.
#include "content/scenes.h"

#include "ads/channel_views.h"
#include "content/showroom_backdrop.h"
#include "effects/car_mirror.h"
#include "engine/engine.h"
#include "garage/car_builder.h"
#include "garage/menu_scene.h"
#include "progress/driver_figure.h"
#include "progress/zant_operate_function.h"

namespace racer {

namespace {
constexpr int kMenuMirrorLevel = 5;  // the menu's car mirrors are refreshed from this quality level up
}  // namespace

void BuildMainMenuScene(Engine& engine) {
  engine.time().idleFrameRate = kIdleMenuFrameRate;
  std::vector<BuiltCar> cars;
  GameObject* backdrop = AddShowroomBackdrop(engine, &cars);
  // Seen from the menu's camera a car's mirrors are a few pixels each, and
  // each live reflection is the whole scene drawn once more: below Ultra
  // they keep the first reflection they were given.
  for (const BuiltCar& car : cars)
    if (car.root)
      for (CarMirror* mirror : car.root->GetComponentsInChildren<CarMirror>(true)) mirror->m_MinQualityLevel = kMenuMirrorLevel;
  // The driver stands beside the turntable, turned towards the camera,
  // wearing what the shops say is in use.
  GameObject* driver = BuildDriverFigure(engine, "Driver", backdrop->transform());
  driver->transform()->SetLocalPosition({-0.7f, 0, 2.6f});
  driver->transform()->SetLocalEulerAngles({0, 48, 0});
  auto* menu = engine.CreateObject("MenuScene")->AddComponent<MenuScene>();
  menu->Cars = CarListOf(cars);
  // The menu opens on the car in use (the stored current car).
  int32_t shown = -1;
  ConfigManager::ReadConfig(shown, menu->Cars);
  menu->CarIndex = shown < 0 ? 0 : shown;
  AddZantOperateFunction(engine);
  // A channel with icon ads may send one for the menu.
  engine.CreateObject("AdShowNotBtnView")->AddComponent<AdShowNotBtnView>();
}

}  // namespace racer
