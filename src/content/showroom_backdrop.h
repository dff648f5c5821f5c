// A 3-D scene that can sit behind the menu's panels: a car turning slowly on
// a turntable in a dim showroom, under a camera tagged "MainCamera".
#pragma once

#include "engine/gameobject.h"

namespace racer {

class Engine;

// Turns its object about the vertical axis, in real time (it keeps turning
// while the game is paused).
class ShowroomTurntable : public Component {
  RACER_CLASS(ShowroomTurntable, Component)
  float degreesPerSecond = 9;
  void Update() override;
};

// Creates "ShowroomBackdrop" in the current scene: camera, sun, floor,
// turntable and car; sets the render settings' sky, ambient light and fog
// to the showroom's. Returns the root.
GameObject* AddShowroomBackdrop(Engine& engine);

}  // namespace racer
