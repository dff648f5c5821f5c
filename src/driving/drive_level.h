// The level being driven: its goal and clock, stepped every frame with the
// car's place and the fuel meter. It fills the in-game panel's goal texts,
// puts the beacon and the mini-maps' star on the next mark, and when the
// level is won or lost opens the result panel and takes the car from the
// player.
#pragma once
#include <memory>
#include <vector>

#include "engine/gameobject.h"

namespace racer {

class Game;
class GameHud;
class LevelRun;

class DriveLevel : public Component {
  RACER_CLASS(DriveLevel, Component)
  DriveLevel();
  ~DriveLevel() override;

  Ref<GameObject> goalMarker;
  std::vector<Vec2> pads;  // refuelling pads (x, z)
  float padReach = 40;     // an empty tank within this of a pad can still refill

  LevelRun* run() const { return run_.get(); }
  // Across the ground to the nearest pad; very far without pads.
  float NearestPad(Vec3 p) const;

  void Start() override;
  void Update() override;

 private:
  void Begin();
  void Finish();
  Game* game_ = nullptr;
  std::unique_ptr<LevelRun> run_;
};

}  // namespace racer
