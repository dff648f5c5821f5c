// Animator controllers, headless: states by name, normalised starts, the
// pose of Update(0), speeds, disabled animators, bool transitions, clip
// ends, loading from data and its errors.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/animation/animator.h"
#include "engine/engine.h"
#include "engine/fieldio.h"
#include "engine/render.h"
#include "support/world.h"

namespace racer {
namespace {

using nlohmann::json;

class AnimationTest : public World {
 protected:
  // A door object with a child "Panel" that a clip swings about y.
  Animator* Door(AnimatorControllerPtr ctl) {
    GameObject* door = engine().CreateObject("Door");
    panel = engine().CreateObject("Panel", false, door->transform());
    Animator* a = door->AddComponent<Animator>();
    a->runtimeAnimatorController = std::move(ctl);
    return a;
  }
  static AnimatorControllerPtr Parse(const char* text) {
    return AnimatorController::FromJson(json::parse(text), "test.json");
  }
  // Frames of 0.1 s.
  void Frames(int n) {
    dt = 0.1;
    RunFrames(n);
  }
  float PanelY() const { return panel->transform()->localEulerAngles().y; }
  GameObject* panel = nullptr;
};

// Open swings the panel 0 -> 90 degrees about y in 1 s; Closed holds it.
constexpr const char* kDoor = R"({
  "clips": [{"name": "Open", "length": 1,
             "curves": [{"path": "Panel", "property": "localEulerAngles.y", "keys": [[0, 0], [1, 90]]}]},
            {"name": "Shut", "length": 1,
             "curves": [{"path": "Panel", "property": "localEulerAngles.y", "keys": [[0, 90], [1, 0]]}]}],
  "parameters": {"open": false},
  "states": [{"name": "Closed"}, {"name": "Open", "clip": "Open"}, {"name": "Shut", "clip": "Shut"},
             {"name": "Slow", "clip": "Open", "speed": 0.5}],
  "defaultState": "Closed",
  "transitions": [{"from": "Closed", "to": "Open", "conditions": {"open": true}},
                  {"from": "Open", "to": "Shut", "conditions": {"open": false}},
                  {"from": "Shut", "to": "Closed", "exitTime": 1}]
})";

TEST_F(AnimationTest, PlayByNameFromANormalisedTimeAndUpdateZeroAppliesThatPose) {
  Animator* a = Door(Parse(kDoor));
  EXPECT_TRUE(a->IsInState("Closed"));  // the default state, before any update
  a->SetBool("open", true);
  a->Play("Open", 0, 0.5f);
  EXPECT_TRUE(a->IsInState("Open"));
  EXPECT_FLOAT_EQ(PanelY(), 0);  // nothing moves before an update
  a->Update(0);
  EXPECT_NEAR(PanelY(), 45, 1e-3);
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-6);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Base Layer.Open"));

  // The default time goes on in the state already playing, and starts
  // another state from its beginning.
  a->Update(0.25f);
  a->Play("Open");
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f, 1e-6);
  a->Play("Shut");
  a->Update(0);
  EXPECT_NEAR(PanelY(), 90, 1e-3);

  // An unknown state or layer is logged and changes nothing.
  a->Play("Door_Open", 0, 0);
  a->Play("Open", 2, 0);
  EXPECT_TRUE(Logged("no state \"Door_Open\"", true));
  EXPECT_TRUE(Logged("no layer 2", true));
  EXPECT_TRUE(a->IsInState("Shut"));
}

TEST_F(AnimationTest, AnimatorAndStateSpeedsMultiply) {
  Animator* a = Door(Parse(kDoor));
  a->speed = 2;
  a->Play("Slow", 0, 0);  // state speed 0.5
  a->Update(0.25f);       // 0.25 s x 2 x 0.5 of the clip
  EXPECT_NEAR(PanelY(), 22.5f, 1e-3);
  a->speed = 0;
  a->Update(10);
  EXPECT_NEAR(PanelY(), 22.5f, 1e-3);
  // A speed that runs time off the numbers starts the state over.
  a->speed = 1e38f;
  a->Update(1e10f);
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0, 1e-6);
  EXPECT_TRUE(std::isfinite(PanelY()));
  // Backwards stops at the start of a clip that plays once.
  a->speed = -1;
  a->Update(5);
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0, 1e-6);
  EXPECT_NEAR(PanelY(), 0, 1e-3);
}

