/*
 * Turns collider settings into Bullet shapes and keeps each collider registered with the physics
 * world while it is enabled. The world calls BuildShape with the object's absolute scale and
 * compares ShapeKey at each transform sync, building a new shape when a number differs.
 * ShapeOrigin says where that shape sits in the collider's frame. Where there is nothing to build
 * from, a sphere of 0.1 mm takes the shape's place, because Bullet needs something it can bound.
 */
#include "engine/physics/collider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>

#include "engine/log.h"
#include "engine/physics/physics_internal.h"
#include "engine/render.h"

namespace racer {
namespace {

// Bullet shapes that keep the data they were built from: a collider can
// change or drop its own copy without leaving the shape dangling.
struct OwnedMeshShape : btBvhTriangleMeshShape {
  std::unique_ptr<btTriangleMesh> mesh;
  // The base is built from m.get() before the pointer moves into the member. Moving a unique_ptr
  // leaves the mesh at the same address, so the base's pointer stays good.
  explicit OwnedMeshShape(std::unique_ptr<btTriangleMesh> m)
      : btBvhTriangleMeshShape(m.get(), true), mesh(std::move(m)) {}
};

struct OwnedCompound : btCompoundShape {
  // btCompoundShape stores bare child pointers and does not delete them, so the children are freed
  // from here.
  std::vector<std::unique_ptr<btCollisionShape>> parts;
  explicit OwnedCompound(int count) : btCompoundShape(true, count) {}
};

struct OwnedHeightShape : btHeightfieldTerrainShape {
  std::vector<float> heights;
  // Bullet reads the samples in place. Moving the vector hands over its buffer, so the pointer the
  // base took first still points at them.
  OwnedHeightShape(int columns, int rows, std::vector<float> data, float lo, float hi)
      : btHeightfieldTerrainShape(columns, rows, data.data(), lo, hi, 1, false), heights(std::move(data)) {}
};

}  // namespace

// ---- Collider --------------------------------------------------------------------

Collider::~Collider() {
  // A world that was destroyed first has already cleared slot_ and must not be called.
  if (world_ && slot_) world_->Remove(this);
}

void Collider::OnEnable() {
  world_ = &PhysicsWorld::Get();
  world_->Add(this);
}

void Collider::OnDisable() {
  if (world_) world_->Remove(this);
}

Rigidbody* Collider::attachedRigidbody() const {
  if (!slot_) return nullptr;
  // The owner is worked out in SyncStructure, so a collider enabled a moment ago needs it first.
  if (world_) world_->SyncStructure();
  return slot_->owner;
}

Bounds Collider::bounds() const {
  Vec3 p = transform()->TransformPoint(ShapeOrigin());
  if (!slot_ || !world_) return Bounds{p, {}};
  world_->SyncStructure();
  if (!slot_->shape) return Bounds{p, {}};
  btVector3 lo, hi;
  slot_->shape->getAabb(ToBt(p, transform()->rotation()), lo, hi);
  return Bounds::FromMinMax(FromBt(lo), FromBt(hi));
}

RACER_REGISTER(Collider, c.Field("isTrigger", &Collider::isTrigger); c.Field("center", &Collider::center);
               c.Field("friction", &Collider::friction); c.Field("bounciness", &Collider::bounciness))

// ---- BoxCollider -----------------------------------------------------------------

btCollisionShape* BoxCollider::BuildShape(Vec3 scale) const {
  Vec3 half = AbsScale(Scale(size, scale)) * 0.5f;
  auto* box = new btBoxShape(ToBt(half));
  // Bullet keeps a collision margin inside the box; a thin box keeps a thin one.
  float smallest = std::min({half.x, half.y, half.z});
  // With a smallest half extent of 0.01 and a larger margin, the margin becomes 0.005; it goes no
  // lower than 0.001.
  if (smallest < box->getMargin()) box->setMargin(std::max(0.001f, smallest * 0.5f));
  return box;
}

std::vector<float> BoxCollider::ShapeKey() const { return {size.x, size.y, size.z}; }

RACER_REGISTER(BoxCollider, c.Field("size", &BoxCollider::size))

// ---- SphereCollider --------------------------------------------------------------

btCollisionShape* SphereCollider::BuildShape(Vec3 scale) const {
  // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, 2, 1) gives 1.
  float s = std::max({scale.x, scale.y, scale.z});
  return new btSphereShape(std::max(1e-4f, std::fabs(radius) * s));
}

std::vector<float> SphereCollider::ShapeKey() const { return {radius}; }

RACER_REGISTER(SphereCollider, c.Field("radius", &SphereCollider::radius))

// ---- CapsuleGroupCollider -------------------------------------------------------

void CapsuleGroupCollider::SetCapsules(std::vector<Capsule> capsules) {
  capsules_ = std::move(capsules);
  ++version_;
}

btCollisionShape* CapsuleGroupCollider::BuildShape(Vec3 scale) const {
  // Bullet cannot bound an empty compound: no capsules is a point.
  if (capsules_.empty()) return new btSphereShape(1e-4f);
  auto* group = new OwnedCompound(static_cast<int>(capsules_.size()));
  const float across = std::max(std::fabs(scale.x), std::fabs(scale.z)), up = std::fabs(scale.y);
  for (const Capsule& c : capsules_) {
    // At scale 1, radius 0.5 and height 2 leave a straight part of 2 - 1 = 1. A height below the
    // diameter leaves 0, which is a sphere.
    const float r = std::max(1e-4f, std::fabs(c.radius) * across);
    // Bullet's height is the straight part between the two half spheres.
    auto part = std::make_unique<btCapsuleShape>(r, std::max(0.0f, std::fabs(c.height) * up - 2 * r));
    group->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(Scale(c.position, scale))), part.get());
    group->parts.push_back(std::move(part));
  }
  return group;
}

