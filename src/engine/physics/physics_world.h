// The Bullet world behind the physics components. One per engine; the
// engine steps it once per fixed step after the components' FixedUpdate.
// Components register themselves when enabled; the world builds and
// rebuilds the Bullet side lazily, before a step or a query needs it.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/physics/physics.h"

namespace racer {

class Collider;
class Engine;
class Rigidbody;

class PhysicsWorld {
 public:
  // Made by the engine (Engine::Facility); steps in the engine's fixed step.
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The running engine's world, made on first use.
  static PhysicsWorld& Get();

  // One step of dt seconds: objects moved by code and changed settings go
  // in, Bullet steps, bodies' placements come out, contact events go to
  // the listeners.
  void Step(float dt);
  // Structure and placements in, without stepping.
  void SyncTransforms();
  uint64_t stepCount() const { return steps_; }

  bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
               QueryTriggers triggers, const Rigidbody* ignore = nullptr);

  // Sweeps a collider's own (convex) shape from one world point to another
  // against every solid collider its layer touches; the first contact that
  // it moves into. For character controllers.
  struct SweepHit {
    float fraction = 1;  // of the way
    Vec3 point{}, normal{};
    Ref<Collider> collider;
  };
  bool Sweep(const Collider& self, Vec3 from, Vec3 to, SweepHit& hit);
  // Puts one static collider or character where its transform now is.
  void Place(const Collider& c);

  void IgnoreLayerCollision(int a, int b, bool ignore);
  bool LayersCollide(int a, int b) const;
  Vec3 gravity() const { return gravity_; }
  void SetGravity(Vec3 g);

  // ---- for the components ----
  void Add(Collider* c);
  void Remove(Collider* c);
  void Add(Rigidbody* b);
  void Remove(Rigidbody* b);
  // Builds what changed in the set of colliders and bodies.
  void SyncStructure();
  // Puts one body where its transform now is, if code moved it since the
  // last step: what the body is asked or pushed with between steps (point
  // velocities, forces at a point) then works from where it stands.
  void Follow(Rigidbody& b);
  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  Engine& engine_;
  int system_ = 0;
  std::unique_ptr<Impl> impl_;
  Vec3 gravity_{0, -9.81f, 0};
  uint64_t steps_ = 0;
};

}  // namespace racer
