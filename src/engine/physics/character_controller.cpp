#include "engine/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/physics/physics_internal.h"

namespace racer {

btCollisionShape* CharacterController::BuildShape(Vec3 scale) const {
  float r = std::max(0.01f, radius * std::max(scale.x, scale.z));
  float h = std::max(2 * r, height * scale.y);
  return new btCapsuleShape(r, h - 2 * r);
}

std::vector<float> CharacterController::ShapeKey() const { return {radius, height}; }

int CharacterController::Move(Vec3 motion) {
  flags_ = kCollidedNone;
  grounded_ = false;
  if (!slot() || !IsActiveAndEnabled()) return flags_;
  PhysicsWorld& world = PhysicsWorld::Get();
  const float skin = std::max(skinWidth, 0.001f);
  const float walkable = std::cos(std::clamp(slopeLimit, 0.0f, 90.0f) * kDeg2Rad);
  const Vec3 start = transform()->TransformPoint(center);
  Vec3 pos = start;
  world.Place(*this);

  // How far the capsule can go from `from` by `delta`, keeping the skin gap.
  PhysicsWorld::SweepHit hit;
  auto sweep = [&](Vec3 from, Vec3 delta, bool& blocked) {
    float len = delta.Length();
    blocked = false;
    if (len < 1e-6f) return 0.0f;
    if (!world.Sweep(*this, from, from + delta, hit)) return len;
    blocked = true;
    return std::max(0.0f, hit.fraction * len - skin);
  };

  Vec3 horizontal{motion.x, 0, motion.z};
  bool blocked = false;
  // Up by the step height first, so that a kerb in the way is walked over.
  float lift = 0;
  if (horizontal.Length() > 1e-6f && stepOffset > 0) lift = sweep(pos, {0, stepOffset, 0}, blocked);
  pos.y += lift;

  // Slide along what is in the way; steep faces are walls, never climbed.
  Vec3 remaining = horizontal;
  for (int i = 0; i < 4 && remaining.Length() > 1e-6f; ++i) {
    float len = remaining.Length();
    Vec3 dir = remaining / len;
    float can = sweep(pos, remaining, blocked);
    pos += dir * can;
    if (!blocked) break;
    flags_ |= kCollidedSides;
    Vec3 n = hit.normal;
    if (n.y < walkable) n = Vec3{n.x, 0, n.z}.Normalized();
    remaining = dir * (len - can);
    remaining -= n * Dot(remaining, n);
    if (n.y < walkable) remaining.y = std::min(remaining.y, 0.0f);
  }

  // Then the vertical part, with the lift taken back: down finds the ground.
  float vertical = motion.y - lift;
  if (vertical > 0) {
    pos.y += sweep(pos, {0, vertical, 0}, blocked);
    if (blocked) flags_ |= kCollidedAbove;
  } else {
    float down = -vertical;
    float can = sweep(pos, {0, -(down + 2 * skin), 0}, blocked);
    pos.y -= std::min(can, down);
    if (blocked) {
      flags_ |= kCollidedBelow;
      grounded_ = true;
    }
  }

  transform()->SetPosition(transform()->position() + (pos - start));
  world.Place(*this);
  float dt = Engine::Exists() ? Engine::Get().time().deltaTime : 0;
  velocity_ = dt > 0 ? (pos - start) / dt : Vec3{};
  return flags_;
}

RACER_REGISTER(CharacterController, c.Field("radius", &CharacterController::radius);
               c.Field("height", &CharacterController::height); c.Field("slopeLimit", &CharacterController::slopeLimit);
               c.Field("stepOffset", &CharacterController::stepOffset);
               c.Field("skinWidth", &CharacterController::skinWidth))

}  // namespace racer
