// Objects, scenes, lifecycle and time: the mechanisms everything relies on.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "support/world.h"

namespace racer {
namespace {

// Records its lifecycle steps in order.
class Probe : public Component {
  RACER_CLASS(Probe, Component)
  std::vector<std::string>* log = nullptr;
  // Counted with or without a log, so tests that need only numbers leave log null.
  int starts = 0, updates = 0, fixed = 0;
  // Optional body for Update. Tests use it to act from inside a frame: to create an object there,
  // or to throw.
  std::function<void()> onUpdate;
  // An entry reads "object name:step", such as "Kid:Awake". The log is borrowed, so its vector has
  // to outlive the probe or a Shutdown: OnDisable and OnDestroy still write through the pointer
  // during teardown.
  void Note(const char* s) {
    if (log) log->push_back(gameObject()->name + ":" + s);
  }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { ++starts; Note("Start"); }
  void Update() override {
    // Counted before onUpdate runs, so an update that throws is counted too;
    // FailingFrameStepEndsOnlyItself relies on that.
    ++updates;
    if (onUpdate) onUpdate();
  }
  void FixedUpdate() override { ++fixed; }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
};
RACER_REGISTER(Probe)

class Pinger : public Component {
  RACER_CLASS(Pinger, Component)
  std::string got;
  void onPing(const std::string& a) { got = a; }
};
// The string is the name a host message has to carry to reach the method.
RACER_REGISTER(Pinger, c.Message("onPing", &Pinger::onPing))

using EngineTest = World;

TEST_F(EngineTest, RefReadsNullOnceTargetIsDestroyed) {
  GameObject* go = engine().CreateObject("Target");
  auto* p = go->AddComponent<Probe>();
  // One Ref to the component and one to its object: destroying the object alone has to clear both.
  Ref<Probe> ref(p);
  Ref<GameObject> goRef(go);
  engine().Destroy(go);
  EXPECT_TRUE(ref);  // deferred: still there until the frame ends
  RunFrames(1);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(goRef == nullptr);
  // The arrow checks the target first, so the increment is not reached.
  EXPECT_THROW(ref->starts++, GameError);
}

TEST_F(EngineTest, DestroyImmediateAndChildren) {
  GameObject* parent = engine().CreateObject("Parent");
  GameObject* child = engine().CreateObject("Child", false, parent->transform());
  // Held as a Ref because the child goes with its parent, and a raw pointer could not tell.
  Ref<GameObject> c(child);
  // No frame runs between this call and the checks, unlike Destroy, which waits for the frame's
  // end.
  engine().DestroyImmediate(parent);
  EXPECT_FALSE(c);
  EXPECT_EQ(engine().Find("Child"), nullptr);
}

TEST_F(EngineTest, StartRunsOnceBeforeFirstFrameAlsoForObjectsMadeMidFrame) {
  std::vector<std::string> log;
  auto* a = engine().CreateObject("A")->AddComponent<Probe>();
  a->log = &log;
  Probe* b = nullptr;
  // Captures locals by reference, so it must not run once the test body has ended; the Shutdown at
  // the end sees to that.
  a->onUpdate = [&] {
    // Only the first update makes B; without the check each later frame would make another.
    if (!b) {
      b = engine().CreateObject("B")->AddComponent<Probe>();
      b->log = &log;
    }
  };
  EXPECT_EQ(a->starts, 0);
  RunFrames(1);
  EXPECT_EQ(a->starts, 1);
  EXPECT_EQ(a->updates, 1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->starts, 0);  // made during the frame: starts before its first frame
  EXPECT_EQ(b->updates, 0);
  RunFrames(2);
  EXPECT_EQ(a->starts, 1);
  EXPECT_EQ(b->starts, 1);
  // B starts ahead of the first of these two frames and is updated in both.
  EXPECT_EQ(b->updates, 2);
  Shutdown();  // before `log` goes
}

TEST_F(EngineTest, ActivationDrivesEnableDisableAndDeferredAwake) {
  std::vector<std::string> log;
  GameObject* root = engine().CreateObject("Root");
  // Switched off before Kid exists, so Kid is active by its own flag but never yet active in the
  // hierarchy.
  root->SetActive(false);
  GameObject* kid = engine().CreateObject("Kid", false, root->transform());
  auto* p = kid->AddComponent<Probe>();
  // Set while Awake is still held back, so the log catches the lifecycle from its first step.
  p->log = &log;
  EXPECT_TRUE(log.empty());  // inactive: no Awake yet
  EXPECT_FALSE(kid->activeInHierarchy());
  EXPECT_TRUE(kid->activeSelf());
  root->SetActive(true);
  // The exact match also shows that Start is not part of activation: no frame has run, so it is
  // still due.
  EXPECT_EQ(log, (std::vector<std::string>{"Kid:Awake", "Kid:OnEnable"}));
  root->SetActive(false);
  engine().DestroyImmediate(root);
  EXPECT_EQ(log.back(), "Kid:OnDestroy");
  EXPECT_EQ(log[log.size() - 2], "Kid:OnDisable");
}

TEST_F(EngineTest, SceneLoadTakesEffectNextFrameAndKeepsSurvivors) {
  int loaded = 0;
  // Name, build index, then the function that fills the scene. LoadScene takes either of the first
  // two, as "One" and 1 below show.
  engine().RegisterScene({"One", 0, [](Engine& e) { e.CreateObject("InOne"); }});
  engine().RegisterScene({"Two", 1, [](Engine& e) { e.CreateObject("InTwo"); }});
  engine().OnSceneLoaded([&](const std::string&, int) { ++loaded; });
  engine().LoadScene("One");
  RunFrames(1);
  // Made while One is current, just as InOne was; DontDestroyOnLoad is what lets it outlast the
  // change.
  GameObject* keeper = engine().CreateObject("Keeper");
  engine().DontDestroyOnLoad(keeper);
  EXPECT_TRUE(engine().LoadScene(1));
  EXPECT_EQ(engine().sceneName(), "One");  // not before the next frame
  EXPECT_NE(engine().Find("InOne"), nullptr);
  RunFrames(1);
  EXPECT_EQ(engine().sceneName(), "Two");
  EXPECT_EQ(engine().sceneBuildIndex(), 1);
  EXPECT_EQ(engine().Find("InOne"), nullptr);
  EXPECT_NE(engine().Find("InTwo"), nullptr);
  EXPECT_NE(engine().Find("Keeper"), nullptr);
  // One call for each load carried out: One, then Two.
  EXPECT_EQ(loaded, 2);
  // An unknown name is refused at once through the return value, with no frame needed.
  EXPECT_FALSE(engine().LoadScene("Nowhere"));
}

TEST_F(EngineTest, LookupByNamePathTagAndKind) {
  GameObject* a = engine().CreateObject("A");
  GameObject* b = engine().CreateObject("B", false, a->transform());
  b->tag = "Player";
  b->AddComponent<Probe>();
  GameObject* c = engine().CreateObject("C", false, b->transform());
  // A name with a slash in it is followed from parent to child, with or without the leading slash.
  // A bare name matches at any depth: C sits two levels down.
  EXPECT_EQ(engine().Find("/A/B/C"), c);
  EXPECT_EQ(engine().Find("A/B"), b);
  EXPECT_EQ(engine().Find("C"), c);
  EXPECT_EQ(engine().FindWithTag("Player"), b);
  EXPECT_EQ(engine().FindObjectOfType<Probe>()->gameObject(), b);
  // Takes C out of the active objects as well, since it hangs below B, though C's own flag stays
  // set.
  b->SetActive(false);
  EXPECT_EQ(engine().Find("C"), nullptr);           // by name: active only
  EXPECT_EQ(engine().Find("/A/B/C"), c);            // by path: any
  EXPECT_EQ(engine().FindObjectOfType<Probe>(), nullptr);
  EXPECT_NE(engine().FindObjectOfType<Probe>(true), nullptr);
}

TEST_F(EngineTest, ParentingKeepsWorldOrLocalPlacement) {
  GameObject* p = engine().CreateObject("P");
  p->transform()->SetLocalPosition({10, 0, 0});
  p->transform()->SetLocalScale({2, 2, 2});
  GameObject* kid = engine().CreateObject("Kid");
  kid->transform()->SetLocalPosition({4, 0, 0});
  // true keeps the world placement, so the local one is recomputed: with the parent at 10 and
  // scaled by 2, x becomes (4 - 10) / 2 = -3.
  kid->transform()->SetParent(p->transform(), true);
  EXPECT_NEAR(kid->transform()->position().x, 4, 1e-4);
  EXPECT_NEAR(kid->transform()->localPosition().x, -3, 1e-4);
  GameObject* kid2 = engine().CreateObject("Kid2");
  kid2->transform()->SetLocalPosition({4, 0, 0});
  // false keeps the local numbers, so the object moves in the world: 10 + 2 * 4 = 18.
  kid2->transform()->SetParent(p->transform(), false);
  EXPECT_NEAR(kid2->transform()->position().x, 18, 1e-4);
}

// The world placement recomputed from the whole chain, as a read did before
// world placements were cached.
Mat4 ChainToWorld(const Transform* t) {
  // Built from local values alone, so a stale world cache cannot slip into the expected result.
  // The parent's matrix goes on the left: a point passes through the local placement first and the
  // root's last.
  Mat4 local = Mat4::TRS(t->localPosition(), t->localRotation(), t->localScale());
  return t->parent() ? ChainToWorld(t->parent()) * local : local;
}
// Chained apart from the matrix, because under unequal scales the matrix also holds stretch and
// shear and no longer gives a plain rotation to compare with.
Quat ChainRotation(const Transform* t) {
  return t->parent() ? ChainRotation(t->parent()) * t->localRotation() : t->localRotation();
}

// Checks each world reading of t against the chain. A failing ASSERT returns from this helper
// only, so a caller that loops has to look at HasFatalFailure itself to stop.
void ExpectPlacedAsChain(const Transform* t, const std::string& when) {
  SCOPED_TRACE(t->Path() + " after " + when);
  Mat4 want = ChainToWorld(t), got = t->LocalToWorld(), inv = t->WorldToLocal();
  for (int i = 0; i < 16; ++i) ASSERT_NEAR(got.m[i], want.m[i], 1e-3f) << "element " << i;
  Vec3 p = t->position(), wp = want.MultiplyPoint({0, 0, 0});
  ASSERT_NEAR(p.x, wp.x, 1e-3f);
  ASSERT_NEAR(p.y, wp.y, 1e-3f);
  ASSERT_NEAR(p.z, wp.z, 1e-3f);
  Quat r = t->rotation(), wr = ChainRotation(t);
  // q and -q describe the same rotation, so the absolute value of the four-part dot product is
  // compared with 1.
  ASSERT_NEAR(std::fabs(r.x * wr.x + r.y * wr.y + r.z * wr.z + r.w * wr.w), 1, 1e-4f);
  // The inverse has to take the transform's own place back to its local origin. The tolerance is
  // ten times wider here because undoing scales below 1 magnifies rounding errors.
  Vec3 back = inv.MultiplyPoint(p);
  ASSERT_NEAR(back.x, 0, 1e-2f);
  ASSERT_NEAR(back.y, 0, 1e-2f);
  ASSERT_NEAR(back.z, 0, 1e-2f);
}

TEST_F(EngineTest, CachedWorldPlacementFollowsEveryKindOfChange) {
  // A tree four deep; every change is followed by reads all over it, so that
  // stale and fresh caches meet in every order.
  std::vector<Transform*> ts;
  for (int i = 0; i < 12; ++i) {
    // T1 to T3 hang below T0, T4 to T6 below T1, T7 to T9 below T2, and T10 and T11 below T3. The
    // reparenting steps then reshape this at random.
    Transform* parent = i == 0 ? nullptr : ts[(i - 1) / 3];
    ts.push_back(engine().CreateObject("T" + std::to_string(i), false, parent)->transform());
  }
  auto& rng = engine().random();
  // Each part lies between -5 and 4.9 in steps of 0.1, as the upper bound of Range is left out.
  auto v = [&] { return Vec3{rng.Range(-50, 50) / 10.0f, rng.Range(-50, 50) / 10.0f, rng.Range(-50, 50) / 10.0f}; };
  for (int step = 0; step < 400; ++step) {
    Transform* t = ts[rng.Range(0, 12)];
    std::string what;
    switch (rng.Range(0, 9)) {
      case 0: t->SetLocalPosition(v()); what = "SetLocalPosition"; break;
      case 1: t->SetLocalEulerAngles(v() * 30); what = "SetLocalEulerAngles"; break;
      // The random part stays within 0.25 either way, so y runs from 0.25 to about 0.75 and no
      // scale reaches zero, which would leave WorldToLocal without an inverse.
      case 2: t->SetLocalScale(Vec3{1.5f, 0.5f, 1} + v() * 0.05f); what = "SetLocalScale"; break;
      case 3: t->SetPosition(v()); what = "SetPosition"; break;
      case 4: t->SetRotation(Quat::Euler(v() * 20)); what = "SetRotation"; break;
      case 5: t->Rotate(v()); what = "Rotate"; break;
      case 6: t->LookAt(v()); what = "LookAt"; break;
      case 7:
      case 8: {
        Transform* to = rng.Range(0, 4) == 0 ? nullptr : ts[rng.Range(0, 12)];
        // Hanging t below its own subtree would close a loop and the walk up the parents would not
        // end, so such a pick becomes a move to the top level.
        if (to && to->IsChildOf(t)) to = nullptr;
        t->SetParent(to, rng.Range(0, 2) == 0);
        what = "SetParent";
        break;
      }
    }
    // From none to three reads. Steps without reads let several changes pile up on a cache, and
    // random targets leave other caches stale for later.
    int reads = rng.Range(0, 4);
    for (int r = 0; r < reads; ++r) ExpectPlacedAsChain(ts[rng.Range(0, 12)], what);
    if (::testing::Test::HasFatalFailure()) return;
  }
  // The random reads may have missed some transforms, so all twelve are checked once more.
  for (Transform* t : ts) ExpectPlacedAsChain(t, "the last change");
}

TEST_F(EngineTest, WorldVersionChangesWithAChangeAboveOrHereOnly) {
  Transform* root = engine().CreateObject("Root")->transform();
  Transform* mid = engine().CreateObject("Mid", false, root)->transform();
  Transform* leaf = engine().CreateObject("Leaf", false, mid)->transform();
  Transform* other = engine().CreateObject("Other", false, root)->transform();
  // Only compared for being equal or not; nothing here depends on which way the number moves.
  uint64_t v = leaf->worldVersion();
  EXPECT_EQ(leaf->worldVersion(), v);  // reads change nothing
  other->SetLocalPosition({1, 2, 3});
  other->SetSiblingIndex(0);
  EXPECT_EQ(leaf->worldVersion(), v);  // a sibling branch and the order are not placement
  root->SetLocalPosition({0, 1, 0});
  uint64_t v2 = leaf->worldVersion();
  EXPECT_NE(v2, v);
  // The local values stay, but Mid now hangs below Other, which sits at {1, 2, 3}, so the leaf two
  // levels down moves too.
  mid->SetParent(other, false);
  EXPECT_NE(leaf->worldVersion(), v2);
}

TEST_F(EngineTest, InterfaceRectanglesAndWhatHangsBelowThemFollowTheirAnchors) {
  // The second argument asks for a RectTransform, which the casts in this test need. Model is made
  // with false: a plain Transform below interface rectangles.
  GameObject* canvas = engine().CreateObject("Canvas", true);
  auto* panel = static_cast<RectTransform*>(engine().CreateObject("Panel", true, canvas->transform())->transform());
  Transform* model = engine().CreateObject("Model", false, panel)->transform();
  model->SetLocalPosition({1, 0, 0});
  ExpectPlacedAsChain(model, "creation");
  uint64_t v = model->worldVersion();
  // Layout code edits the fields directly; no setter tells the transform.
  panel->anchoredPosition = {300, -20};
  EXPECT_NEAR(model->position().x, 300 + 1, 1e-3f);
  EXPECT_NE(model->worldVersion(), v);
  engine().screen().width = 640;  // the root's rectangle, hence the panel's place
  static_cast<RectTransform*>(canvas->transform())->anchorMin = {0, 0};
  ExpectPlacedAsChain(model, "a new screen size");
  // Moved out of the interface it is cached again, and still right.
  model->SetParent(nullptr, true);
  ExpectPlacedAsChain(model, "leaving the canvas");
  // SetParent kept the world placement, so x still reads 301 although the panel that supplied 300
  // is no longer above it.
  EXPECT_NEAR(model->position().x, 301, 1e-3f);
  uint64_t out = model->worldVersion();
  EXPECT_EQ(model->worldVersion(), out);
}

TEST_F(EngineTest, TimeScaleAndFixedSteps) {
  auto* p = engine().CreateObject("P")->AddComponent<Probe>();
  RunFrames(1);
  int before = p->fixed;
  RunSeconds(1.0);
  // 1 s / 0.02 s = 50 steps. One step of slack is allowed because time short of a whole step
  // carries over between frames.
  EXPECT_NEAR(p->fixed - before, 50, 1);  // 0.02 s steps
  engine().time().timeScale = 0;
  before = p->fixed;
  double t = engine().time().time;
  RunSeconds(1.0);
  // At scale 0 frames still run, but game time stands still, so no fixed step falls due.
  EXPECT_EQ(p->fixed, before);
  EXPECT_DOUBLE_EQ(engine().time().time, t);
  // A long hitch is capped, and so are the catch-up steps.
  engine().time().timeScale = 1;
  engine().Frame(5.0);
  EXPECT_FLOAT_EQ(engine().time().deltaTime, engine().time().maximumDeltaTime);
}

TEST_F(EngineTest, FailingFrameStepEndsOnlyItself) {
  auto* bad = engine().CreateObject("Bad")->AddComponent<Probe>();
  bad->onUpdate = [] { throw GameError("boom"); };
  // Made after Bad, so its update comes later in the same pass and would be lost if the exception
  // ended the pass.
  auto* good = engine().CreateObject("Good")->AddComponent<Probe>();
  RunFrames(3);
  EXPECT_EQ(good->updates, 3);
  // A failure does not switch the component off: it is called again in each frame.
  EXPECT_EQ(bad->updates, 3);
  EXPECT_TRUE(Logged("boom", true));
}

TEST_F(EngineTest, HostMessagesGoToTheNamedObjectBetweenFrames) {
  GameObject* go = engine().CreateObject("Receiver");
  auto* rx = go->AddComponent<Pinger>();
  // Object name, message name, argument.
  engine().PostMessage({"Receiver", "onPing", "hello"});
  EXPECT_EQ(rx->got, "");  // delivered at the next frame, not at once
  RunFrames(1);
  EXPECT_EQ(rx->got, "hello");
  // Neither kind of undeliverable message stops the frame; each is logged. Here the object exists
  // but binds no such name, and further down the object itself is unknown.
  engine().PostMessage({"Receiver", "noSuchMethod", "x"});
  RunFrames(1);
  EXPECT_TRUE(Logged("has no receiver for it", true));
  engine().PostMessage({"Nobody", "m", ""});
  RunFrames(1);
  EXPECT_TRUE(Logged("no object named Nobody", true));
}

}  // namespace
}  // namespace racer
