// A free-flying camera: the pointer turns it (never past straight up or
// down), "Vertical" moves it along its view and "Horizontal" sideways. It
// moves per frame, not per second, so it also flies while the game is paused.
// A move key already held when it comes on (the throttle of the drive it
// was entered from) moves it only once it has been let go.
#pragma once
#include "engine/gameobject.h"

namespace racer {

class flyControllerScript : public Component {
  RACER_CLASS(flyControllerScript, Component)
  float lookSpeed = 15;
  float moveSpeed = 15;
  float rotationX = 0;  // degrees about up
  float rotationY = 0;  // degrees about left, [-90, 90]
  void OnEnable() override;
  void Update() override;

 private:
  bool waitVertical_ = false, waitHorizontal_ = false;  // held since it came on
};

}  // namespace racer
