// "Showroom" (build index 8): one car at a time on the studio floor under
// the orbit camera, with the showroom controller `Main` and its screens
// (assets/Scenes/Showroom.json). Reached from the main panel's "Showroom"
// button; its drive selection goes on to "Game".
#include "bridge/client_ide.h"
#include "content/scenes.h"
#include "content/showroom_backdrop.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "garage/car_builder.h"
#include "garage/init_car.h"
#include "garage/showroom/camera_rotate.h"
#include "garage/showroom/main.h"
#include "progress/panel_calls.h"
#include "progress/zant_operate_function.h"

namespace racer {

namespace {

// A brighter studio than the menu's: paint, metal and gloss show in what
// the body reflects (the sky gradient), so the gradient runs from a lit
// ceiling to a dark floor with a bright band between.
void LightStudio() {
  RenderSettings::skyTopColor = Color::Hex(0x9FB4D9);
  RenderSettings::skyHorizonColor = Color::Hex(0xE8EEF8);
  RenderSettings::skyBottomColor = Color::Hex(0x1A2030);
  RenderSettings::ambientLight = Color::Hex(0x7C8497);
}

// The orbit camera looks at a point over the car's middle; it is switched
// on by the controller's start step.
void AddOrbitCamera(Engine& engine, GameObject* backdrop) {
  Transform* camT = backdrop->transform()->Find("Camera");
  if (!camT) return Log::Error("展厅没有摄像机");
  GameObject* pivot = engine.CreateObject("CameraTarget", false, backdrop->transform());
  pivot->transform()->SetPosition({0, 0.7f, 0});
  // Start where the orbit starts: behind the pivot at the far distance.
  // A three-quarter view of the car's side and front.
  camT->SetRotation(Quat::Euler({12, 115, 0}));
  auto* orbit = camT->gameObject()->AddComponent<CameraRotate>();
  orbit->target = Ref<Transform>(pivot->transform());
  orbit->maxDistance = -9.5f;
  orbit->minDistance = -6.0f;
  orbit->yMin = 2;
  orbit->yMax = 32;
  orbit->xSpeed = 0.3f;
  orbit->ySpeed = 0.2f;
  camT->SetPosition(Quat::Euler({12, 115, 0}) * Vec3{0, 0, orbit->maxDistance} + pivot->transform()->position());
  orbit->SetEnabled(false);
}

// One entry per car in the car list window, named "Car1", "Car2", ...
void AddCarListEntries(Engine& engine, Main& main, const std::vector<BuiltCar>& cars) {
  if (!main.CarListContent) return;
  for (size_t i = 0; i < cars.size(); ++i) {
    GameObject* entry = engine.resources().Instantiate("UI/Widgets/ButtonSecondary", main.CarListContent->transform());
    if (!entry) continue;
    entry->name = "Car" + std::to_string(i + 1);
    GameObject* caption = engine.resources().Instantiate("UI/Widgets/Caption", entry->transform());
    if (caption)
      if (auto* text = caption->GetComponent<Text>()) text->text = cars[i].rig ? cars[i].rig->name : entry->name;
  }
}

void OnClick(Transform* root, const char* path, std::function<void()> action) {
  Transform* t = root->Find(path);
  auto* b = t ? t->gameObject()->GetComponent<Button>() : nullptr;
  if (b) b->onClick.AddListener([action = std::move(action)] {
    action();
    PlayButtonSound();
  });
}

}  // namespace

void BuildShowroomScene(Engine& engine) {
  engine.time().idleFrameRate = kIdleMenuFrameRate;
  std::vector<BuiltCar> cars;
  GameObject* backdrop = AddShowroomBackdrop(engine, &cars);
  LightStudio();
  backdrop->AddComponent<StudioLights>();
  // The camera goes round the car here; the car stands still.
  if (auto* table = backdrop->GetComponentInChildren<ShowroomTurntable>()) table->SetEnabled(false);
  AddOrbitCamera(engine, backdrop);

  GameObject* ui = engine.resources().Instantiate("Scenes/Showroom");
  auto* main = ui ? ui->GetComponent<Main>() : nullptr;
  if (!main) return Log::Error("展厅界面缺失：Scenes/Showroom");
  main->Cars = CarListOf(cars);
  AddCarListEntries(engine, *main, cars);
  // The buttons of the scene's own: home, more games, privacy, log out, quit.
  Transform* root = ui->transform();
  OnClick(root, "MainMenu/Home", [] { Engine::Get().LoadScene("MainMenu"); });
  OnClick(root, "MainMenu/MoreGames", IfAlive(main, &Main::moreGame));
  OnClick(root, "MainMenu/Privacy", IfAlive(main, &Main::YSZC));
  OnClick(root, "MainMenu/Logout", IfAlive(main, &Main::logout));
  OnClick(root, "MainMenu/Quit", IfAlive(main, &Main::Quit));
  // As on the main panel, the channel says which of the host's pages it has.
  ClientIdeSystem::Control(ClientIde::ChannelInfo, IfAlive(main, [](Main& m, const ChannelObj& channel) {
                             Transform* menu = m.transform()->Find("MainMenu");
                             if (!menu) return;
                             const std::pair<const char*, bool> shown[] = {{"MoreGames", channel.moreGames()},
                                                                           {"Privacy", channel.ysclBtn()},
                                                                           {"Logout", channel.showLogout()}};
                             for (const auto& [name, on] : shown)
                               if (Transform* b = menu->Find(name)) b->gameObject()->SetActive(on);
                           }));
  // Awake (the controller's creation step) runs now, with the cars in place.
  ui->SetActive(true);
  // The creation step hides the main menu; the showroom opens on it.
  if (main->MainMenu) main->MainMenu->SetActive(true);
  // The host may start a lucky-bag event here as on the menu.
  AddZantOperateFunction(engine);
}

}  // namespace racer
