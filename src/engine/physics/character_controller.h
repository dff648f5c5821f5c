// An upright capsule moved by code: Move slides along walls, climbs steps
// up to stepOffset and slopes up to slopeLimit, and is blocked by solid
// colliders whose layer touches its own. Triggers see it; bodies bump it.
#pragma once
#include "engine/physics/collider.h"

namespace racer {

enum CollisionFlags : int { kCollidedNone = 0, kCollidedSides = 1, kCollidedAbove = 2, kCollidedBelow = 4 };

class CharacterController : public Collider {
  RACER_CLASS(CharacterController, Collider)
  CharacterController() { center = {0, 1, 0}; }

  float radius = 0.5f;
  float height = 2;          // end to end, at least 2 x radius
  float slopeLimit = 45;     // degrees
  float stepOffset = 0.3f;   // metres
  float skinWidth = 0.01f;   // gap kept to what it touches
  // `center` (from Collider) is local, from the object's pivot: its feet by default.

  // Moves by `motion` (world metres) now; returns which sides touched
  // (CollisionFlags bits).
  int Move(Vec3 motion);
  bool isGrounded() const { return grounded_; }
  int collisionFlags() const { return flags_; }
  Vec3 velocity() const { return velocity_; }  // of the last Move, per second of game time

  btCollisionShape* BuildShape(Vec3 scale) const override;
  std::vector<float> ShapeKey() const override;

 private:
  bool grounded_ = false;
  int flags_ = kCollidedNone;
  Vec3 velocity_{};
};

}  // namespace racer