TEST_F(AnimationTest, TheFrameAdvancesOnlyEnabledAnimatorsInActiveObjects) {
  Animator* a = Door(Parse(kDoor));
  a->SetBool("open", true);
  a->Play("Open", 0, 0);
  Frames(3);
  EXPECT_NEAR(PanelY(), 27, 1e-2);

  a->SetEnabled(false);
  Frames(3);
  EXPECT_NEAR(PanelY(), 27, 1e-2);  // stands still, keeps its pose
  // By hand it still plays: the garage closes a door, then disables it.
  a->Play("Open", 0, 0);
  a->Update(0);
  EXPECT_NEAR(PanelY(), 0, 1e-3);

  // Enabled again it starts over in the default state.
  a->SetBool("open", true);
  a->SetEnabled(true);
  EXPECT_TRUE(a->IsInState("Closed"));
  EXPECT_FALSE(a->GetBool("open"));

  a->gameObject()->SetActive(false);
  a->Play("Open", 0, 0.5f);
  Frames(2);
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-6);

  // Time scale 0 freezes Normal animators; UnscaledTime ones go on.
  a->gameObject()->SetActive(true);
  a->SetBool("open", true);
  a->Play("Open", 0, 0);
  engine().time().timeScale = 0;
  Frames(2);
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0, 1e-6);
  a->updateMode = AnimatorUpdateMode::UnscaledTime;
  Frames(2);
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-5);
}

TEST_F(AnimationTest, BoolParametersDriveTransitionsAndAClipEndMovesOn) {
  Animator* a = Door(Parse(kDoor));
  Frames(1);
  EXPECT_TRUE(a->IsInState("Closed"));
  a->SetBool("open", true);
  EXPECT_TRUE(a->GetBool("open"));
  Frames(1);  // the transition fires, the new state starts at 0
  EXPECT_TRUE(a->IsInState("Open"));
  Frames(12);
  EXPECT_NEAR(PanelY(), 90, 1e-3);  // a clip played once holds its end

  a->SetBool("open", false);
  Frames(1);
  EXPECT_TRUE(a->IsInState("Shut"));
  // Shut plays once, then Closed follows at its end by itself, with the time
  // past the end carried over.
  Frames(10);
  EXPECT_TRUE(a->IsInState("Closed"));
  EXPECT_NEAR(PanelY(), 0, 1e-3);  // Closed animates nothing: the rest pose

  a->SetBool("ajar", true);
  EXPECT_TRUE(Logged("no parameter \"ajar\"", true));
  EXPECT_FALSE(a->GetBool("ajar"));
}

TEST_F(AnimationTest, TheSuspensionControllerCrossFadesBetweenHeights) {
  auto ctl = AnimatorController::Load("Animation/Suspension");
  ASSERT_TRUE(ctl);
  EXPECT_EQ(AnimatorController::Load("Animation/Suspension"), ctl);  // loaded once, shared
  GameObject* car = engine().CreateObject("SUSPENSIOONS");
  car->transform()->SetLocalPosition({0, 0.5f, 0});
  Animator* a = car->AddComponent<Animator>();
  a->runtimeAnimatorController = ctl;
  Frames(1);
  EXPECT_TRUE(a->IsInState("Idle"));
  EXPECT_FLOAT_EQ(car->transform()->localPosition().y, 0.5f);  // Idle: the rest pose

  a->SetBool("anim2", true);
  Frames(1);
  EXPECT_TRUE(a->IsInTransition(0));
  EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("Up"));
  EXPECT_TRUE(a->IsInState("Idle"));
  Frames(1);
  const float mid = car->transform()->localPosition().y;
  EXPECT_GT(mid, 0.12f);
  EXPECT_LT(mid, 0.5f);
  Frames(3);
  EXPECT_FALSE(a->IsInTransition(0));
  EXPECT_TRUE(a->IsInState("Up"));
  EXPECT_FLOAT_EQ(car->transform()->localPosition().y, 0.12f);
}

TEST_F(AnimationTest, TurnSignalsBlinkInTheStateNamedByTheirButton) {
  GameObject* root = engine().CreateObject("LeftLightRoot");
  GameObject* left = engine().CreateObject("Left", false, root->transform());
  GameObject* right = engine().CreateObject("Right", false, root->transform());
  Animator* a = root->AddComponent<Animator>();
  a->runtimeAnimatorController = AnimatorController::Load("Animation/TurnSignals");
  ASSERT_TRUE(a->hasBoundPlayables());
  // As the drive controller starts a signal: from its start, posed at once,
  // then played on with the default time.
  a->Play("LeftLight", 0, 0);
  a->Update(0);
  a->Play("LeftLight");
  EXPECT_TRUE(left->activeSelf());
  EXPECT_FALSE(right->activeSelf());
  Frames(5);  // 0.5 s: the dark half of the blink
  EXPECT_FALSE(left->activeSelf());
  Frames(4);  // 0.9 s: lit again, the clip loops
  EXPECT_TRUE(left->activeSelf());
  EXPECT_FALSE(right->activeSelf());
  a->Play("LeftRightLight", 0, 0);
  a->Update(0);
  EXPECT_TRUE(right->activeSelf());
}

