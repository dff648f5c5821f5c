// Switches a component on while the scene's main camera is within `radius`
// of this object and off beyond it: on-screen controls of a thing in the
// world (the windmill's buttons) show only when the player is near it.
#pragma once
#include "engine/gameobject.h"

namespace racer {

class ShowNearCamera : public Component {
  RACER_CLASS(ShowNearCamera, Component)
  Ref<Component> target;
  float radius = 60;
  void Update() override;
};

}  // namespace racer
