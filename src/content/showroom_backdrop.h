// A 3-D scene that can sit behind the menu's panels: the garage's cars on a
// turntable turning slowly in a dim showroom, under a camera tagged
// "MainCamera". The first car is shown.
#pragma once
#include <vector>

#include "engine/gameobject.h"

namespace racer {

class Engine;
struct BuiltCar;

// Turns its object about the vertical axis, in real time (it keeps turning
// while the game is paused).
class ShowroomTurntable : public Component {
  RACER_CLASS(ShowroomTurntable, Component)
  float degreesPerSecond = 9;
  void Update() override;
};

// While it is enabled, the car paint mirrors the studio's softboxes (the
// shaders' global "_StudioLights" is 1); the showroom scene carries it, so
// leaving the scene turns them off again.
class StudioLights : public Component {
  RACER_CLASS(StudioLights, Component)
  void OnEnable() override;
  void OnDisable() override;
};

// Creates "ShowroomBackdrop" in the current scene: camera, sun, floor,
// turntable and cars (under "Turntable/Cars"); sets the render settings'
// sky, ambient light and fog to the showroom's. Returns the root; the cars
// go to `cars` when given.
GameObject* AddShowroomBackdrop(Engine& engine, std::vector<BuiltCar>* cars = nullptr);

}  // namespace racer
