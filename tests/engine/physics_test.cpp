// Physics: ray casts, triggers, layers, bodies at rest, time scale, the
// height field, the mesh collider and the character controller.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render.h"
#include "support/world.h"

namespace racer {
namespace {

// Hears every contact of its object, in order.
class ContactLog : public Component, public PhysicsListener {
  RACER_CLASS(ContactLog, Component)
  std::vector<std::string> events;
  // The event carries the other object's name, so the log of one object lists what touched it.
  void OnTriggerEnter(Collider& o) override { events.push_back("enter " + o.gameObject()->name); }
  // Stays are only counted: how many come depends on how long an overlap lasts, and lines for them
  // would spoil the exact comparison of the event lists.
  void OnTriggerStay(Collider& o) override { ++stays; }
  void OnTriggerExit(Collider& o) override { events.push_back("exit " + o.gameObject()->name); }
  void OnCollisionEnter(const Collision& c) override {
    events.push_back("hit " + c.gameObject()->name);
    // Each hit overwrites the speed, so after a bounce this holds the latest impact, not the
    // first.
    lastSpeed = c.relativeVelocity.Length();
  }
  void OnCollisionExit(const Collision& c) override { events.push_back("leave " + c.gameObject()->name); }
  int stays = 0;
  float lastSpeed = 0;
};
RACER_REGISTER(ContactLog)

class PhysicsTest : public World {
 protected:
  // A frame is as long as a physics step. The time scale test shows the step: 2 s at a tenth of
  // the speed is 0.2 s and counts 10 steps.
  void SetUp() override {
    World::SetUp();
    dt = 0.02;
  }
  // A collider without a Rigidbody, so it stands still unless code moves it. The size is the full
  // edge: a box at z 10 that is 2 deep begins at z 9.
  GameObject* Box(const std::string& name, Vec3 pos, Vec3 size, int layer = 0) {
    GameObject* g = engine().CreateObject(name);
    g->layer = layer;
    g->transform()->SetPosition(pos);
    g->AddComponent<BoxCollider>()->size = size;
    return g;
  }
  // A Box of 1 m with a Rigidbody. Lying flat on ground whose top is at 0, its centre is at y 0.5,
  // the height several tests expect.
  GameObject* Crate(const std::string& name, Vec3 pos, float mass = 10, int layer = 0) {
    GameObject* g = Box(name, pos, {1, 1, 1}, layer);
    g->AddComponent<Rigidbody>()->mass = mass;
    return g;
  }
  // Adding 0.5 before the cast rounds to the nearest frame, so a quotient that comes out just
  // under a whole number does not lose one: 0.02 gives 1 frame, 2 gives 100.
  void Seconds(double s) { RunFrames(static_cast<int>(s / 0.02 + 0.5)); }
};

// The ray starts at the origin and runs along z. The wall's near face is at 10 - 1 = 9, the pad's
// at 5 - 0.1 = 4.9, so the distance alone tells which one was hit.
TEST_F(PhysicsTest, RaysHonourLengthLayerMaskAndTriggers) {
  Box("Wall", {0, 0, 10}, {4, 4, 2}, 8);
  GameObject* pad = Box("Pad", {0, 0, 5}, {4, 4, 0.2f}, 9);
  pad->GetComponent<BoxCollider>()->isTrigger = true;
  struct Case {
    float length;
    uint32_t mask;
    QueryTriggers triggers;
    const char* hit;  // null: no hit
    float distance;
  } cases[] = {
      {5, Physics::kAllLayers, QueryTriggers::Ignore, nullptr, 0},       // too short for the wall
      {20, Physics::kAllLayers, QueryTriggers::Ignore, "Wall", 9},
      {Physics::kInfinity, 1u << 8, QueryTriggers::Ignore, "Wall", 9},
      {20, 1u << 3, QueryTriggers::Ignore, nullptr, 0},                  // wall's layer not in the mask
      {20, Physics::kAllLayers, QueryTriggers::Collide, "Pad", 4.9f},    // a trigger in front
      {20, 1u << 8, QueryTriggers::Collide, "Wall", 9},                  // the pad's layer masked out
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    bool got = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, c.length, c.mask, c.triggers);
    SCOPED_TRACE(std::string(c.hit ? c.hit : "none") + " within " + std::to_string(c.length));
    // Fatal on a mismatch, because the lines below read the hit and it is only filled in by a ray
    // that found something.
    ASSERT_EQ(got, c.hit != nullptr);
    if (!c.hit) continue;
    EXPECT_EQ(hit.gameObject()->name, c.hit);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3);
    // From the origin along z the point's z equals the distance. The normal looks back at the ray,
    // hence -1.
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3);
    EXPECT_NEAR(hit.normal.z, -1, 1e-4);
  }
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit, 100));           // no direction
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, -1));            // negative length
  // NaN compares false with every number, so a check like "length < 0" would let it through; it
  // needs its own case.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, std::nanf("")));
  // The default mask leaves out the "Ignore Raycast" layer.
  engine().Find("Wall")->layer = Layers::kIgnoreRaycast;
  // No frame runs between the layer change and the ray, so the physics world is brought up to date
  // by hand.
  Physics::SyncTransforms();
  // The pad is a trigger and ignored here, which leaves the wall as the only thing this ray could
  // hit.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Physics::kDefaultRaycastLayers, QueryTriggers::Ignore));
}