TEST_F(AnimationTest, ACrossFadeTurnsTheShortWayRound) {
  Animator* a = Door(Parse(R"({
    "clips": [{"name": "A", "curves": [{"path": "Panel", "property": "localEulerAngles.y", "keys": [[0, 350]]}]},
              {"name": "B", "curves": [{"path": "Panel", "property": "localEulerAngles.y", "keys": [[0, 10]]}]}],
    "parameters": {"go": false},
    "states": [{"name": "A", "clip": "A"}, {"name": "B", "clip": "B"}],
    "transitions": [{"from": "A", "to": "B", "conditions": {"go": true}, "duration": 1}]})"));
  a->Update(0);
  a->SetBool("go", true);
  a->Update(0);    // the fade starts
  a->Update(0.5f);  // halfway
  EXPECT_NEAR(std::remainder(PanelY(), 360.0f), 0, 1e-3);
}

TEST_F(AnimationTest, WrapModesAndCurveShapes) {
  struct Case {
    const char* wrap;
    const char* interpolation;
    float seconds;
    float expected;
  };
  // Keys 0 -> 10 over 2 s.
  const Case cases[] = {
      {"Once", "linear", 1, 5},     {"Once", "linear", 3, 10},   {"Loop", "linear", 2.5f, 2.5f},
      {"PingPong", "linear", 3, 5}, {"Once", "smooth", 0.5f, 1.5625f}, {"Once", "constant", 1.9f, 0},
  };
  for (const Case& c : cases) {
    json clip = {{"name", "C"}, {"wrap", c.wrap},
                 {"curves", {{{"path", ""}, {"property", "localPosition.x"}, {"interpolation", c.interpolation},
                              {"keys", {{0, 0}, {2, 10}}}}}}};
    json ctl = {{"clips", {clip}}, {"states", {{{"name", "S"}, {"clip", "C"}}}}};
    GameObject* g = engine().CreateObject(std::string("Wrap") + c.wrap);
    Animator* a = g->AddComponent<Animator>();
    a->runtimeAnimatorController = AnimatorController::FromJson(ctl, "wrap.json");
    a->Update(c.seconds);
    EXPECT_NEAR(g->transform()->localPosition().x, c.expected, 1e-4) << c.wrap << " " << c.interpolation;
  }
}

TEST_F(AnimationTest, ClipsMoveScaleAndShowObjectsAndKeepTheOtherAxes) {
  const char* text = R"({
    "clips": [{"name": "Pop", "length": 1, "curves": [
      {"path": "Panel", "property": "localScale", "keys": [[0, [1, 1, 1]], [1, [2, 3, 4]]]},
      {"path": "Panel", "property": "localPosition.z", "keys": [[0, 0], [1, 5]]},
      {"path": "Panel", "property": "active", "keys": [[0, 0], [0.5, 1]]}]}],
    "states": [{"name": "Pop", "clip": "Pop"}]})";
  Animator* a = Door(Parse(text));
  panel->transform()->SetLocalPosition({7, 8, 9});
  a->Update(0);
  EXPECT_FALSE(panel->activeSelf());
  a->Update(1);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(panel->transform()->localScale(), Vec3(2, 3, 4));
  EXPECT_EQ(panel->transform()->localPosition(), Vec3(7, 8, 5));  // x and y untouched
}

TEST_F(AnimationTest, AClipPulsesARenderersFloatWithoutTouchingTheSharedMaterial) {
  Animator* a = Door(Parse(R"({
    "clips": [{"name": "Pulse", "wrap": "Loop", "length": 2,
               "curves": [{"path": "Panel", "property": "material._Intensity", "keys": [[0, 0], [1, 4], [2, 0]]}]},
              {"name": "Dark", "curves": [{"path": "", "property": "material._Intensity", "keys": [[0, 0]]}]}],
    "states": [{"name": "Pulse", "clip": "Pulse"}, {"name": "Dark", "clip": "Dark"}]})"));
  Shader glow;  // a game shader with a default of its own
  glow.name = "Test/Glow";
  glow.properties = {FloatProperty("_Intensity", 2)};
  Shader::Register(glow);
  MaterialPtr neon = Material::Create("Test/Glow", "Neon");
  panel->AddComponent<MeshFilter>()->sharedMesh = Mesh::Find("Cube");
  auto* r = panel->AddComponent<MeshRenderer>();
  r->SetSharedMaterial(neon);
  a->Update(0.5f);
  ASSERT_TRUE(r->propertyBlock().Get("_Intensity"));
  EXPECT_NEAR(r->propertyBlock().Get("_Intensity")->value.x, 2, 1e-4);
  a->Update(1.75f);  // looped round to 0.25 s
  EXPECT_NEAR(r->propertyBlock().Get("_Intensity")->value.x, 1, 1e-4);
  EXPECT_FLOAT_EQ(neon->GetFloat("_Intensity"), 2);  // the shader's default, untouched
  // A state that does not animate it gives back the value found at first
  // (the material's 2).
  a->Play("Dark");
  a->Update(0);
  EXPECT_NEAR(r->propertyBlock().Get("_Intensity")->value.x, 2, 1e-4);
  EXPECT_TRUE(Logged("animates material._Intensity of \"\", which has no renderer", true));
}

