/*
 * Runs the game's colliders and rigidbodies in one Bullet world and carries placements both ways.
 * Adding or removing a component marks the structure dirty; SyncStructure then decides which body
 * holds each collider and rebuilds what changed, while SyncTransforms pushes scale, layers,
 * settings and moved transforms. Step syncs first, simulates, writes active dynamic bodies back to
 * their transforms, and compares the contacts with those of the step before to send enter, stay
 * and exit. Ray casts and sweeps run SyncStructure but not SyncTransforms, so they see placements
 * as last pushed.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_internal.h"

namespace racer {
namespace {

// Contacts closer than this count as touching (Bullet keeps points a little
// apart before it drops them).
constexpr float kTouchDistance = 0.005f;
// Below these a body counts as at rest; after two seconds of rest it sleeps.
constexpr float kSleepLinear = 0.08f;
constexpr float kSleepAngular = 0.1f;

bool IsCharacter(const Collider* c) { return c->GetClass().IsA(CharacterController::StaticClass()); }
// Mesh and height-field shapes cannot move with a dynamic body in Bullet.
bool StaticOnly(const Collider* c) {
  return c->GetClass().IsA(MeshCollider::StaticClass()) || c->GetClass().IsA(HeightFieldCollider::StaticClass());
}

// Walks from the collider's own object towards the root and takes the nearest Rigidbody that has a
// slot. One not registered with the world is passed over, so the collider joins the next body up.
Rigidbody* BodyAbove(const Collider* c) {
  for (Transform* t = c->transform(); t; t = t->parent()) {
    auto* rb = t->gameObject()->GetComponent<Rigidbody>();
    if (rb && rb->slot()) return rb;
  }
  return nullptr;
}

// The collider's shape placement in the world (scale goes into the shape).
Pose ShapePose(const Collider* c) {
  const Transform* t = c->transform();
  Quat r = IsCharacter(c) ? Quat{} : t->rotation();
  return {t->TransformPoint(c->ShapeOrigin()), r};
}

// Bullet scales velocity by (1 - damping)^dt, so this makes it decay as exp(-drag * dt) whatever
// the step length. Drag 1 gives damping 0.632 and leaves about 98% of the speed after 0.02 s.
float DampingOf(float drag) { return drag <= 0 ? 0.0f : 1.0f - std::exp(-drag); }

}  // namespace

// Broadphase pairs: the collision matrix, and no work for pairs that can
// never move relative to each other.
struct LayerFilter : btOverlapFilterCallback {
  const PhysicsWorld* world = nullptr;
  // With this callback set, Bullet asks it instead of comparing group and mask bits. It is asked
  // when two boxes begin to overlap, not again while they stay so, which is why a change of layer
  // or kind has to take the object out of the world and put it back.
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const PhysicsEntry* a = EntryOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    const PhysicsEntry* b = EntryOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return false;
    if (!world->LayersCollide(a->layer, b->layer)) return false;
    if (a->rigidbody && a->rigidbody == b->rigidbody) return false;  // a body and its own trigger
    auto moves = [](const PhysicsEntry* e) { return e->kind == EntryKind::Body || e->kind == EntryKind::Character; };
    // Two triggers, or a trigger and a static collider, therefore send each other no events.
    if (!moves(a) && !moves(b)) return false;
    // A character finds solid ground by its own sweeps; it only needs pairs
    // with triggers (to be seen) and bodies (to be bumped).
    if (a->kind == EntryKind::Character && b->kind == EntryKind::Static) return false;
    if (b->kind == EntryKind::Character && a->kind == EntryKind::Static) return false;
    return true;
  }
};

// One touching pair as Step records it. `a` is the collider with the lower address, and the normal
// and velocities follow that order, not Bullet's. The Refs let Step notice a collider that was
// destroyed in the meantime.
struct ContactPair {
  Ref<Collider> a, b;
  bool trigger = false;
  Vec3 point{}, normalOnB{}, velocityA{}, velocityB{};
};

struct PhysicsWorld::Impl {
  // The order of these members matters. The world keeps pointers to the four before it, and the
  // slots, declared after it, are destroyed before it, so the destructor has to take their objects
  // out first.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  LayerFilter filter;
  bool matrix[Layers::kCount][Layers::kCount];
  // Held by pointer so that a slot keeps its address while the list grows: components and Bullet's
  // user pointers point into it.
  std::vector<std::unique_ptr<ColliderSlot>> colliders;
  std::vector<std::unique_ptr<BodySlot>> bodies;
  bool structureDirty = true;
  std::map<std::pair<const Collider*, const Collider*>, ContactPair> contacts;

  // ---- objects in and out of the Bullet world ----
  void Unplace(ColliderSlot& s) {
    if (s.inWorld) world.removeCollisionObject(s.object.get());
    s.inWorld = false;
  }
  void Unplace(BodySlot& s) {
    if (s.inWorld) world.removeRigidBody(s.body.get());
    s.inWorld = false;
  }

  // Frees the old shape, so whatever used it must be out of the world by now. The key is the
  // collider's own numbers followed by the absolute scale. SyncTransforms builds its key in the
  // same order; if the two differed in layout, the shape would be rebuilt at every sync.
  void RebuildShape(ColliderSlot& s) {
    Collider* c = s.collider;
    Vec3 scale = AbsScale(c->transform()->lossyScale());
    s.key = c->ShapeKey();
    s.key.insert(s.key.end(), {scale.x, scale.y, scale.z});
    s.shape.reset(c->BuildShape(scale));
  }

  // A collider that no body holds: a collision object of its own.
  void PlaceOwn(ColliderSlot& s) {
    Collider* c = s.collider;
    bool character = IsCharacter(c);
    s.entry.kind = character ? EntryKind::Character : c->isTrigger ? EntryKind::Trigger : EntryKind::Static;
    s.entry.collider = c;
    // Recorded although the body does not hold this collider: the filter uses it to drop pairs of
    // a body with its own trigger, and a ray uses it to ignore both.
    s.entry.rigidbody = s.owner;
    s.entry.children = nullptr;
    s.entry.layer = ClampLayer(c->gameObject()->layer);
    if (!s.object) s.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *s.object;
    o.setCollisionShape(s.shape.get());
    o.setUserPointer(&s.entry);
    int flags = 0;
    // A trigger is kinematic without contact response: Bullet still finds its contacts, which the
    // events need, but pushes nothing.
    if (s.entry.kind == EntryKind::Static) flags = btCollisionObject::CF_STATIC_OBJECT;
    else flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (character) flags = btCollisionObject::CF_KINEMATIC_OBJECT;  // bodies bump into it
    o.setCollisionFlags(flags);
    o.setActivationState(s.entry.kind == EntryKind::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    o.setFriction(c->friction);
    o.setRestitution(c->bounciness);
    Pose p = ShapePose(c);
    o.setWorldTransform(ToBt(p.position, p.rotation));
    world.addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    s.inWorld = true;
  }

  void RebuildBody(BodySlot& s) {
    Rigidbody* rb = s.rb;
    // The old compound is freed below while the body still points to it, so the body has to leave
    // the world first. The btRigidBody itself is kept across rebuilds, and a dynamic body's
    // velocity with it.
    Unplace(s);
    s.children.clear();
    for (auto& cs : colliders)
      if (cs->home == rb) s.children.push_back(cs->collider);
    Pose frame = PoseOf(rb->transform());
    Quat inv = frame.rotation.Inverse();
    struct Child { Vec3 pos; Quat rot; btCollisionShape* shape; float volume; };
    std::vector<Child> kids;
    Vec3 weighted{};
    float total = 0;
    s.entry.childLayers = 0;
    for (Collider* c : s.children) {
      ColliderSlot* cs = c->slot();
      Pose p = ShapePose(c);
      Child k{inv * (p.position - frame.position), inv * p.rotation, cs->shape.get(), 0};
      btVector3 lo, hi;
      k.shape->getAabb(btTransform::getIdentity(), lo, hi);
      btVector3 d = hi - lo;
      // The volume of the shape's box is the child's weight in the average, with a floor so that a
      // flat child still counts.
      k.volume = std::max(1e-6f, d.x() * d.y() * d.z());
      weighted += k.pos * k.volume;
      total += k.volume;
      kids.push_back(k);
      s.entry.childLayers |= 1u << ClampLayer(c->gameObject()->layer);
    }
    // Children of box volume 1 at x = 0 and 3 at x = 4 give a centre at x = (0 + 12) / 4 = 3.
    // Bullet turns a body about its origin, so the children are then shifted by -com, here to -3
    // and 1.
    s.com = rb->automaticCenter_ ? (total > 0 ? weighted / total : Vec3{}) : rb->center_;
    s.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(kids.size()));
    for (auto& k : kids) s.compound->addChildShape(ToBt(k.pos - s.com, k.rot), k.shape);

    s.entry.kind = EntryKind::Body;
    s.entry.rigidbody = rb;
    s.entry.collider = nullptr;
    s.entry.children = &s.children;
    s.entry.layer = ClampLayer(rb->gameObject()->layer);
    btTransform start = ToBt(frame.position + frame.rotation * s.com, frame.rotation);
    if (!s.body) {
      btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, s.compound.get());
      s.body = std::make_unique<btRigidBody>(info);
      s.body->setSleepingThresholds(kSleepLinear, kSleepAngular);
    } else {
      s.body->setCollisionShape(s.compound.get());
    }
    s.body->setUserPointer(&s.entry);
    s.body->setWorldTransform(start);
    s.body->setInterpolationWorldTransform(start);
    // Bullet has one friction and one restitution per body, so the first collider's values count
    // for the whole body.
    if (!s.children.empty()) {
      s.body->setFriction(s.children.front()->friction);
      s.body->setRestitution(s.children.front()->bounciness);
    }
    s.mass = -1;  // settings go in afresh
    ApplySettings(s, true);
    world.addRigidBody(s.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    s.inWorld = true;
    s.dirty = false;
    s.lastPosition = frame.position;
    s.lastRotation = frame.rotation;
    s.written = true;
  }

  // Mass, damping, gravity and kind as the component says now. A change of
  // kind needs the body out of the world and back (done by the caller).
  void ApplySettings(BodySlot& s, bool force) {
    Rigidbody* rb = s.rb;
    btRigidBody& b = *s.body;
    Vec3 g = rb->useGravity ? owner->gravity() : Vec3{};
    // Stops here while each setting equals what Bullet was last given. This runs for the bodies at
    // every sync, and going on would wake a dynamic body that sleeps.
    if (!force && s.mass == rb->mass && s.drag == rb->drag && s.angularDrag == rb->angularDrag &&
        s.kinematic == rb->isKinematic && s.gravity == g && s.continuous == rb->continuousCollision)
      return;
    float mass = std::max(rb->mass, 1e-4f);
    if (rb->isKinematic) {
      b.setMassProps(0, btVector3(0, 0, 0));
      // A mass of 0 makes Bullet flag the body as static, and that flag has to come off again for
      // it to act as a moving kinematic body.
      b.setCollisionFlags((b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                          ~btCollisionObject::CF_STATIC_OBJECT);
      b.setActivationState(DISABLE_DEACTIVATION);
      b.setLinearVelocity(btVector3(0, 0, 0));
      b.setAngularVelocity(btVector3(0, 0, 0));
    } else {
      btVector3 inertia(0, 0, 0);
      if (s.compound->getNumChildShapes() > 0) s.compound->calculateLocalInertia(mass, inertia);
      else inertia = btVector3(1, 1, 1) * (0.1f * mass);
      b.setMassProps(mass, inertia);
      b.setCollisionFlags(b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
      // setActivationState refuses to leave DISABLE_DEACTIVATION, so a body that was kinematic
      // needs the forced call, or it could not fall asleep again.
      if (b.getActivationState() == DISABLE_DEACTIVATION) b.forceActivationState(ACTIVE_TAG);
      b.activate(true);
    }
    b.updateInertiaTensor();
    b.setDamping(DampingOf(rb->drag), DampingOf(rb->angularDrag));
    // Without this flag the world would put its own gravity on the body when it is added, undoing
    // useGravity = false.
    b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.setGravity(ToBt(g));
    if (rb->continuousCollision && s.compound->getNumChildShapes() > 0) {
      btVector3 lo, hi;
      s.compound->getAabb(btTransform::getIdentity(), lo, hi);
      btVector3 d = hi - lo;
      // Swept collision starts when a step covers more than half the smallest side. A body 0.2 m
      // thin is swept once it moves over 0.1 m in one step, with a sphere of radius 0.08.
      float smallest = std::max(0.01f, std::min({d.x(), d.y(), d.z()}));
      b.setCcdMotionThreshold(smallest * 0.5f);
      b.setCcdSweptSphereRadius(smallest * 0.4f);
    } else {
      b.setCcdMotionThreshold(0);
    }
    s.mass = rb->mass;
    s.drag = rb->drag;
    s.angularDrag = rb->angularDrag;
    s.kinematic = rb->isKinematic;
    s.gravity = g;
    s.continuous = rb->continuousCollision;
  }

  // A dynamic body whose transform code moved (itself or through a parent)
  // teleports there, keeping its velocity; a kinematic one is carried there
  // at every step (`carryKinematic`), so Bullet sees how fast it went.
  void FollowTransform(BodySlot& s, bool carryKinematic) {
    Pose now = PoseOf(s.rb->transform());
    // SamePose allows 0.1 mm, so rounding is not taken for a move. A kinematic body is carried
    // past that limit, so slow motion still reaches Bullet at each step.
    bool moved = !s.written || !SamePose({s.lastPosition, s.lastRotation}, now.position, now.rotation);
    if (!moved && !(s.kinematic && carryKinematic)) return;
    btTransform t = ToBt(now.position + now.rotation * s.com, now.rotation);
    s.body->setWorldTransform(t);
    // Bullet takes a kinematic body's velocity from the gap between its interpolation transform
    // and its world transform, so the gap is left open for it. For a dynamic body it is closed,
    // because a teleport is no motion.
    if (!s.kinematic) {
      s.body->setInterpolationWorldTransform(t);
      s.body->activate(true);
    }
    world.updateSingleAabb(s.body.get());
    s.lastPosition = now.position;
    s.lastRotation = now.rotation;
    s.written = true;
  }

  PhysicsWorld* owner = nullptr;
};

// ---- the world ----------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>()) {
  impl_->owner = this;
  impl_->filter.world = this;
  for (auto& row : impl_->matrix)
    for (bool& m : row) m = true;
  impl_->world.getPairCache()->setOverlapFilterCallback(&impl_->filter);
  // Static objects' boxes are refreshed only when code moves them.
  impl_->world.setForceUpdateAllAabbs(false);
  impl_->world.setGravity(ToBt(gravity_));
  system_ = engine_.AddSystem(FrameStep::Fixed, "physics", [this] { Step(engine_.time().fixedDeltaTime); });
}

PhysicsWorld::~PhysicsWorld() {
  engine_.RemoveSystem(system_);
  // The objects leave Bullet before the slots are freed, and the components lose their slots so
  // that ~Collider does not call a world that is gone.
  for (auto& s : impl_->bodies) {
    impl_->Unplace(*s);
    if (s->rb) s->rb->SetSlot(nullptr);
  }
  for (auto& s : impl_->colliders) {
    impl_->Unplace(*s);
    if (s->collider) s->collider->SetSlot(nullptr);
  }
}

PhysicsWorld& PhysicsWorld::Get() { return Engine::Get().Facility<PhysicsWorld>(); }

void PhysicsWorld::SetGravity(Vec3 g) {
  gravity_ = g;
  // Bodies do not take gravity from the Bullet world. ApplySettings gives each its own and notices
  // this change at the next sync.
  impl_->world.setGravity(ToBt(g));
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= Layers::kCount || b < 0 || b >= Layers::kCount) {
    Log::Error("physics: no layer " + std::to_string(a < 0 || a >= Layers::kCount ? a : b));
    return;
  }
  // Nothing is rebuilt when the pair is already in the wanted state. Otherwise the objects leave
  // the world, and the next SyncStructure puts them back.
  if (impl_->matrix[a][b] == !ignore) return;
  impl_->matrix[a][b] = impl_->matrix[b][a] = !ignore;
  // Pairs already found must be found again under the new matrix.
  for (auto& s : impl_->bodies) impl_->Unplace(*s), s->dirty = true;
  for (auto& s : impl_->colliders) impl_->Unplace(*s);
  impl_->structureDirty = true;
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
  return impl_->matrix[ClampLayer(a)][ClampLayer(b)];
}

// ---- registration --------------------------------------------------------------

void PhysicsWorld::Add(Collider* c) {
  if (c->slot()) return;
  auto s = std::make_unique<ColliderSlot>();
  s->collider = c;
  c->SetSlot(s.get());
  impl_->colliders.push_back(std::move(s));
  impl_->structureDirty = true;
}

void PhysicsWorld::Remove(Collider* c) {
  ColliderSlot* s = c->slot();
  if (!s) return;
  impl_->Unplace(*s);
  // The body lets go of the shape before it is freed, and is rebuilt
  // before Bullet reads it again.
  if (s->home)
    if (BodySlot* b = s->home->slot()) b->dirty = true, impl_->Unplace(*b);
  c->SetSlot(nullptr);
  std::erase_if(impl_->colliders, [s](auto& p) { return p.get() == s; });
  impl_->structureDirty = true;
}

void PhysicsWorld::Add(Rigidbody* b) {
  if (b->slot()) return;
  auto s = std::make_unique<BodySlot>();
  s->rb = b;
  b->SetSlot(s.get());
  impl_->bodies.push_back(std::move(s));
  impl_->structureDirty = true;
}

void PhysicsWorld::Remove(Rigidbody* b) {
  BodySlot* s = b->slot();
  if (!s) return;
  impl_->Unplace(*s);
  // Its colliders become static (or follow their next body up).
  for (auto& cs : impl_->colliders)
    if (cs->home == b || cs->owner == b) {
      impl_->Unplace(*cs);
      // Cleared because b may be destroyed after this, and SyncStructure follows the home pointer.
      cs->home = cs->owner = nullptr;
    }
  b->SetSlot(nullptr);
  std::erase_if(impl_->bodies, [s](auto& p) { return p.get() == s; });
  impl_->structureDirty = true;
}


// ---- syncing --------------------------------------------------------------------

void PhysicsWorld::SyncStructure() {
  Impl& m = *impl_;
  // Costs almost nothing when nothing changed, which lets the queries call it first.
  if (!m.structureDirty) return;
  m.structureDirty = false;
  for (auto& sp : m.colliders) {
    ColliderSlot& s = *sp;
    Collider* c = s.collider;
    Rigidbody* owner = BodyAbove(c);
    Rigidbody* home = owner;
    // Triggers and characters keep an object of their own even under a body; `owner` still names
    // that body.
    if (c->isTrigger || IsCharacter(c)) home = nullptr;
    if (home && StaticOnly(c) && !home->isKinematic) {
      Log::Error("physics: " + c->GetClass().name + " on " + c->gameObject()->name +
                 " cannot move with a dynamic body; it stays where it is");
      home = nullptr;
    }
    if (!s.shape) m.RebuildShape(s);
    // A collider inside a compound has no object of its own, so having a home counts as placed.
    bool placed = s.home ? true : s.inWorld;
    if (placed && s.home == home && s.owner == owner) continue;
    if (s.home)
      if (BodySlot* b = s.home->slot()) b->dirty = true;
    m.Unplace(s);
    s.owner = owner;
    s.home = home;
    if (home) {
      home->slot()->dirty = true;
      s.object.reset();
    } else {
      m.PlaceOwn(s);
    }
  }
  // Bodies come after the loop because RebuildBody collects its children by the `home` set above
  // and needs their shapes built.
  for (auto& b : m.bodies)
    if (b->dirty || !b->inWorld) m.RebuildBody(*b);
}

void PhysicsWorld::SyncTransforms() {
  Impl& m = *impl_;
  SyncStructure();
  for (auto& sp : m.colliders) {
    ColliderSlot& s = *sp;
    Collider* c = s.collider;
    Vec3 scale = AbsScale(c->transform()->lossyScale());
    std::vector<float> key = c->ShapeKey();
    key.insert(key.end(), {scale.x, scale.y, scale.z});
    bool trigger = s.entry.kind == EntryKind::Trigger;
    bool kindChanged = !s.home && !IsCharacter(c) && trigger != c->isTrigger;
    // Three reasons to start over: a number in the key changed, a collider with its own object
    // switched isTrigger, or one inside a compound became a trigger. With home and owner cleared
    // and its object out of the world, the collider counts as not placed, so SyncStructure places
    // it afresh.
    if (key != s.key || kindChanged || (s.home && c->isTrigger)) {
      m.Unplace(s);
      // The body lets go of the old shape before it is freed.
      if (s.home)
        if (BodySlot* b = s.home->slot()) b->dirty = true, m.Unplace(*b);
      m.RebuildShape(s);
      s.home = nullptr;
      s.owner = nullptr;
      m.structureDirty = true;
      continue;
    }
    if (s.home || !s.inWorld) continue;
    if (s.entry.layer != ClampLayer(c->gameObject()->layer)) {
      m.Unplace(s);
      m.PlaceOwn(s);
      continue;
    }
    Pose p = ShapePose(c);
    btTransform& t = s.object->getWorldTransform();
    if (!SamePose({FromBt(t.getOrigin()), FromBt(t.getRotation())}, p.position, p.rotation)) {
      s.object->setWorldTransform(ToBt(p.position, p.rotation));
      m.world.updateSingleAabb(s.object.get());
    }
  }
  for (auto& b : m.bodies)
    if (b->inWorld && (b->entry.layer != ClampLayer(b->rb->gameObject()->layer) || b->kinematic != b->rb->isKinematic))
      b->dirty = true;
  if (m.structureDirty) {
    SyncStructure();
  } else {
    for (auto& b : m.bodies)
      if (b->dirty) m.RebuildBody(*b);
  }
  for (auto& bp : m.bodies) {
    // Settings go first, because FollowTransform reads s.kinematic, which this call brings up to
    // date.
    m.ApplySettings(*bp, false);
    m.FollowTransform(*bp, true);
  }
}

void PhysicsWorld::Follow(Rigidbody& b) {
  SyncStructure();
  if (BodySlot* s = b.slot(); s && s->inWorld) impl_->FollowTransform(*s, false);
}

void PhysicsWorld::Step(float dt) {
  Impl& m = *impl_;
  SyncTransforms();
  // With 0 substeps Bullet advances by exactly dt in one step instead of running its own fixed
  // clock. When dt is 0 nothing is simulated, but contacts are still compared and told.
  if (dt > 0) m.world.stepSimulation(dt, 0);
  ++steps_;
  // Bodies' placements back to their transforms.
  for (auto& bp : m.bodies) {
    BodySlot& s = *bp;
    if (s.kinematic || !s.body->isActive()) continue;
    const btTransform& t = s.body->getWorldTransform();
    Quat r = FromBt(t.getRotation());
    Transform* tr = s.rb->transform();
    // The body's origin is its centre of mass. With the body at height 3, com (0, 1, 0) and no
    // rotation, the object goes to height 2.
    tr->SetPosition(FromBt(t.getOrigin()) - r * s.com);
    tr->SetRotation(r);
    // Read back from the transform, since passing through a parent can round the values, and the
    // next sync compares against these.
    s.lastPosition = tr->position();
    s.lastRotation = tr->rotation();
    s.written = true;
  }
  // Which colliders touch now.
  std::map<std::pair<const Collider*, const Collider*>, ContactPair> now;
  int n = m.dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* mf = m.dispatcher.getManifoldByIndexInternal(i);
    const PhysicsEntry* ea = EntryOf(mf->getBody0());
    const PhysicsEntry* eb = EntryOf(mf->getBody1());
    if (!ea || !eb) continue;
    for (int k = 0; k < mf->getNumContacts(); ++k) {
      const btManifoldPoint& pt = mf->getContactPoint(k);
      if (pt.getDistance() > kTouchDistance) continue;
      Collider* ca = ea->ColliderAt(pt.m_index0);
      Collider* cb = eb->ColliderAt(pt.m_index1);
      if (!ca || !cb) continue;
      // Ordering by address gives the pair one key whichever way Bullet lists it. The entries are
      // swapped along with the colliders so that each stays with its own.
      if (cb < ca) std::swap(ca, cb), std::swap(ea, eb);
      auto key = std::make_pair(static_cast<const Collider*>(ca), static_cast<const Collider*>(cb));
      if (now.count(key)) break;
      ContactPair cp;
      cp.a = ca;
      cp.b = cb;
      cp.trigger = ea->kind == EntryKind::Trigger || eb->kind == EntryKind::Trigger;
      // Bullet's normal points from its body 1 to its body 0. If the sides were swapped, the other
      // contact point is taken and the normal turned round, so it still points from b to a.
      bool swapped = EntryOf(mf->getBody0()) != ea;
      cp.point = FromBt(swapped ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB());
      cp.normalOnB = FromBt(swapped ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB);
      auto velocity = [&](const PhysicsEntry* e) {
        if (e->kind != EntryKind::Body || !e->rigidbody) return Vec3{};
        return e->rigidbody->GetPointVelocity(cp.point);
      };
      cp.velocityA = velocity(ea);
      cp.velocityB = velocity(eb);
      now.emplace(key, std::move(cp));
      break;
    }
  }
  // Events: begun, lasting, ended.
  struct Event { int phase; ContactPair pair; };  // 0 enter, 1 stay, 2 exit
  std::vector<Event> events;
  // A pair in both maps is a stay, in the new one alone an enter, and in the old one alone an
  // exit.
  for (auto& [key, cp] : now) events.push_back({m.contacts.count(key) ? 1 : 0, cp});
  for (auto& [key, cp] : m.contacts)
    if (!now.count(key)) events.push_back({2, cp});
  m.contacts = std::move(now);

  // Tells one side of the pair. The listeners are on the collider's own object and, where that is
  // a different one, on its body's object. Normal and relative velocity are turned to suit the
  // side that hears them: with a at rest and b moving at 2 m/s along x, a hears +2 and b hears -2.
  auto tell = [](Collider* self, Collider* other, const ContactPair& cp, bool selfIsA, int phase) {
    std::vector<GameObject*> objects{self->gameObject()};
    if (Rigidbody* rb = self->attachedRigidbody())
      if (rb->gameObject() != self->gameObject()) objects.push_back(rb->gameObject());
    Collision col;
    col.collider = other;
    col.rigidbody = other->attachedRigidbody();
    col.point = cp.point;
    col.normal = selfIsA ? cp.normalOnB : -cp.normalOnB;
    col.relativeVelocity = selfIsA ? cp.velocityB - cp.velocityA : cp.velocityA - cp.velocityB;
    Ref<Collider> otherRef(other);
    for (GameObject* go : objects) {
      Ref<GameObject> alive(go);
      if (!alive) continue;
      for (Component* comp : go->GetComponents<Component>()) {
        auto* l = dynamic_cast<PhysicsListener*>(comp);
        if (!l || !comp->IsActiveAndEnabled() || !otherRef) continue;
        Ref<Component> compRef(comp);
        Guarded(comp->GetClass().name, cp.trigger ? "OnTrigger" : "OnCollision", [&] {
          if (cp.trigger) {
            if (phase == 0) l->OnTriggerEnter(*other);
            else if (phase == 1) l->OnTriggerStay(*other);
            else l->OnTriggerExit(*other);
          } else {
            if (phase == 0) l->OnCollisionEnter(col);
            else if (phase == 1) l->OnCollisionStay(col);
            else l->OnCollisionExit(col);
          }
        });
        if (!alive) break;
      }
    }
  };
  for (Event& e : events) {
    if (!e.pair.a || !e.pair.b) continue;
    tell(e.pair.a.get(), e.pair.b.get(), e.pair, true, e.phase);
    // Handlers on the first side may have destroyed either collider.
    if (!e.pair.a || !e.pair.b) continue;
    tell(e.pair.b.get(), e.pair.a.get(), e.pair, false, e.phase);
  }
}

void PhysicsWorld::Place(const Collider& c) {
  SyncStructure();
  ColliderSlot* s = c.slot();
  if (!s || !s->inWorld || !s->object) return;
  Pose p = ShapePose(&c);
  s->object->setWorldTransform(ToBt(p.position, p.rotation));
  impl_->world.updateSingleAabb(s->object.get());
}

// ---- queries --------------------------------------------------------------------

namespace {
// Boxes and spheres are hit exactly: Bullet's general convex ray test loses
// centimetres on large boxes (a ground box of a few kilometres).
bool RayPrimitive(const btCollisionShape* shape, const btTransform& at, const btVector3& from, const btVector3& dir,
                  float& t, btVector3& normal) {
  // Into the shape's own frame. The transform holds no scale, so d stays a unit vector and t is in
  // metres.
  btVector3 o = at.invXform(from);
  btVector3 d = at.getBasis().transpose() * dir;
  if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
    btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    float enter = -1e30f, leave = 1e30f;
    int axis = -1;
    float sign = 1;
    // The ray is inside the box while it is between the faces of all three axes, from the latest
    // entry to the earliest exit. From x = -5 along +x towards a half size of 1, a = 4 and b = 6,
    // so it enters at 4 with sign -1: the normal faces back along the ray.
    for (int i = 0; i < 3; ++i) {
      if (std::fabs(d[i]) < 1e-12f) {
        if (o[i] < -h[i] || o[i] > h[i]) return false;
        continue;
      }
      float a = (-h[i] - o[i]) / d[i], b = (h[i] - o[i]) / d[i];
      float s = -1;
      if (a > b) std::swap(a, b), s = 1;
      if (a > enter) enter = a, axis = i, sign = s;
      leave = std::min(leave, b);
    }
    if (axis < 0 || enter > leave || enter < 0) return false;  // missed, or starts inside
    t = enter;
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    normal = at.getBasis() * n;
    return true;
  }
  if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    float r = static_cast<const btSphereShape*>(shape)->getRadius();
    // Solves |o + t d| = r for a unit d. From 5 m away, straight at a sphere of radius 1: b = -5,
    // c = 24, disc = 1, and the nearer root is 5 - 1 = 4.
    float b = o.dot(d), c = o.dot(o) - r * r;
    if (c <= 0) return false;  // starts inside
    float disc = b * b - c;
    if (disc < 0 || b > 0) return false;
    t = -b - std::sqrt(disc);
    normal = at.getBasis() * (o + d * t).normalized();
    return true;
  }
  return false;
}
bool Primitive(const btCollisionShape* s) {
  return s->getShapeType() == BOX_SHAPE_PROXYTYPE || s->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
}

// Collects the closest hit of a ray from two sources. Boxes and spheres are solved in
// needsCollision while Bullet walks the broadphase; other shapes come back through
// addSingleResult. Both end in Offer, which compares them on the shared m_closestHitFraction.
struct RayCallback : btCollisionWorld::RayResultCallback {
  btVector3 from, dir;
  float length = 0;
  uint32_t mask = 0;
  bool triggers = true;
  const Rigidbody* ignore = nullptr;
  // The closest hit so far, from either path.
  mutable Collider* hitCollider = nullptr;
  mutable btVector3 hitNormal, hitPoint;

  bool Accepts(const Collider* c) const { return c && (mask & (1u << ClampLayer(c->gameObject()->layer))); }
  void Offer(Collider* c, float t, const btVector3& n) const {
    float f = t / length;
    if (f > 1 || f >= m_closestHitFraction) return;
    // Bullet declares needsCollision const, yet the fraction has to shrink there, or its own tests
    // would go on reporting farther hits.
    const_cast<RayCallback*>(this)->m_closestHitFraction = f;
    hitCollider = c;
    hitNormal = n;
    hitPoint = from + dir * t;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    const PhysicsEntry* e = EntryOf(o);
    if (!e) return false;
    if (e->kind == EntryKind::Trigger && !triggers) return false;
    if (ignore && e->rigidbody == ignore) return false;
    // A body passes if the layer of at least one of its colliders is in the mask; Accepts then
    // checks the collider that was hit.
    uint32_t layers = e->kind == EntryKind::Body ? e->childLayers : 1u << e->layer;
    if (!(layers & mask)) return false;
    const btCollisionShape* shape = o->getCollisionShape();
    float t;
    btVector3 n;
    if (Primitive(shape)) {
      if (RayPrimitive(shape, o->getWorldTransform(), from, dir, t, n)) Offer(e->collider, t, n);
      return false;
    }
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      auto* compound = static_cast<const btCompoundShape*>(shape);
      for (int i = 0; i < compound->getNumChildShapes(); ++i)
        if (!Primitive(compound->getChildShape(i))) return true;  // Bullet's own test
      for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        Collider* c = e->ColliderAt(i);
        if (!Accepts(c)) continue;
        btTransform at = o->getWorldTransform() * compound->getChildTransform(i);
        if (RayPrimitive(compound->getChildShape(i), at, from, dir, t, n)) Offer(c, t, n);
      }
      return false;
    }
    return true;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const PhysicsEntry* e = EntryOf(r.m_collisionObject);
    Collider* c = e->collider;
    if (e->kind == EntryKind::Body) {
      // For a convex part of a compound, Bullet gives the child index in m_triangleIndex. A part
      // outside the mask returns the fraction unchanged, which leaves the ray open for what lies
      // behind it.
      c = e->ColliderAt(r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0);
      if (!Accepts(c)) return m_closestHitFraction;
    }
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    Offer(c, r.m_hitFraction * length, n);
    return m_closestHitFraction;
  }
};
}  // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                           QueryTriggers triggers, const Rigidbody* ignore) {
  hit = RaycastHit{};
  Vec3 dir = direction.Normalized();
  // Written as !(maxDistance >= 0) so that NaN is refused along with negative lengths.
  if (dir.Length() == 0 || !(maxDistance >= 0) || layerMask == 0) return false;
  SyncStructure();
  // Bullet works in floats: a "endless" ray is a long one.
  float length = std::min(maxDistance, 1e5f);
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  RayCallback cb;
  cb.from = from;
  cb.dir = ToBt(dir);
  cb.length = length;
  cb.mask = layerMask;
  cb.triggers = triggers == QueryTriggers::Collide;
  cb.ignore = ignore;
  impl_->world.rayTest(from, to, cb);
  // Offer does not set Bullet's m_collisionObject, which hasHit() tests, so the collider itself
  // says whether there was a hit.
  if (!cb.hitCollider) return false;
  hit.point = FromBt(cb.hitPoint);
  hit.normal = FromBt(cb.hitNormal).Normalized();
  hit.distance = cb.m_closestHitFraction * length;
  hit.collider = cb.hitCollider;
  hit.rigidbody = cb.hitCollider->attachedRigidbody();
  return true;
}

namespace {
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  SweepCallback(const btVector3& from, const btVector3& to) : ClosestConvexResultCallback(from, to) {}
  const PhysicsWorld* world = nullptr;
  const btCollisionObject* self = nullptr;
  int layer = 0;
  btVector3 direction;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    const PhysicsEntry* e = EntryOf(o);
    if (!e || o == self || e->kind == EntryKind::Trigger) return false;
    return world->LayersCollide(layer, e->layer);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Touching something while moving away from it does not stop the move.
    if (n.dot(direction) > -1e-4f) return m_closestHitFraction;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};
}  // namespace

bool PhysicsWorld::Sweep(const Collider& self, Vec3 from, Vec3 to, SweepHit& hit) {
  hit = SweepHit{};
  SyncStructure();
  ColliderSlot* s = self.slot();
  // Bullet's sweep takes convex shapes, and a path this short has no usable direction to
  // normalise.
  if (!s || !s->shape || !s->shape->isConvex() || (to - from).Length() < 1e-6f) return false;
  btVector3 a = ToBt(from), b = ToBt(to);
  SweepCallback cb(a, b);
  cb.world = this;
  cb.self = s->object.get();
  cb.layer = ClampLayer(self.gameObject()->layer);
  cb.direction = (b - a).normalized();
  // Both ends are placements of the shape's origin, not of the object's pivot, and the shape is
  // swept without rotation.
  btTransform ta(btQuaternion::getIdentity(), a), tb(btQuaternion::getIdentity(), b);
  impl_->world.convexSweepTest(static_cast<btConvexShape*>(s->shape.get()), ta, tb, cb);
  if (!cb.hasHit()) return false;
  // A share of the path: 0.25 on a path of 2 m means contact after 0.5 m.
  hit.fraction = cb.m_closestHitFraction;
  hit.point = FromBt(cb.m_hitPointWorld);
  hit.normal = FromBt(cb.m_hitNormalWorld).Normalized();
  const PhysicsEntry* e = EntryOf(cb.m_hitCollisionObject);
  hit.collider = e ? e->ColliderAt(0) : nullptr;
  return true;
}

}  // namespace racer
