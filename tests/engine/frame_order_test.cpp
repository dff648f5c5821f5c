// The order of a frame's steps and the systems and facilities that plug into
// them: every guarantee docs/engine.md ("Frame order") states has a test here.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui.h"
#include "support/world.h"

namespace racer {
namespace {

std::vector<std::string> g_trace;

// Notes each of its frame steps in the trace.
class Stepper : public Component {
  RACER_CLASS(Stepper, Component)
  void FixedUpdate() override { g_trace.push_back("FixedUpdate"); }
  void Update() override { g_trace.push_back("Update"); }
  void LateUpdate() override { g_trace.push_back("LateUpdate"); }
  void OnGUI() override { g_trace.push_back("OnGUI"); }
};
RACER_REGISTER(Stepper)

class FrameOrderTest : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    g_trace.clear();
  }
  int Trace(FrameStep step, const std::string& name) {
    return engine().AddSystem(step, name, [name] { g_trace.push_back(name); });
  }
  // Position of the first entry named `name` in the trace, -1 when absent.
  static int At(const std::string& name) {
    for (size_t i = 0; i < g_trace.size(); ++i)
      if (g_trace[i] == name) return static_cast<int>(i);
    return -1;
  }
  static int Count(const std::string& name) { return static_cast<int>(std::count(g_trace.begin(), g_trace.end(), name)); }
  void OneFrame(double seconds) {
    clock().Advance(seconds);
    engine().Frame(seconds);
  }
};

TEST_F(FrameOrderTest, FixedStepsRunComponentsThenFixedSystemsBeforeUpdate) {
  engine().CreateObject("S")->AddComponent<Stepper>();
  OneFrame(0.01);  // starts it; no whole step yet
  bool sawFixedStep = false;
  float stepLength = 0;
  engine().AddSystem(FrameStep::Fixed, "physics", [&] {
    g_trace.push_back("physics");
    sawFixedStep = engine().time().inFixedStep;
    stepLength = engine().time().fixedDeltaTime;
  });
  g_trace.clear();
  OneFrame(0.03);  // 0.04 s of game time: two whole 0.02 s steps
  EXPECT_EQ(g_trace, (std::vector<std::string>{"FixedUpdate", "physics", "FixedUpdate", "physics", "Update",
                                               "LateUpdate", "OnGUI"}));
  EXPECT_TRUE(sawFixedStep);
  EXPECT_FLOAT_EQ(stepLength, 0.02f);
  EXPECT_FALSE(engine().time().inFixedStep);

  engine().time().timeScale = 0;
  g_trace.clear();
  OneFrame(0.1);
  EXPECT_EQ(Count("physics"), 0);
  EXPECT_EQ(Count("FixedUpdate"), 0);
  EXPECT_EQ(Count("Update"), 1);
}

TEST_F(FrameOrderTest, AnimationAfterUpdateSequencesAndTweensBeforeLateUpdate) {
  GameObject* go = engine().CreateObject("S");
  go->AddComponent<Stepper>();
  RunFrames(1);
  Trace(FrameStep::Update, "update system");
  Trace(FrameStep::Sequences, "sequence system");
  // A tween moves the object; the animation system must see this frame's move.
  Tweens::LocalMoveY(go->transform(), 10, 1)->SetEase(Ease::Linear);
  float seenY = -1;
  engine().AddSystem(FrameStep::Animation, "animation", [&] {
    g_trace.push_back("animation");
    seenY = go->transform()->localPosition().y;
  });
  g_trace.clear();
  RunFrames(1);
  EXPECT_LT(At("Update"), At("update system"));
  EXPECT_LT(At("update system"), At("sequence system"));
  EXPECT_LT(At("sequence system"), At("animation"));
  EXPECT_LT(At("animation"), At("LateUpdate"));
  EXPECT_GT(seenY, 0);
}

