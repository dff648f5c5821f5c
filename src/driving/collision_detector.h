// The ground probe under the player's car: a row of short rays along the
// world x axis across the car's box volume. When the first ray that hits
// anything hits a surface tagged "FuelFull" (a refuelling pad), the drive's
// refuelling step runs, once per frame.
#pragma once
#include "engine/gameobject.h"
#include "engine/physics/physics.h"
#include "engine/render.h"

namespace racer {

class BoxCollider;
class Game;

class CollisionDetector : public Component {
  RACER_CLASS(CollisionDetector, Component)

  Ref<BoxCollider> _collider;
  Vec3 StartPoint{};
  Vec3 Origin{};
  int32_t RaysCount = 2;
  int32_t layerMask = 0;  // nothing is hit until the car sets it
  int32_t RaysIndex = 0;
  RaycastHit HitInfo;
  float LengthOfRay = 1;
  float DistanceBetweenRays = 0;
  float DirectionFactor = 1;  // positive: the probes point down
  float margin = 0.015f;
  Ray ray;

  static constexpr const char* kFuelTag = "FuelFull";

  void Start() override;
  void Update() override;
  // One frame's probe row; true when it found a pad (and refuelled).
  bool Probe();

 private:
  Game* DriveController();
  Ref<Game> game_;
};

}  // namespace racer