std::vector<float> CapsuleGroupCollider::ShapeKey() const {
  // SetCapsules bumps the version, so the capsules need no comparing. A float holds 24 bits
  // exactly.
  return {static_cast<float>(version_ & 0xFFFFFF), static_cast<float>(capsules_.size())};
}

RACER_REGISTER(CapsuleGroupCollider)

// ---- MeshCollider ----------------------------------------------------------------

void MeshCollider::Awake() {
  if (!sharedMesh)
    if (auto* f = GetComponent<MeshFilter>()) sharedMesh = f->sharedMesh;
}

btCollisionShape* MeshCollider::BuildShape(Vec3 scale) const {
  auto tri = std::make_unique<btTriangleMesh>(true, false);
  if (sharedMesh) {
    const auto& v = sharedMesh->vertices;
    const auto& t = sharedMesh->triangles;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
      if (t[i] >= v.size() || t[i + 1] >= v.size() || t[i + 2] >= v.size()) continue;
      // The world places the shape at `center`, so the scaled centre is taken off here and the
      // triangles stay where the mesh has them. With center y = 1, vertex y = 3 and scale 2, the
      // stored value is 4 and the origin is at 2, which makes 6 again.
      tri->addTriangle(ToBt(Scale(v[t[i]], scale) - Scale(center, scale)),
                       ToBt(Scale(v[t[i + 1]], scale) - Scale(center, scale)),
                       ToBt(Scale(v[t[i + 2]], scale) - Scale(center, scale)));
    }
  }
  if (tri->getNumTriangles() == 0) {
    // Bullet cannot build a tree of nothing: an empty mesh is a point.
    Log::Error("physics: MeshCollider on " + gameObject()->name + " has no triangles");
    return new btSphereShape(1e-4f);
  }
  return new OwnedMeshShape(std::move(tri));
}

