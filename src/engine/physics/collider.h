// Collision volumes. A collider on an object with a Rigidbody above it (on
// the same object or an ancestor) moves with that body; any other collider
// is static and follows its transform when code moves it. A trigger reports
// overlaps (OnTriggerEnter/Stay/Exit) and stops nothing.
#pragma once
#include <memory>
#include <vector>

#include "engine/gameobject.h"
#include "engine/physics/physics.h"

class btCollisionShape;

namespace racer {

class Mesh;
struct Bounds;
struct ColliderSlot;
class PhysicsWorld;

class Collider : public Component {
  RACER_CLASS(Collider, Component)
  ~Collider() override;

  bool isTrigger = false;
  Vec3 center{};           // local offset of the volume
  float friction = 0.6f;   // combined with the other side's by product
  float bounciness = 0;

  // The body this collider moves with (null for a static one or a trigger
  // without a body above it).
  Rigidbody* attachedRigidbody() const;
  // World-space box around the volume as it stands now.
  Bounds bounds() const;

  void OnEnable() override;
  void OnDisable() override;

  // ---- for the physics world ----
  // A new Bullet shape for the volume at this world scale (owned by the caller).
  virtual btCollisionShape* BuildShape(Vec3 scale) const = 0;
  // Changes to any number in here rebuild the shape at the next step.
  virtual std::vector<float> ShapeKey() const = 0;
  // Where the shape's own origin sits in the collider's local frame
  // (a height field is centred on its box, a box on `center`).
  virtual Vec3 ShapeOrigin() const { return center; }
  ColliderSlot* slot() const { return slot_; }
  void SetSlot(ColliderSlot* s) { slot_ = s; }

 private:
  PhysicsWorld* world_ = nullptr;
  ColliderSlot* slot_ = nullptr;
};

class BoxCollider : public Collider {
  RACER_CLASS(BoxCollider, Collider)
  Vec3 size{1, 1, 1};
  btCollisionShape* BuildShape(Vec3 scale) const override;
  std::vector<float> ShapeKey() const override;
};

class SphereCollider : public Collider {
  RACER_CLASS(SphereCollider, Collider)
  float radius = 0.5f;
  btCollisionShape* BuildShape(Vec3 scale) const override;
  std::vector<float> ShapeKey() const override;
};

// Upright capsules (along the object's y axis) as one static shape: many
// small things that each need a collider (a forest's trunks) as one Bullet
// object instead of one per capsule. A capsule's height runs end to end
// (at least its diameter); positions are local to the collider's `center`.
class CapsuleGroupCollider : public Collider {
  RACER_CLASS(CapsuleGroupCollider, Collider)
  struct Capsule {
    Vec3 position;
    float radius = 0.5f;
    float height = 2;
  };
  void SetCapsules(std::vector<Capsule> capsules);
  const std::vector<Capsule>& capsules() const { return capsules_; }
  btCollisionShape* BuildShape(Vec3 scale) const override;
  std::vector<float> ShapeKey() const override;

 private:
  std::vector<Capsule> capsules_;
  uint32_t version_ = 0;
};

// A static triangle mesh, taken from `sharedMesh` or, when that is unset,
// from the object's MeshFilter. On a body that moves it is kept static.
class MeshCollider : public Collider {
  RACER_CLASS(MeshCollider, Collider)
  std::shared_ptr<Mesh> sharedMesh;
  void Awake() override;
  btCollisionShape* BuildShape(Vec3 scale) const override;
  std::vector<float> ShapeKey() const override;
};

// Ground from a grid of heights: `columns` x `rows` samples (row-major,
// rows along +z, columns along +x) spread over size.x metres along x and
// size.y metres along z from the object's position; a sample is a height
// in metres above it.
class HeightFieldCollider : public Collider {
  RACER_CLASS(HeightFieldCollider, Collider)
  // False (and a log line) when the grid and its counts disagree.
  bool SetHeights(int columns, int rows, std::vector<float> heights, Vec2 size);
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  Vec2 size() const { return size_; }
  // The grid's height under a local (x, z), bilinear; 0 outside.
  float HeightAt(float x, float z) const;

  btCollisionShape* BuildShape(Vec3 scale) const override;
  std::vector<float> ShapeKey() const override;
  Vec3 ShapeOrigin() const override;

 private:
  int columns_ = 0, rows_ = 0;
  std::vector<float> heights_;
  Vec2 size_{};
  float minHeight_ = 0, maxHeight_ = 0;
  uint32_t version_ = 0;
};

}  // namespace racer
