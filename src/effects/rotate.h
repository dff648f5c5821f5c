// Turns its object slowly about its own vertical axis (10 degrees a second).
#pragma once
#include "engine/gameobject.h"

namespace racer {

class Rotate : public Component {
  RACER_CLASS(Rotate, Component)
  void Update() override;
};

}  // namespace racer
