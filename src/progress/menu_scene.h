// The main menu scene's script. Its start step sets the time scale to 1,
// shows the main panel and tells the host the menu is on screen. The car
// catalogue (car list, ownership, colours) joins it with the garage.
#pragma once
#include "engine/gameobject.h"

namespace racer {

class MenuScene : public Component {
  RACER_CLASS(MenuScene, Component)
  void Start() override;
};

}  // namespace racer
