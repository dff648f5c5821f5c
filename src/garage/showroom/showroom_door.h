// The way into the showroom: put on a button (the main panel's "Showroom"),
// a click loads the showroom scene.
#pragma once
#include <string>

#include "engine/gameobject.h"

namespace racer {

inline constexpr const char* kShowroomScene = "Showroom";

class ShowroomDoor : public Component {
  RACER_CLASS(ShowroomDoor, Component)
  std::string sceneName = kShowroomScene;
  void Awake() override;
};

}  // namespace racer