// Heights from the top down: the roof's centre is at 1 + 1 = 2 and its top at 2.25; the car's
// centre is at 1 and its top at 1.5.
TEST_F(PhysicsTest, RayNamesTheChildColliderOfABodyAndFollowsMovedObjects) {
  GameObject* car = Crate("Car", {0, 1, 0}, 100);
  GameObject* roof = engine().CreateObject("Roof", false, car->transform());
  roof->transform()->SetLocalPosition({0, 1, 0});
  // The roof has a collider but no Rigidbody, so it belongs to the car's body: the hit names the
  // roof as object and the car's Rigidbody as body.
  roof->AddComponent<BoxCollider>()->size = {1, 0.5f, 1};
  roof->layer = 5;
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 20));
  EXPECT_EQ(hit.gameObject(), roof);
  EXPECT_EQ(hit.rigidbody.get(), car->GetComponent<Rigidbody>());
  EXPECT_NEAR(hit.point.y, 2.25f, 1e-3);
  // The mask holds every layer but 5, so the ray passes the roof and ends on the car under it.
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 20, ~(1u << 5)));  // past the roof's layer
  EXPECT_EQ(hit.gameObject(), car);
  EXPECT_NEAR(hit.point.y, 1.5f, 1e-3);
  // A static collider moved by code is found where it now is.
  GameObject* post = Box("Post", {5, 0, 0}, {1, 1, 1});
  post->transform()->SetPosition({-5, 0, 0});
  Physics::SyncTransforms();
  // Both places are asked: a ray at the new one alone would not notice a collider left behind at
  // the old one.
  EXPECT_FALSE(Physics::Raycast({5, 10, 0}, {0, -1, 0}, 20));
  EXPECT_TRUE(Physics::Raycast({-5, 10, 0}, {0, -1, 0}, 20));
}

