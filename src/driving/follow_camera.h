// A camera that follows a car from behind and above: it swings round
// after the car's heading with some lag, looks a little ahead of it, and
// never goes below the ground or behind a wall.
#pragma once
#include "engine/gameobject.h"
#include "engine/physics/physics.h"

namespace racer {

class FollowCamera : public Component {
  RACER_CLASS(FollowCamera, Component)

  Ref<Transform> target;
  float distance = 6.5f;         // metres behind the target
  float height = 2.4f;           // metres above it
  float damping = 6;             // how fast the position catches up (per second)
  float rotationDamping = 3.5f;  // how fast it swings round after the heading
  float lookAhead = 3;           // metres ahead of the target it looks at
  float lookHeight = 1;          // metres above the target it looks at
  float groundClearance = 0.6f;  // kept above whatever is below it
  uint32_t obstacleMask = Physics::kDefaultRaycastLayers;

  void SetTarget(Transform* t);
  // Puts the camera at its place behind the target at once (after a spawn).
  void Snap();

  void LateUpdate() override;

 private:
  void Place(float dt, bool snap);
  float yaw_ = 0;
  bool placed_ = false;
};

}  // namespace racer