TEST_F(FrameOrderTest, ParticlesAfterLateUpdateTransformsBeforeDrawing) {
  engine().CreateObject("S")->AddComponent<Stepper>();
  RunFrames(1);
  Trace(FrameStep::Draw, "render hook");
  Trace(FrameStep::Transforms, "transforms");
  Trace(FrameStep::Particles, "particles");
  Trace(FrameStep::LateUpdate, "late system");
  Trace(FrameStep::Input, "input system");
  g_trace.clear();
  RunFrames(1);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"input system", "FixedUpdate", "Update", "LateUpdate", "late system",
                                               "particles", "transforms", "OnGUI", "render hook"}));
}

TEST_F(FrameOrderTest, SystemsRunInRegistrationOrderWithinAStep) {
  Trace(FrameStep::Particles, "first");
  Trace(FrameStep::Particles, "second");
  Trace(FrameStep::Particles, "third");
  RunFrames(2);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"first", "second", "third", "first", "second", "third"}));
}

TEST_F(FrameOrderTest, SystemAddedMidFrameRunsInItsStepWhenThatIsStillToCome) {
  bool added = false;
  engine().AddSystem(FrameStep::Update, "adder", [&] {
    if (added) return;
    added = true;
    Trace(FrameStep::Update, "same step");     // after the adder, in this pass
    Trace(FrameStep::Animation, "later step");  // still to come this frame
    Trace(FrameStep::Input, "earlier step");    // from the next frame on
  });
  RunFrames(1);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"same step", "later step"}));
  g_trace.clear();
  RunFrames(1);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"earlier step", "same step", "later step"}));
}

TEST_F(FrameOrderTest, RemovedSystemsStopAtOnceEvenWithinTheFrame) {
  int later = Trace(FrameStep::Particles, "later");
  int self = 0;
  self = engine().AddSystem(FrameStep::Update, "once", [&] {
    g_trace.push_back("once");
    engine().RemoveSystem(self);   // itself, while running
    engine().RemoveSystem(later);  // one further on in this frame
  });
  int gone = Trace(FrameStep::Draw, "gone");
  engine().RemoveSystem(gone);
  engine().RemoveSystem(gone);  // twice is harmless
  engine().RemoveSystem(12345);  // unknown too
  RunFrames(3);
  EXPECT_EQ(g_trace, std::vector<std::string>{"once"});
}

TEST_F(FrameOrderTest, FailingSystemLogsItsNameAndTheFrameGoesOn) {
  engine().AddSystem(FrameStep::Animation, "broken rig", [] { throw GameError("no bones"); });
  Trace(FrameStep::Animation, "next");
  RunFrames(2);
  EXPECT_TRUE(Logged("broken rig: no bones", true));
  EXPECT_EQ(Count("next"), 2);
}

// ---- which steps a class takes part in ----

class LateOnly : public Component {
  RACER_CLASS(LateOnly, Component)
  void LateUpdate() override { g_trace.push_back("LateOnly.LateUpdate"); }
};
RACER_REGISTER(LateOnly)

// Update comes from its base, LateUpdate from itself.
class InheritsUpdate : public Stepper {
  RACER_CLASS(InheritsUpdate, Stepper)
  void LateUpdate() override { g_trace.push_back("InheritsUpdate.LateUpdate"); }
};
RACER_REGISTER(InheritsUpdate)

// A step declared out of the engine's sight still runs.
class PrivateUpdate : public Component {
  RACER_CLASS(PrivateUpdate, Component)
 private:
  void Update() override { g_trace.push_back("PrivateUpdate.Update"); }
};
RACER_REGISTER(PrivateUpdate)