// The pad reaches from -1 to 1 and the mover is half a metre to each side, so they overlap while x
// is between -1.5 and 1.5. At half a metre per frame that is several frames, enough for stays.
TEST_F(PhysicsTest, TriggerHearsEnterStayAndExitOfABodyAndOfACharacter) {
  GameObject* pad = Box("Pad", {0, 0, 0}, {2, 2, 2});
  pad->GetComponent<BoxCollider>()->isTrigger = true;
  auto* padLog = pad->AddComponent<ContactLog>();
  GameObject* mover = Crate("Mover", {-5, 0, 0});
  // Kinematic, so gravity does not pull it off the line along which the loop places it.
  mover->GetComponent<Rigidbody>()->isKinematic = true;
  auto* moverLog = mover->AddComponent<ContactLog>();
  for (float x = -5; x <= 5.01f; x += 0.5f) {
    mover->transform()->SetPosition({x, 0, 0});
    // One frame after each placement, so that physics sees the overlap begin, last and end instead
    // of one jump across the pad.
    Seconds(0.02);
  }
  EXPECT_EQ(padLog->events, (std::vector<std::string>{"enter Mover", "exit Mover"}));
  EXPECT_EQ(moverLog->events, (std::vector<std::string>{"enter Pad", "exit Pad"}));
  EXPECT_GT(padLog->stays, 0);

  // Cleared so that the comparison below sees the walker's events alone.
  padLog->events.clear();
  GameObject* walker = engine().CreateObject("Walker");
  walker->transform()->SetPosition({-4, -1, 0});
  auto* cc = walker->AddComponent<CharacterController>();
  // 20 moves of 0.4 m go from x -4 to 4. The exit on the far side also shows that a trigger does
  // not block the character.
  for (int i = 0; i < 20; ++i) {
    cc->Move({0.4f, 0, 0});
    Seconds(0.02);
  }
  EXPECT_EQ(padLog->events, (std::vector<std::string>{"enter Walker", "exit Walker"}));
}

TEST_F(PhysicsTest, LayersThatDoNotCollidePassThrough) {
  Box("Ground", {0, -0.5f, 0}, {20, 1, 20}, 10);
  GameObject* kept = Crate("Kept", {-2, 2, 0}, 10, 0);
  GameObject* ghost = Crate("Ghost", {2, 2, 0}, 10, 11);
  // Set as (11, 10) and read back as (10, 11): the order of the pair does not matter, and the pair
  // 0 and 10 still collides.
  Physics::IgnoreLayerCollision(11, 10);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(10, 11));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 10));
  // Free fall over 2 s is about 19.6 m, so the ghost ends near y -17.6, far under the -5 asked
  // for, while the other crate stops after 1.5 m.
  Seconds(2);
  EXPECT_NEAR(kept->transform()->position().y, 0.5f, 0.05f);
  EXPECT_LT(ghost->transform()->position().y, -5);
  // Out-of-range layers are refused with a line, and change nothing.
  Physics::IgnoreLayerCollision(40, 1);
  EXPECT_TRUE(Logged("no layer 40", true));
}

TEST_F(PhysicsTest, BodyFallingOntoABoxComesToRestAndSleeps) {
  GameObject* ground = Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
  auto* groundLog = ground->AddComponent<ContactLog>();
  GameObject* crate = Crate("Crate", {0.3f, 5, 0});
  // Tilted, so it lands on a corner and has to topple onto a face; a centre at y 0.5 afterwards
  // means that it lies flat.
  crate->transform()->SetLocalEulerAngles({10, 20, 30});
  auto* rb = crate->GetComponent<Rigidbody>();
  Seconds(1);
  // Fatal when empty, since front() and back() of an empty vector are undefined.
  ASSERT_FALSE(groundLog->events.empty());
  EXPECT_EQ(groundLog->events.front(), "hit Crate");
  EXPECT_GT(groundLog->lastSpeed, 5);  // it landed at about 9 m/s
  Seconds(5);
  EXPECT_EQ(groundLog->events.back(), "hit Crate");  // bounces end touching
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.02f);
  EXPECT_LT(rb->velocity().Length(), 0.01f);
  EXPECT_TRUE(rb->IsSleeping());
  // A push wakes it and moves it.
  rb->AddForce({0, 0, 2000});
  // A force acts for one step: 2000 N on 10 kg over 0.02 s gives 4 m/s. Friction takes some of it
  // in the steps after, so only 0.5 is asked for.
  Seconds(0.1);
  EXPECT_FALSE(rb->IsSleeping());
  EXPECT_GT(rb->velocity().z, 0.5f);
}

