// The loading scene's script on the way back to the menu.
#pragma once
#include "shell/load_scene.h"

namespace racer {

// Leads to "MainMenu" (see EnterLoadingScene).
class LoadHomeScene : public Component {
  RACER_CLASS(LoadHomeScene, Component)
  void Start() override;
};

}  // namespace racer
