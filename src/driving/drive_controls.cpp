/*
 * Connects the panel's buttons to the car that is chosen at the moment of the call; a car chosen
 * later is not picked up. Each listener holds its own Ref to the car's component and tests it on
 * every event before use.
 */
#include "driving/drive_controls.h"

#include "driving/car_controller.h"
#include "driving/car_recovery.h"
#include "driving/game.h"
#include "driving/game_button.h"
#include "driving/game_hud.h"
#include "driving/vehicle_input.h"
#include "shell/bk_music.h"

namespace racer {

void WireDriveControls(GameHud& hud, Game& game) {
  GameObject* root = game.ChosenCarRoot();
  CarInput* input = root ? root->GetComponent<CarInput>() : nullptr;
  auto* keys = hud.GetComponent<KeyDown>();
  // Without the car's input or the panel's keys nothing is wired, the reset button included.
  if (!input || !keys) return;
  Ref<CarInput> in = input;

  if (keys->power)
    keys->power->onClick.AddListener([in, tips = keys->powerTips] {
      // With the input gone, the hint stays and no click is heard.
      if (!in) return;
      in->PressPower();
      if (tips) tips->SetActive(false);
      BKMusic::PlayIfAny("Sounds/Button");
    });
  auto hold = [in](GameButton* b, Pedal p) {
    if (!b) return;
    b->onPointerDown.AddListener([in, p] { if (in) in->Press(p); });
    b->onPointerUp.AddListener([in, p] { if (in) in->Release(p); });
  };
  hold(keys->up.get(), Pedal::Throttle);
  hold(keys->down.get(), Pedal::Brake);
  hold(keys->left.get(), Pedal::Left);
  hold(keys->right.get(), Pedal::Right);
  hold(keys->stop.get(), Pedal::Handbrake);

  if (hud.resetBtn) {
    // root cannot be null here, because input was found through it.
    Ref<CarRecovery> recovery = root->GetComponent<CarRecovery>();
    hud.resetBtn->onClick.AddListener([recovery] {
      if (recovery) recovery->ResetButton();
      BKMusic::PlayIfAny("Sounds/Button");
    });
  }
}

}  // namespace racer
