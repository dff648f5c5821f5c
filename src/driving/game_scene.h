// The driving scene's script: shows the in-game panel when it is created,
// the start message when the scene starts, and a second later tells the
// host that a drive is on screen. The in-game panel goes with the drive.
#pragma once
#include "engine/gameobject.h"
#include "engine/sequence.h"

namespace racer {

class GameScene : public Component {
  RACER_CLASS(GameScene, Component)
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void ShowAd();

 private:
  Task ShowAdLater();
};

}  // namespace racer
