// A body the physics world moves. Its colliders are the solid ones on its
// object and below it (down to another Rigidbody). After each step the
// world writes the body's placement back to its transform; a transform that
// code moved between steps teleports the body, keeping its velocity.
#pragma once
#include "engine/gameobject.h"
#include "engine/physics/physics.h"

namespace racer {

struct BodySlot;
class PhysicsWorld;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody : public Component {
  RACER_CLASS(Rigidbody, Component)
  ~Rigidbody() override;

  // Read at every step, so a template or a plain assignment takes effect.
  float mass = 1;            // kg
  float drag = 0;            // linear: speed falls by about drag x speed per second
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;  // moved only by its transform, pushes others
  bool continuousCollision = false;  // fast bodies: no tunnelling through thin walls

  Vec3 velocity() const;
  void SetVelocity(Vec3 v);
  Vec3 angularVelocity() const;  // radians per second, world axes
  void SetAngularVelocity(Vec3 w);
  // Velocity of the body at a world point.
  Vec3 GetPointVelocity(Vec3 worldPoint) const;

  // In the object's local frame; by default the volume-weighted centre of
  // the colliders.
  Vec3 centerOfMass() const;
  void SetCenterOfMass(Vec3 local);
  void ResetCenterOfMass();
  Vec3 worldCenterOfMass() const;

  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);

  // A body at rest for a while sleeps until something touches or pushes it.
  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;

  BodySlot* slot() const { return slot_; }
  void SetSlot(BodySlot* s) { slot_ = s; }

 private:
  BodySlot* Ready() const;  // the Bullet body, built if it is not yet and where the transform is
  PhysicsWorld* world_ = nullptr;
  BodySlot* slot_ = nullptr;
  bool automaticCenter_ = true;
  Vec3 center_{};
  friend class PhysicsWorld;
};

}  // namespace racer
