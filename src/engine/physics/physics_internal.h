// The Bullet side of the physics components: conversions and the records
// the world keeps per collider, body and character. Only the physics
// sources include this (it pulls in Bullet).
#pragma once
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace racer {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform ToBt(Vec3 p, Quat q) { return btTransform(ToBt(q), ToBt(p)); }

inline int ClampLayer(int layer) { return layer >= 0 && layer < Layers::kCount ? layer : 0; }

enum class EntryKind { Static, Trigger, Body, Character };

// What a Bullet collision object's user pointer points to: the way back
// from Bullet to our components and objects.
struct PhysicsEntry {
  EntryKind kind = EntryKind::Static;
  int layer = 0;
  uint32_t childLayers = 0;                // bodies: layers of their colliders, for ray masks
  Collider* collider = nullptr;            // static, trigger, character
  Rigidbody* rigidbody = nullptr;          // a body; for a trigger, the body it moves with
  const std::vector<Collider*>* children = nullptr;  // a body's colliders, in compound order
  // The collider behind a shape part (a compound's child index).
  Collider* ColliderAt(int part) const {
    if (!children) return collider;
    if (part >= 0 && part < static_cast<int>(children->size())) return (*children)[part];
    return children->empty() ? nullptr : children->front();
  }
};
inline const PhysicsEntry* EntryOf(const btCollisionObject* o) {
  return o ? static_cast<const PhysicsEntry*>(o->getUserPointer()) : nullptr;
}

struct ColliderSlot {
  Collider* collider = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  std::vector<float> key;              // what the shape was built from
  Rigidbody* owner = nullptr;          // the body above it, if any
  Rigidbody* home = nullptr;           // the body whose compound holds it
  std::unique_ptr<btCollisionObject> object;  // its own object when it has no home
  PhysicsEntry entry;
  bool inWorld = false;
};

struct BodySlot {
  Rigidbody* rb = nullptr;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<Collider*> children;
  PhysicsEntry entry;
  bool dirty = true;        // the compound must be rebuilt
  bool inWorld = false;
  Vec3 com{};               // centre of mass in use, object-local
  // Settings as last given to Bullet.
  float mass = -1, drag = -1, angularDrag = -1;
  bool useGravity = true, kinematic = false, continuous = false;
  Vec3 gravity{};
  // The placement last written to the transform.
  Vec3 lastPosition{};
  Quat lastRotation{};
  bool written = false;
};

// The object's world placement without scale.
struct Pose {
  Vec3 position{};
  Quat rotation{};
};
inline Pose PoseOf(const Transform* t) { return {t->position(), t->rotation()}; }
inline bool SamePose(const Pose& a, Vec3 p, Quat q) {
  float dot = a.rotation.x * q.x + a.rotation.y * q.y + a.rotation.z * q.z + a.rotation.w * q.w;
  return (a.position - p).Length() < 1e-4f && std::fabs(dot) > 1 - 1e-6f;
}
inline Vec3 AbsScale(Vec3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

}  // namespace racer
