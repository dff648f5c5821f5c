// The start scene's script: shows the start panel.
#pragma once
#include "engine/gameobject.h"

namespace racer {

class StartScene : public Component {
  RACER_CLASS(StartScene, Component)
  void Start() override;
};

}  // namespace racer
