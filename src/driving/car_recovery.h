// Keeps a drive drivable: a car on its roof or side, one stuck with its
// wheels off the ground, or one that left the world (fell through, drove off
// the edge, or holds a position that is not a number) is put back on its
// wheels or at the spawn point, with an error line. The reset button does
// the same at once.
#pragma once
#include "engine/gameobject.h"

namespace racer {

class CarController;

class CarRecovery : public Component {
  RACER_CLASS(CarRecovery, Component)

  Ref<Transform> spawn;        // where a car that left the world goes back to
  float fallHeight = -20;      // below this the car has left the world
  float worldHalfSize = 640;   // beyond this (|x| or |z|) likewise
  float flippedSeconds = 3;    // on its roof or side, slow, this long: upright again
  float stuckSeconds = 6;      // driving hard without moving, wheels off the ground
  int32_t resets = 0;          // how many times the car was put back (automation, tests)

  // The reset button: the car stands on its wheels where it is.
  void ResetButton();
  // Puts the car at the spawn point, still.
  void BackToSpawn();

  void FixedUpdate() override;

 private:
  CarController* Car();
  float flipped_ = 0;
  float stuck_ = 0;
};

}  // namespace racer
