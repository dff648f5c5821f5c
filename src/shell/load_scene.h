// The two loading scenes' scripts: clear the panels of the world being left,
// then show the loading panel, whose full bar loads the target scene.
#pragma once
#include <string>

#include "engine/gameobject.h"

namespace racer {

// Time scale 1, the pause, main, level and in-game panels hidden, then the
// loading panel leading to `target`.
void EnterLoadingScene(const std::string& target);

// On the way into a drive: leads to "Game".
class LoadScene : public Component {
  RACER_CLASS(LoadScene, Component)
  void Start() override;
};

}  // namespace racer
