/*
 * Forwards a component's velocity, force and sleep calls to the Bullet body held in its slot.
 * Enabling registers it with the physics world, and the calls that need the Bullet body go through
 * Ready(), which first brings that body to the transform. Without a body, reads return fallbacks
 * and pushes do nothing. Setters, pushes and sleep calls also skip kinematic bodies.
 */
#include "engine/physics/rigidbody.h"

#include "engine/physics/physics_internal.h"

namespace racer {

Rigidbody::~Rigidbody() {
  if (world_ && slot_) world_->Remove(this);
}

void Rigidbody::OnEnable() {
  world_ = &PhysicsWorld::Get();
  world_->Add(this);
}

void Rigidbody::OnDisable() {
  if (world_) world_->Remove(this);
}

BodySlot* Rigidbody::Ready() const {
  if (!slot_ || !world_) return nullptr;
  // Moved by code since the last step (a parent carried it, say): the
  // Bullet body goes there first, or a force at a point would turn the
  // body about where it was.
  world_->Follow(*const_cast<Rigidbody*>(this));
  // Follow takes the body as mutable, so slot_ is read again here; a slot may also exist without a
  // Bullet body.
  return slot_ && slot_->body ? slot_ : nullptr;
}

Vec3 Rigidbody::velocity() const {
  BodySlot* s = Ready();
  return s ? FromBt(s->body->getLinearVelocity()) : Vec3{};
}

void Rigidbody::SetVelocity(Vec3 v) {
  if (BodySlot* s = Ready(); s && !isKinematic) {
    s->body->setLinearVelocity(ToBt(v));
    // Bullet does not wake a sleeping body when its velocity is set, so without this the new
    // velocity would have no effect.
    s->body->activate(true);
  }
}

Vec3 Rigidbody::angularVelocity() const {
  BodySlot* s = Ready();
  return s ? FromBt(s->body->getAngularVelocity()) : Vec3{};
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
  if (BodySlot* s = Ready(); s && !isKinematic) {
    s->body->setAngularVelocity(ToBt(w));
    s->body->activate(true);
  }
}

Vec3 Rigidbody::GetPointVelocity(Vec3 worldPoint) const {
  BodySlot* s = Ready();
  if (!s) return {};
  // Bullet wants the offset from the centre of mass in world axes and returns v + w x rel: v
  // (1,0,0), w (0,2,0) and rel (0,0,3) give (7,0,0).
  btVector3 rel = ToBt(worldPoint) - s->body->getCenterOfMassPosition();
  return FromBt(s->body->getVelocityInLocalPoint(rel));
}

Vec3 Rigidbody::centerOfMass() const {
  BodySlot* s = Ready();
  return s ? s->com : center_;
}

void Rigidbody::SetCenterOfMass(Vec3 local) {
  automaticCenter_ = false;
  center_ = local;
  // Marked before the sync, so that the sync finds the slot dirty.
  if (slot_) slot_->dirty = true;
  if (world_) world_->SyncTransforms();
}

void Rigidbody::ResetCenterOfMass() {
  automaticCenter_ = true;
  if (slot_) slot_->dirty = true;
  if (world_) world_->SyncTransforms();
}

Vec3 Rigidbody::worldCenterOfMass() const {
  BodySlot* s = Ready();
  return s ? FromBt(s->body->getCenterOfMassPosition()) : transform()->position();
}

namespace {
// Forces and accelerations act over the next step; impulses and velocity
// changes at once.
void Push(btRigidBody& b, float mass, Vec3 f, ForceMode mode, const btVector3* rel) {
  btVector3 v = ToBt(f);
  switch (mode) {
    // Bullet divides by mass again: acceleration 3 on mass 2 becomes force 6, which yields 3.
    case ForceMode::Acceleration: v *= mass; [[fallthrough]];
    case ForceMode::Force:
      if (rel) b.applyForce(v, *rel);
      else b.applyCentralForce(v);
      break;
    case ForceMode::VelocityChange: v *= mass; [[fallthrough]];
    case ForceMode::Impulse:
      if (rel) b.applyImpulse(v, *rel);
      else b.applyCentralImpulse(v);
      break;
  }
  b.activate(true);
}
// With inertia 4 about an axis, an acceleration of 0.5 becomes torque 2.
void Turn(btRigidBody& b, Vec3 t, ForceMode mode) {
  btVector3 v = ToBt(t);
  if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
    // Per unit of inertia: through the world inertia tensor.
    v = b.getInvInertiaTensorWorld().inverse() * v;
  }
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration) b.applyTorque(v);
  else b.applyTorqueImpulse(v);
  b.activate(true);
}
}  // namespace

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  if (BodySlot* s = Ready(); s && !isKinematic) Push(*s->body, mass, force, mode, nullptr);
}

void Rigidbody::AddRelativeForce(Vec3 localForce, ForceMode mode) {
  // Only the direction is rotated; the force still acts through the centre of mass and adds no
  // spin.
  AddForce(transform()->rotation() * localForce, mode);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
  if (BodySlot* s = Ready(); s && !isKinematic) Turn(*s->body, torque, mode);
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
  if (BodySlot* s = Ready(); s && !isKinematic) {
    // The lever arm makes the turn, rel x force: (0,0,2) and (3,0,0) give torque (0,6,0).
    btVector3 rel = ToBt(worldPoint) - s->body->getCenterOfMassPosition();
    Push(*s->body, mass, force, mode, &rel);
  }
}

bool Rigidbody::IsSleeping() const {
  BodySlot* s = Ready();
  return s && !isKinematic && !s->body->isActive();
}

void Rigidbody::Sleep() {
  if (BodySlot* s = Ready(); s && !isKinematic) {
    // Velocities are cleared first, or the body would resume its old motion on waking.
    s->body->setLinearVelocity(btVector3(0, 0, 0));
    s->body->setAngularVelocity(btVector3(0, 0, 0));
    s->body->setActivationState(ISLAND_SLEEPING);
  }
}

void Rigidbody::WakeUp() {
  if (BodySlot* s = Ready(); s && !isKinematic) s->body->activate(true);
}

RACER_REGISTER(Rigidbody, c.Field("mass", &Rigidbody::mass); c.Field("drag", &Rigidbody::drag);
               c.Field("angularDrag", &Rigidbody::angularDrag); c.Field("useGravity", &Rigidbody::useGravity);
               c.Field("isKinematic", &Rigidbody::isKinematic);
               c.Field("continuousCollision", &Rigidbody::continuousCollision))

}  // namespace racer
