// The terrain drive's arrival: the chosen car waits out of the world until
// the island's heights have come from the builder's worker; then the
// island is painted and planted, and the car (with every spawn point) is
// put on a random dry, low spot clear of trees, facing a random way, and
// let go; with an empty tank it starts on a fuel pad instead. The pads and
// a picture of the island go onto the mini-maps.
// The O key swings the follow camera up over the island (above the clouds,
// which give way) and back.
#pragma once
#include <vector>

#include "engine/gameobject.h"
#include "engine/object.h"

namespace racer {

struct PadSite;
class FollowCamera;
class Terrain;
class TreeColliders;
class Game;
class TerrainGeneration;

class TerrainArrival : public Component {
  RACER_CLASS(TerrainArrival, Component)
  Ref<TerrainGeneration> generator;
  Ref<Game> game;
  Ref<FollowCamera> follow;
  std::vector<Ref<Transform>> spawns;  // all moved to the spot
  Ref<Transform> defSpawn;             // the cars' parent
  Ref<TreeColliders> trees;            // made around the car once it stands
  Ref<GameObject> clouds;              // hidden while the camera is above them

  // Read by the automation: whether the car is on the island, the frame it
  // came, where it stood, and how high the car's root is above the ground
  // under it (every frame from then on).
  bool arrived = false;
  int arrivalFrame = -1;
  Vec3 spot{};
  float carClearance = 0;
  bool overview = false;
  std::vector<Vec2> pads;     // the fuel pads' world (x, z), under World/Pads
  int32_t padCount = 0;
  bool startedOnPad = false;  // the tank was empty at the arrival

  void Start() override;
  void LateUpdate() override;

 private:
  void HoldCar();
  // The goal card while the heights are built; false until the HUD is there.
  bool ShowBuilding();
  bool buildingShown_ = false;
  void ToggleOverview();
  float keptHeight_ = 0, keptDistance_ = 0, keptLookAhead_ = 0;
  void Arrive();
  Vec3 StartSpot(const std::vector<PadSite>& sites);
  void ShowOnMaps(const Terrain& terrain, float waterHeight);
};

}  // namespace racer