TEST_F(FrameOrderTest, ClassesTakePartInTheStepsTheyOrTheirBasesOverride) {
  EXPECT_EQ(LateOnly::StaticClass().steps, kLateUpdateStep);
  EXPECT_EQ(InheritsUpdate::StaticClass().steps, kAllComponentSteps);
  EXPECT_EQ(PrivateUpdate::StaticClass().steps & kUpdateStep, kUpdateStep);
  EXPECT_EQ(Transform::StaticClass().steps & kUpdateStep, kUpdateStep);  // not built from a table: all

  engine().CreateObject("L")->AddComponent<LateOnly>();
  engine().CreateObject("I")->AddComponent<InheritsUpdate>();
  engine().CreateObject("P")->AddComponent<PrivateUpdate>();
  RunFrames(1);
  EXPECT_EQ(Count("LateOnly.LateUpdate"), 1);
  EXPECT_EQ(Count("Update"), 1);  // InheritsUpdate through Stepper
  EXPECT_EQ(Count("InheritsUpdate.LateUpdate"), 1);
  EXPECT_EQ(Count("PrivateUpdate.Update"), 1);
}

TEST_F(FrameOrderTest, RemovedBehavioursLeaveEveryStepTheyWereIn) {
  std::vector<GameObject*> objects;
  for (int i = 0; i < 4; ++i) {
    objects.push_back(engine().CreateObject("S" + std::to_string(i)));
    objects.back()->AddComponent<Stepper>();
  }
  RunFrames(1);
  engine().Destroy(objects[1]);
  engine().DestroyImmediate(objects[2]->GetComponent<Stepper>());
  RunFrames(1);  // the destroy lands at this frame's end
  g_trace.clear();
  RunFrames(1);
  EXPECT_EQ(Count("Update"), 2);
  EXPECT_EQ(Count("LateUpdate"), 2);
  EXPECT_EQ(Count("OnGUI"), 2);
  // The lists stay in step after the sweep: a new one joins at the end.
  engine().CreateObject("S4")->AddComponent<Stepper>();
  engine().Destroy(objects[0]);
  RunFrames(2);
  g_trace.clear();
  RunFrames(1);
  EXPECT_EQ(Count("Update"), 2);
}

// ---- facilities ----

struct Registry {
  explicit Registry(Engine& e) : engine(e) { g_trace.push_back("registry made"); }
  ~Registry() { g_trace.push_back("registry ends with " + std::to_string(members.size()) + " members"); }
  Engine& engine;
  std::vector<Component*> members;
};

// Made after the registry and using it: it must end first.
struct Watcher {
  explicit Watcher(Engine& e) : registry(e.Facility<Registry>()) {}
  ~Watcher() { g_trace.push_back("watcher ends"); }
  Registry& registry;
};

class Member : public Component {
  RACER_CLASS(Member, Component)
  void Awake() override { gameObject()->engine().Facility<Registry>().members.push_back(this); }
  void OnDestroy() override {
    auto* r = gameObject()->engine().FindFacility<Registry>();
    ASSERT_NE(r, nullptr);
    std::erase(r->members, this);
    g_trace.push_back("member leaves");
  }
};
RACER_REGISTER(Member)

TEST_F(FrameOrderTest, FacilityIsOnePerTypeMadeOnFirstUse) {
  EXPECT_EQ(engine().FindFacility<Registry>(), nullptr);
  Registry& a = engine().Facility<Registry>();
  EXPECT_EQ(&a.engine, &engine());
  EXPECT_EQ(&engine().Facility<Registry>(), &a);
  EXPECT_EQ(engine().FindFacility<Registry>(), &a);
  EXPECT_EQ(Count("registry made"), 1);
}

TEST_F(FrameOrderTest, FacilitiesEndAfterEveryObjectLastMadeFirst) {
  GameObject* root = engine().CreateObject("Root");
  root->AddComponent<Member>();
  engine().CreateObject("Child", false, root->transform())->AddComponent<Member>();
  engine().Facility<Watcher>();  // makes the registry first
  RunFrames(1);
  g_trace.clear();
  Shutdown();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"member leaves", "member leaves", "watcher ends",
                                               "registry ends with 0 members"}));
}

}  // namespace
}  // namespace racer
