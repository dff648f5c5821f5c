// The terrain drive's arrival: the chosen car waits out of the world until
// the island's heights have come from the builder's worker; then the
// island is painted and planted, and the car (with every spawn point) is
// put on a random dry, low spot, facing a random way, and let go.
// The O key swings the follow camera up over the island and back.
#pragma once
#include <vector>

#include "engine/gameobject.h"
#include "engine/object.h"

namespace racer {

class FollowCamera;
class Game;
class TerrainGeneration;

class TerrainArrival : public Component {
  RACER_CLASS(TerrainArrival, Component)
  Ref<TerrainGeneration> generator;
  Ref<Game> game;
  Ref<FollowCamera> follow;
  std::vector<Ref<Transform>> spawns;  // all moved to the spot
  Ref<Transform> defSpawn;             // the cars' parent

  // Read by the automation: whether the car is on the island, the frame it
  // came, where it stood, and how high the car's root is above the ground
  // under it (every frame from then on).
  bool arrived = false;
  int arrivalFrame = -1;
  Vec3 spot{};
  float carClearance = 0;
  bool overview = false;

  void Start() override;
  void LateUpdate() override;

 private:
  void HoldCar();
  void ToggleOverview();
  float keptHeight_ = 0, keptDistance_ = 0, keptLookAhead_ = 0;
  void Arrive();
};

}  // namespace racer
