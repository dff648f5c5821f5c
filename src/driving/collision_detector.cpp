/*
 * Looks for a fuel pad below the car in each frame and passes the find on to Game. Update calls
 * Probe, which lays its rays out afresh from the collider's current bounds, casts them from low x
 * to high x and stops at the first hit. Only a hit tagged as a pad reaches RestRunningDistance,
 * where the waiting and refilling are done.
 */
#include "driving/collision_detector.h"

#include "driving/game.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"

namespace racer {

RACER_REGISTER(CollisionDetector, c.Field("_collider", &CollisionDetector::_collider);
               c.Field("StartPoint", &CollisionDetector::StartPoint); c.Field("Origin", &CollisionDetector::Origin);
               c.Field("RaysCount", &CollisionDetector::RaysCount);
               c.Field("layerMask", &CollisionDetector::layerMask);
               c.Field("RaysIndex", &CollisionDetector::RaysIndex);
               c.Field("LengthOfRay", &CollisionDetector::LengthOfRay);
               c.Field("DistanceBetweenRays", &CollisionDetector::DistanceBetweenRays);
               c.Field("DirectionFactor", &CollisionDetector::DirectionFactor);
               c.Field("margin", &CollisionDetector::margin))

void CollisionDetector::Start() { _collider = GetComponent<BoxCollider>(); }

void CollisionDetector::Update() { Probe(); }

// The search runs until a Game is found, and the result is then kept.
Game* CollisionDetector::DriveController() {
  if (!game_) game_ = Engine::Get().FindObjectOfType<Game>();
  return game_.get();
}

// True means that RestRunningDistance was called, which may only have added this frame to its
// wait. That call adds one deltaTime, so Probe must run once a frame.
bool CollisionDetector::Probe() {
  if (!_collider) return false;
  const Bounds b = _collider->bounds();
  const Vec3 p = transform()->position();
  // For a box 2 wide, two rays and a margin of 0.015, the spacing is 1.97 and the rays stand 0.015
  // inside each side.
  StartPoint = Origin = {b.min().x + margin, p.y, p.z};
  RaysIndex = 0;
  // With a single probe the spacing is never used (and would divide by 0).
  DistanceBetweenRays = RaysCount > 1 ? (b.size().x - 2 * margin) / static_cast<float>(RaysCount - 1) : 0;
  if (RaysCount <= 0) return false;
  const uint32_t mask = static_cast<uint32_t>(layerMask);
  while (true) {
    ray.origin = Origin;
    ray.direction = (Vec3::Up() * (DirectionFactor * -3)).Normalized();
    if (Physics::Raycast(ray.origin, ray.direction, HitInfo, LengthOfRay, mask)) {
      GameObject* hit = HitInfo.gameObject();
      if (hit && hit->tag == kFuelTag) {
        if (Game* game = DriveController()) {
          game->RestRunningDistance();
          return true;
        }
      }
      // Any other surface ends the row, even if a later ray would have met a pad.
      return false;
    }
    Origin = Origin + Vec3{DistanceBetweenRays, 0, 0};
    ++RaysIndex;
    if (RaysIndex >= RaysCount) return false;
  }
}

}  // namespace racer
