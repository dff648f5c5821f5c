/*
 * Copies the state of the drive into the on-screen panel every frame and swaps the small and large
 * maps on a click. Update gets the Game through Drive, takes the chosen car from it, and writes
 * speed, gear and fuel from those two. Either may be absent, so the texts fall back to a resting
 * display. Nothing here changes the drive itself.
 */
#include "driving/game_hud.h"

#include <cmath>
#include <string>

#include "driving/car_controller.h"
#include "driving/game.h"
#include "driving/game_button.h"
#include "driving/mini_map.h"
#include "engine/engine.h"

namespace racer {

RACER_REGISTER(GameHud, c.Field("speedText", &GameHud::speedText); c.Field("gearText", &GameHud::gearText);
               c.Field("goalText", &GameHud::goalText); c.Field("progressText", &GameHud::progressText);
               c.Field("timeText", &GameHud::timeText); c.Field("fuelFill", &GameHud::fuelFill);
               c.Field("lowBtn", &GameHud::lowBtn); c.Field("normalBtn", &GameHud::normalBtn);
               c.Field("upBtn", &GameHud::upBtn); c.Field("slowMotionBtn", &GameHud::slowMotionBtn);
               c.Field("hazardBtn", &GameHud::hazardBtn); c.Field("leftSignalBtn", &GameHud::leftSignalBtn);
               c.Field("rightSignalBtn", &GameHud::rightSignalBtn); c.Field("nitroBtn", &GameHud::nitroBtn);
               c.Field("resetBtn", &GameHud::resetBtn); c.Field("fuelFullGo", &GameHud::fuelFullGo);
               c.Field("fuelShortageGo", &GameHud::fuelShortageGo); c.Field("miniMap", &GameHud::miniMap);
               c.Field("maxMiniMap", &GameHud::maxMiniMap); c.Field("maxMiniMapView", &GameHud::maxMiniMapView);
               c.Field("onFootBtn", &GameHud::onFootBtn); c.Field("onFootIcon", &GameHud::onFootIcon);
               c.Field("onFootCaption", &GameHud::onFootCaption); c.Field("game", &GameHud::game))

MiniMap* GameHud::smallMap() const { return miniMap ? miniMap->GetComponent<MiniMap>() : nullptr; }
MiniMap* GameHud::largeMap() const { return maxMiniMapView ? maxMiniMapView->GetComponent<MiniMap>() : nullptr; }

// Keeps the two maps exclusive: opening one closes the other. Each map's own button calls this, so
// a click on the visible map switches to its counterpart.
void GameHud::OpenLargeMap(bool open) {
  if (maxMiniMap) maxMiniMap->SetActive(open);
  if (miniMap) miniMap->SetActive(!open);
}

void GameHud::Start() {
  if (miniMap)
    if (auto* b = miniMap->GetComponent<Button>())
      b->onClick.AddListener(IfAlive(this, [](GameHud& h) { h.OpenLargeMap(true); }));
  if (maxMiniMap)
    if (auto* b = maxMiniMap->GetComponent<Button>())
      b->onClick.AddListener(IfAlive(this, [](GameHud& h) { h.OpenLargeMap(false); }));
}

Game* GameHud::Drive() {
  // The search runs only while the reference is empty, so a drive that is not there yet is looked
  // for again on the next frame.
  if (!game) game = Engine::Get().FindObjectOfType<Game>();
  return game.get();
}

void GameHud::Update() {
  Game* drive = Drive();
  CarController* car = drive ? drive->ChosenController() : nullptr;
  // The hint under the power button goes once the engine has run.
  if (car && car->engineRunning)
    if (auto* keys = GetComponent<KeyDown>(); keys && keys->powerTips && keys->powerTips->activeSelf())
      keys->powerTips->SetActive(false);
  if (speedText) speedText->text = std::to_string(car ? static_cast<int>(std::lround(car->speedKmh())) : 0);
  if (gearText) {
    // A stopped engine shows a dash whatever gear the car reports; below zero is reverse.
    if (!car || !car->engineRunning) gearText->text = "-";
    else if (car->gear() < 0) gearText->text = "R";
    else gearText->text = std::to_string(car->gear());
  }
  if (fuelFill && drive) {
    // With 85 of 100 used, 0.15 is left, which is under 0.2 and turns the bar red. A capacity of
    // zero or less counts as empty and avoids the division.
    const float left = drive->maxMileage > 0 ? 1 - drive->RunningDistance / drive->maxMileage : 0;
    fuelFill->SetFillAmount(left);
    fuelFill->color = left < 0.2f ? Color::Hex(0xE0483C) : Color::White();
  }
}

}  // namespace racer