std::vector<float> MeshCollider::ShapeKey() const {
  if (!sharedMesh) return {0};
  // The mesh's identity and edit count, as two floats each of 24 bits.
  auto id = sharedMesh->id();
  auto version = sharedMesh->version();
  // A float holds whole numbers exactly up to 16777216, so a larger id in one float could equal
  // its neighbour's. The centre is in the key because the triangles are built relative to it.
  return {1, static_cast<float>(id & 0xFFFFFF), static_cast<float>((id >> 24) & 0xFFFFFF),
          static_cast<float>(version & 0xFFFFFF), static_cast<float>((version >> 24) & 0xFF),
          center.x, center.y, center.z};
}

RACER_REGISTER(MeshCollider)

// ---- HeightFieldCollider -----------------------------------------------------------

bool HeightFieldCollider::SetHeights(int columns, int rows, std::vector<float> heights, Vec2 size) {
  // All checks come before the first member changes, so a refused call keeps the old grid. Written
  // as !(x > 0), the size test refuses NaN too.
  if (columns < 2 || rows < 2 || heights.size() != static_cast<size_t>(columns) * static_cast<size_t>(rows) ||
      !(size.x > 0) || !(size.y > 0)) {
    Log::Error("physics: a height field needs at least 2 x 2 samples, one per grid point, over a positive size (got " +
               std::to_string(columns) + " x " + std::to_string(rows) + ", " + std::to_string(heights.size()) +
               " samples)");
    return false;
  }
  for (float& h : heights)
    if (!std::isfinite(h)) h = 0;
  // These are iterators into `heights`, so both values are copied out before the vector is moved.
  auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
  minHeight_ = *lo;
  maxHeight_ = *hi;
  columns_ = columns;
  rows_ = rows;
  heights_ = std::move(heights);
  size_ = size;
  ++version_;
  return true;
}

float HeightFieldCollider::HeightAt(float x, float z) const {
  if (columns_ < 2 || rows_ < 2 || x < 0 || z < 0 || x > size_.x || z > size_.y) return 0;
  float fx = x / size_.x * (columns_ - 1), fz = z / size_.y * (rows_ - 1);
  // The far edge belongs to the last cell: 3 columns over 10 m at x = 10 give fx = 2, i = 1 and tx
  // = 1, which reads column 2 and nothing beyond it.
  int i = std::min(static_cast<int>(fx), columns_ - 2), j = std::min(static_cast<int>(fz), rows_ - 2);
  float tx = fx - i, tz = fz - j;
  auto h = [&](int a, int b) { return heights_[static_cast<size_t>(b) * columns_ + a]; };
  return Lerp(Lerp(h(i, j), h(i + 1, j), tx), Lerp(h(i, j + 1), h(i + 1, j + 1), tx), tz);
}

btCollisionShape* HeightFieldCollider::BuildShape(Vec3 scale) const {
  if (columns_ < 2 || rows_ < 2) return new btSphereShape(1e-4f);
  auto* shape = new OwnedHeightShape(columns_, rows_, heights_, minHeight_, maxHeight_);
  // Bullet builds the grid with samples 1 apart; scaling sets the real spacing. 3 columns over 10
  // m give 10 / 2 = 5 m per cell.
  shape->setLocalScaling(btVector3(size_.x / (columns_ - 1) * scale.x, scale.y, size_.y / (rows_ - 1) * scale.z));
  return shape;
}

std::vector<float> HeightFieldCollider::ShapeKey() const {
  return {static_cast<float>(version_), static_cast<float>(columns_), static_cast<float>(rows_)};
}

// Bullet centres a height field on its box.
Vec3 HeightFieldCollider::ShapeOrigin() const {
  // A 10 x 10 m field with heights from 0 to 4 has its origin at (5, 2, 5) from its corner.
  return center + Vec3{size_.x * 0.5f, (minHeight_ + maxHeight_) * 0.5f, size_.y * 0.5f};
}

RACER_REGISTER(HeightFieldCollider)

}  // namespace racer
