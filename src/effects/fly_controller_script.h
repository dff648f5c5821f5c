// A free-flying camera: the pointer turns it (never past straight up or
// down), "Vertical" moves it along its view and "Horizontal" sideways. It
// moves per frame, not per second, so it also flies while the game is paused.
#pragma once
#include "engine/gameobject.h"

namespace racer {

class flyControllerScript : public Component {
  RACER_CLASS(flyControllerScript, Component)
  float lookSpeed = 15;
  float moveSpeed = 15;
  float rotationX = 0;  // degrees about up
  float rotationY = 0;  // degrees about left, [-90, 90]
  void Update() override;
};

}  // namespace racer