// The frozen second must add no steps, so the same starting count serves for the slowed part as
// well.
TEST_F(PhysicsTest, TimeScaleZeroFreezesAndATenthRunsATenthOfTheSteps) {
  GameObject* crate = Crate("Crate", {0, 100, 0});
  auto* rb = crate->GetComponent<Rigidbody>();
  uint64_t before = PhysicsWorld::Get().stepCount();
  engine().time().timeScale = 0;
  Seconds(1);
  EXPECT_EQ(PhysicsWorld::Get().stepCount(), before);
  // Compared exactly: without a step nothing may write the position, not even a rounded copy of
  // it.
  EXPECT_EQ(crate->transform()->position().y, 100);
  engine().time().timeScale = 0.1f;
  Seconds(2);
  // 2 s at a tenth is 0.2 s, or 10 steps of 0.02 s. One more or less is allowed for time left over
  // between frames.
  EXPECT_NEAR(static_cast<double>(PhysicsWorld::Get().stepCount() - before), 10, 1);
  // The tolerance is a little over what one step adds, 9.81 * 0.02 = 0.196 m/s, to match the step
  // allowed above.
  EXPECT_NEAR(rb->velocity().y, -9.81f * 0.2f, 0.25f);  // 0.2 s of falling
}

TEST_F(PhysicsTest, TeleportKeepsVelocityAndForcesAct) {
  GameObject* crate = Crate("Crate", {0, 0, 0}, 2);
  auto* rb = crate->GetComponent<Rigidbody>();
  rb->useGravity = false;
  rb->SetVelocity({1, 0, 0});
  Seconds(1);
  EXPECT_NEAR(crate->transform()->position().x, 1, 0.03f);
  crate->transform()->SetPosition({50, 0, 0});
  Seconds(1);
  // 50 m from the teleport and 1 m from another second at the unchanged 1 m/s. The tolerance
  // covers one step of 0.02 m.
  EXPECT_NEAR(crate->transform()->position().x, 51, 0.03f);
  // 4 N on 2 kg for a second: 2 m/s more.
  for (int i = 0; i < 50; ++i) {
    // The force is spent after one step and must be added again each frame: 4 / 2 * 0.02 = 0.04
    // m/s a time, 2 m/s after 50, on top of the 1 it had.
    rb->AddForce({4, 0, 0});
    Seconds(0.02);
  }
  EXPECT_NEAR(rb->velocity().x, 3, 0.05f);
  // VelocityChange leaves the mass out, so 3 means 3 m/s on this 2 kg crate, and it can be read
  // back before any step.
  rb->AddForce({0, 0, 3}, ForceMode::VelocityChange);
  EXPECT_NEAR(rb->velocity().z, 3, 1e-4);
  // An off-centre push also turns it.
  rb->AddForceAtPosition({0, 0, 10}, crate->transform()->position() + Vec3{1, 0, 0}, ForceMode::Impulse);
  // A push along z with an arm along x turns the crate about y. Only the size of the spin is
  // checked, not its direction.
  EXPECT_GT(std::fabs(rb->angularVelocity().y), 0.1f);
}

