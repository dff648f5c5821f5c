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
  int starts = 0, updates = 0, fixed = 0;
  std::function<void()> onUpdate;
  void Note(const char* s) {
    if (log) log->push_back(gameObject()->name + ":" + s);
  }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { ++starts; Note("Start"); }
  void Update() override {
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
RACER_REGISTER(Pinger, c.Message("onPing", &Pinger::onPing))

using EngineTest = World;

TEST_F(EngineTest, RefReadsNullOnceTargetIsDestroyed) {
  GameObject* go = engine().CreateObject("Target");
  auto* p = go->AddComponent<Probe>();
  Ref<Probe> ref(p);
  Ref<GameObject> goRef(go);
  engine().Destroy(go);
  EXPECT_TRUE(ref);  // deferred: still there until the frame ends
  RunFrames(1);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(goRef == nullptr);
  EXPECT_THROW(ref->starts++, GameError);
}

TEST_F(EngineTest, DestroyImmediateAndChildren) {
  GameObject* parent = engine().CreateObject("Parent");
  GameObject* child = engine().CreateObject("Child", false, parent->transform());
  Ref<GameObject> c(child);
  engine().DestroyImmediate(parent);
  EXPECT_FALSE(c);
  EXPECT_EQ(engine().Find("Child"), nullptr);
}

TEST_F(EngineTest, StartRunsOnceBeforeFirstFrameAlsoForObjectsMadeMidFrame) {
  std::vector<std::string> log;
  auto* a = engine().CreateObject("A")->AddComponent<Probe>();
  a->log = &log;
  Probe* b = nullptr;
  a->onUpdate = [&] {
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
  EXPECT_EQ(b->updates, 2);
  Shutdown();  // before `log` goes
}

TEST_F(EngineTest, ActivationDrivesEnableDisableAndDeferredAwake) {
  std::vector<std::string> log;
  GameObject* root = engine().CreateObject("Root");
  root->SetActive(false);
  GameObject* kid = engine().CreateObject("Kid", false, root->transform());
  auto* p = kid->AddComponent<Probe>();
  p->log = &log;
  EXPECT_TRUE(log.empty());  // inactive: no Awake yet
  EXPECT_FALSE(kid->activeInHierarchy());
  EXPECT_TRUE(kid->activeSelf());
  root->SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"Kid:Awake", "Kid:OnEnable"}));
  root->SetActive(false);
  engine().DestroyImmediate(root);
  EXPECT_EQ(log.back(), "Kid:OnDestroy");
  EXPECT_EQ(log[log.size() - 2], "Kid:OnDisable");
}

TEST_F(EngineTest, SceneLoadTakesEffectNextFrameAndKeepsSurvivors) {
  int loaded = 0;
  engine().RegisterScene({"One", 0, [](Engine& e) { e.CreateObject("InOne"); }});
  engine().RegisterScene({"Two", 1, [](Engine& e) { e.CreateObject("InTwo"); }});
  engine().OnSceneLoaded([&](const std::string&, int) { ++loaded; });
  engine().LoadScene("One");
  RunFrames(1);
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
  EXPECT_EQ(loaded, 2);
  EXPECT_FALSE(engine().LoadScene("Nowhere"));
}

TEST_F(EngineTest, LookupByNamePathTagAndKind) {
  GameObject* a = engine().CreateObject("A");
  GameObject* b = engine().CreateObject("B", false, a->transform());
  b->tag = "Player";
  b->AddComponent<Probe>();
  GameObject* c = engine().CreateObject("C", false, b->transform());
  EXPECT_EQ(engine().Find("/A/B/C"), c);
  EXPECT_EQ(engine().Find("A/B"), b);
  EXPECT_EQ(engine().Find("C"), c);
  EXPECT_EQ(engine().FindWithTag("Player"), b);
  EXPECT_EQ(engine().FindObjectOfType<Probe>()->gameObject(), b);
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
  kid->transform()->SetParent(p->transform(), true);
  EXPECT_NEAR(kid->transform()->position().x, 4, 1e-4);
  EXPECT_NEAR(kid->transform()->localPosition().x, -3, 1e-4);
  GameObject* kid2 = engine().CreateObject("Kid2");
  kid2->transform()->SetLocalPosition({4, 0, 0});
  kid2->transform()->SetParent(p->transform(), false);
  EXPECT_NEAR(kid2->transform()->position().x, 18, 1e-4);
}

TEST_F(EngineTest, TimeScaleAndFixedSteps) {
  auto* p = engine().CreateObject("P")->AddComponent<Probe>();
  RunFrames(1);
  int before = p->fixed;
  RunSeconds(1.0);
  EXPECT_NEAR(p->fixed - before, 50, 1);  // 0.02 s steps
  engine().time().timeScale = 0;
  before = p->fixed;
  double t = engine().time().time;
  RunSeconds(1.0);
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
  auto* good = engine().CreateObject("Good")->AddComponent<Probe>();
  RunFrames(3);
  EXPECT_EQ(good->updates, 3);
  EXPECT_EQ(bad->updates, 3);
  EXPECT_TRUE(Logged("boom", true));
}

TEST_F(EngineTest, HostMessagesGoToTheNamedObjectBetweenFrames) {
  GameObject* go = engine().CreateObject("Receiver");
  auto* rx = go->AddComponent<Pinger>();
  engine().PostMessage({"Receiver", "onPing", "hello"});
  EXPECT_EQ(rx->got, "");  // delivered at the next frame, not at once
  RunFrames(1);
  EXPECT_EQ(rx->got, "hello");
  engine().PostMessage({"Receiver", "noSuchMethod", "x"});
  RunFrames(1);
  EXPECT_TRUE(Logged("has no receiver for it", true));
  engine().PostMessage({"Nobody", "m", ""});
  RunFrames(1);
  EXPECT_TRUE(Logged("no object named Nobody", true));
}

}  // namespace
}  // namespace racer
