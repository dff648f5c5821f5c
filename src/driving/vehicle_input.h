// Drives a CarController from the player: the engine's axes "Vertical"
// (throttle forwards, brake and reverse backwards) and "Horizontal"
// (steering), the buttons "Handbrake", "Nitrogen" and "Engine" (keyboard
// and game controller feed the same names), and on-screen pedals held by
// pointer handlers.
#pragma once
#include <array>

#include "engine/gameobject.h"

namespace racer {

class CarController;

enum class Pedal : int32_t { Throttle, Brake, Left, Right, Handbrake, Boost };

class CarInput : public Component {
  RACER_CLASS(CarInput, Component)

  Ref<CarController> car;  // the one on this object when unset
  bool readDevices = true; // axes and buttons; off leaves only the pedals

  // For on-screen controls: held from pointer down to pointer up.
  void Press(Pedal p) { held_[static_cast<int>(p)] = true; }
  void Release(Pedal p) { held_[static_cast<int>(p)] = false; }
  bool held(Pedal p) const { return held_[static_cast<int>(p)]; }
  // The dashboard's power button.
  void PressPower();

  void Update() override;
  void OnDisable() override;

 private:
  CarController* Car();
  std::array<bool, 6> held_{};
};

}  // namespace racer