// A car stands on its spawn point and the drive moves the spawn: the body
// must be pushed and asked about where it stands now, not where the last
// step left it (a wheel's force 100 m from the old centre flipped the car).
TEST_F(PhysicsTest, ABodyMovedByCodeIsPushedAndAskedWhereItNowStands) {
  struct Case {
    const char* what;
    bool byParent;
    Vec3 to;
  } cases[] = {{"moved by its parent", true, {100, 0, 50}}, {"moved itself", false, {-100, 0, -50}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* spawn = engine().CreateObject(std::string("Spawn ") + c.what);
    GameObject* crate = Crate(std::string("Crate ") + c.what, {0, 0, 0});
    crate->transform()->SetParent(spawn->transform());
    auto* rb = crate->GetComponent<Rigidbody>();
    rb->useGravity = false;
    // These steps settle the body at the origin first, so there is an old place that a stale
    // answer could come from.
    Seconds(0.1);
    Transform* moved = c.byParent ? spawn->transform() : crate->transform();
    moved->SetPosition(c.to);
    moved->SetLocalEulerAngles({0, 90, 0});
    const Vec3 centre = crate->transform()->position();
    // Asked straight after the move, with no frame and no SyncTransforms between.
    EXPECT_LT((rb->worldCenterOfMass() - centre).Length(), 1e-3f);
    // The jump must not count as motion. A point 1 m off the centre is used because it would show
    // spin as well as drift.
    EXPECT_LT(rb->GetPointVelocity(centre + Vec3{1, 0, 0}).Length(), 1e-3f);
    // Through its centre: it rises without turning.
    rb->AddForceAtPosition({0, 100, 0}, centre, ForceMode::Impulse);
    EXPECT_LT(rb->angularVelocity().Length(), 1e-3f);
    // 100 N s on 10 kg is 10 m/s, and 0.1 s of that lifts the crate by the 1 m checked below.
    EXPECT_NEAR(rb->velocity().y, 10, 1e-3f);
    Seconds(0.1);
    // Still at the target after the steps: the simulation did not carry the crate back to its old
    // place.
    EXPECT_NEAR(crate->transform()->position().x, c.to.x, 1e-3f);
    EXPECT_NEAR(crate->transform()->position().y, 1, 0.05f);
  }
}

TEST_F(PhysicsTest, HeightFieldIsWhereItsSamplesSay) {
  // 3 x 3 samples over 20 x 20 m rising along z: 0, 2, 4 m.
  GameObject* ground = engine().CreateObject("Ground");
  // The object's position is the grid's low corner, so the field covers -10 to 10 in x and z, and
  // 1 m is added to each height.
  ground->transform()->SetPosition({-10, 1, -10});
  auto* hf = ground->AddComponent<HeightFieldCollider>();
  // The samples come row by row: the first three share the lowest z, the next three lie 10 m
  // further on.
  ASSERT_TRUE(hf->SetHeights(3, 3, {0, 0, 0, 2, 2, 2, 4, 4, 4}, {20, 20}));
  // HeightAt works in the field's own coordinates: z 15 is halfway between the rows of 2 and 4,
  // which gives 3 without the object's 1 m.
  EXPECT_NEAR(hf->HeightAt(10, 15), 3, 1e-5);
  // World heights, for example z 5: 15 m into the field, height 3, plus 1 gives 4. At z 9.5 it is
  // 3.9 + 1 = 4.9.
  struct Case { float x, z, y; } cases[] = {{0, -10, 1}, {0, 0, 3}, {5, 5, 4}, {-9, 9.5f, 4.9f}};
  for (const Case& c : cases) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({c.x, 50, c.z}, {0, -1, 0}, hit, 100)) << c.x << "," << c.z;
    EXPECT_NEAR(hit.point.y, c.y, 1e-3) << c.x << "," << c.z;
    EXPECT_EQ(hit.gameObject(), ground);
  }
  EXPECT_FALSE(Physics::Raycast({30, 50, 0}, {0, -1, 0}, 100));  // off the grid
  // Two values for nine samples are refused and the earlier heights stay: the crate dropped next
  // still lands on them.
  EXPECT_FALSE(hf->SetHeights(3, 3, {0, 1}, {20, 20}));
  EXPECT_TRUE(Logged("at least 2 x 2 samples", true));
  GameObject* crate = Crate("Crate", {0, 6, -5}, 5);
  Seconds(3);
  RaycastHit below;
  crate->layer = 7;  // out of the way of the next ray
  Physics::SyncTransforms();
  // The ray starts at the centre of the crate, so the crate's own layer is masked out.
  ASSERT_TRUE(Physics::Raycast(crate->transform()->position(), {0, -1, 0}, below, 10, ~(1u << 7)));
  EXPECT_EQ(below.gameObject(), ground);
  // The slope rises 2 m in 10, so straight down from the centre of a crate lying flat on it is
  // about 0.51 m.
  EXPECT_NEAR(below.distance, 0.5f, 0.1f);  // resting on the slope, not in it
}