TEST_F(AnimationTest, ControllerFilesReportEachBadPieceAndKeepTheRest) {
  auto ctl = Parse(R"({
    "clips": [{"name": "Open", "curves": [
                {"path": "Panel", "property": "rotation", "keys": [[0, 1]]},
                {"path": "Panel", "property": "localPosition", "keys": [[0, [0, 0, 0]], [1, 2], [2, [1, 1, 1]]]}]}],
    "parameters": {"open": 1},
    "states": [{"name": "A", "clip": "Missing"}, {"name": "B", "clip": "Open", "speed": "fast"}, {"name": "A"}],
    "defaultState": "Nowhere",
    "transitions": [{"from": "A", "to": "C", "conditions": {}}, {"from": "A", "to": "B"},
                    {"from": "A", "to": "B", "conditions": {"open": true}}]})");
  ASSERT_TRUE(ctl);
  EXPECT_TRUE(Logged("test.json: clips[0].curves[0].property", true));
  EXPECT_TRUE(Logged("test.json: clips[0].curves[1].keys[1]: expected [time, [x, y, z]]", true));
  EXPECT_TRUE(Logged("test.json: parameters.open", true));
  EXPECT_TRUE(Logged("test.json: states[0].clip: no clip named \"Missing\"", true));
  EXPECT_TRUE(Logged("test.json: states[1].speed", true));
  EXPECT_TRUE(Logged("test.json: states[2].name", true));
  EXPECT_TRUE(Logged("test.json: defaultState", true));
  EXPECT_TRUE(Logged("test.json: transitions[0]: no state named \"C\"", true));
  EXPECT_TRUE(Logged("test.json: transitions[1]: needs conditions or an exitTime", true));
  EXPECT_TRUE(Logged("test.json: transitions[2].conditions", true));
  ASSERT_EQ(ctl->states.size(), 2u);
  EXPECT_EQ(ctl->states[1].speed, 1);
  ASSERT_EQ(ctl->FindClip("Open")->curves.size(), 1u);
  EXPECT_EQ(ctl->FindClip("Open")->curves[0].keys.size(), 2u);
  EXPECT_TRUE(ctl->transitions.empty());
  EXPECT_FALSE(Parse(R"({"states": []})"));

  // A clip naming a child that is not there is logged when bound.
  Animator* a = Door(Parse(R"({"clips": [{"name": "X", "curves": [{"path": "Hood", "property": "active", "keys": [[0, 1]]}]}],
                               "states": [{"name": "X", "clip": "X"}]})"));
  a->Update(0);
  EXPECT_TRUE(Logged("animates \"Hood\", which is not below it", true));
}

TEST_F(AnimationTest, TemplatesNameControllersByResourcePath) {
  Animator* a = Door(nullptr);
  const FieldInfo* f = Animator::StaticClass().FindField("controller");
  ASSERT_TRUE(f);
  std::string error;
  RefResolver r{nullptr, &engine().resources()};
  ASSERT_TRUE(WriteField(a, *f, "Animation/CarDoor", r, error)) << error;
  EXPECT_EQ(ReadField(a, *f), "Animation/CarDoor");
  // The door opens when its animator is enabled: the default state plays once.
  a->Update(0.8f);
  EXPECT_TRUE(a->IsInState("Door_Open"));
  EXPECT_NEAR(std::remainder(a->transform()->localEulerAngles().y + 65, 360.0f), 0, 1e-3);

  EXPECT_FALSE(WriteField(a, *f, "Animation/NoSuchDoor", r, error));
  EXPECT_EQ(error, "no animator controller \"Animation/NoSuchDoor\"");
  EXPECT_FALSE(WriteField(a, *f, 3, r, error));
  EXPECT_EQ(a->runtimeAnimatorController->name, "Animation/CarDoor");  // a failed write keeps the old value
}

}  // namespace
}  // namespace racer