TEST_F(PhysicsTest, MeshColliderHoldsABodyAndTakesTheMeshOfItsFilter) {
  GameObject* ground = engine().CreateObject("Ground");
  ground->transform()->SetLocalScale({3, 1, 3});
  // The collider is given no mesh of its own; it has to find this one on the same object.
  ground->AddComponent<MeshFilter>()->sharedMesh = Mesh::Find("Plane");
  ground->AddComponent<MeshCollider>();
  // At 12 the crate is outside the unscaled plane, which ends at 5, so it is only held up if the
  // collider takes the scale.
  GameObject* crate = Crate("Crate", {12, 3, -12});  // within the 30 x 30 m of the scaled plane
  Seconds(3);
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.03f);
  EXPECT_TRUE(Physics::Raycast({-14, 1, 14}, {0, -1, 0}, 2));
  EXPECT_FALSE(Physics::Raycast({-16, 1, 0}, {0, -1, 0}, 2));
}

// A character's position is at its feet, so it reads y 0 on this ground, where a crate reads 0.5.
TEST_F(PhysicsTest, CharacterWalksClimbsStepsAndStopsAtWalls) {
  Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
  Box("Kerb", {0, 0.1f, 3}, {10, 0.2f, 2});   // 0.2 m high: walked over
  Box("Wall", {0, 1, 8}, {10, 2, 1});         // 2 m high: stops
  GameObject* walker = engine().CreateObject("Walker");
  auto* cc = walker->AddComponent<CharacterController>();
  for (int i = 0; i < 10; ++i) cc->Move({0, -0.1f, 0});
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(walker->transform()->position().y, 0, 0.02f);
  // The moves ask for 10 m forward, more than the 7 there are before the wall. The step down of
  // 0.2 m each time brings the walker back to the ground behind the kerb.
  for (int i = 0; i < 100; ++i) {
    cc->Move({0, 0, 0.1f});
    cc->Move({0, -0.2f, 0});
  }
  // On the kerb at first, then stopped by the wall (radius 0.5 before its face at 7.5).
  EXPECT_NEAR(walker->transform()->position().z, 7, 0.03f);
  EXPECT_NEAR(walker->transform()->position().y, 0, 0.03f);
  // The flags are those of the latest Move, which went down.
  EXPECT_TRUE(cc->collisionFlags() & kCollidedBelow);
  // The wall takes the part along z and leaves the 0.1 m along x.
  int flags = cc->Move({0.1f, 0, 0.1f});  // slides along the wall
  EXPECT_TRUE(flags & kCollidedSides);
  EXPECT_NEAR(walker->transform()->position().x, 0.1f, 0.01f);
}

TEST_F(PhysicsTest, DestroyingObjectsInContactIsSafe) {
  Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
  GameObject* a = Crate("A", {0, 0.5f, 0});
  GameObject* child = engine().CreateObject("Child", false, a->transform());
  child->AddComponent<BoxCollider>()->isTrigger = true;
  Seconds(0.5);
  // The body goes while it touches the ground and while the child's trigger still belongs to it.
  engine().Destroy(a->GetComponent<Rigidbody>());
  Seconds(0.1);
  EXPECT_NEAR(a->transform()->position().y, 0.5f, 0.05f);  // its collider is static now
  engine().DestroyImmediate(a);
  Seconds(0.1);
  // The ray ends at y 0.5: it would meet the crate's top at 1 but does not reach the ground at 0,
  // so a hit could only come from a leftover.
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 4.5f));
}

}  // namespace
}  // namespace racer
