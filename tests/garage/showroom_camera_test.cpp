// The showroom's orbit camera: idle orbit and its direction, drag limits,
// wheel and pinch zoom bounds, touches that begin on the interface,
// ClampAngle; and its three small companions.
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "garage/showroom/camera_rotate.h"
#include "support/world.h"

namespace racer {
namespace {

class ShowroomCameraTest : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    GameObject* target = engine().CreateObject("Target");
    GameObject* cam = engine().CreateObject("Camera");
    orbit = cam->AddComponent<CameraRotate>();
    orbit->target = Ref<Transform>(target->transform());
    orbit->needDamping = false;
    RunFrames(1);
  }
  Input& input() { return engine().input(); }
  CameraRotate* orbit = nullptr;
};

TEST(ClampAngle, WrapsOnceThenClamps) {
  struct Case { float angle, min, max, want; };
  for (const Case& c : {Case{-370, -20, 20, -10}, Case{400, -90, 90, 40}, Case{10, -20, 20, 10},
                        Case{-30, -20, 20, -20}, Case{30, -20, 20, 20}})
    EXPECT_FLOAT_EQ(CameraRotate::ClampAngle(c.angle, c.min, c.max), c.want) << c.angle;
}

TEST_F(ShowroomCameraTest, IdleOrbitTurnsEightDegreesASecondTheWayOfTheLastDrag) {
  const float x0 = orbit->x;
  RunSeconds(1.0);
  EXPECT_NEAR(orbit->x - x0, 8.0f, 0.2f);
  // A drag to the left: the first frame only records the start point.
  input().PointerDown({300, 300});
  RunFrames(1);
  const float before = orbit->x;
  input().PointerMove({290, 300});
  RunFrames(1);
  EXPECT_FLOAT_EQ(orbit->x, before - 10 * orbit->xSpeed);
  EXPECT_FALSE(orbit->isClockwise);
  input().PointerUp({290, 300});
  RunFrames(1);
  const float x1 = orbit->x;
  RunSeconds(1.0);
  EXPECT_NEAR(orbit->x - x1, -8.0f, 0.2f);
}

TEST_F(ShowroomCameraTest, ALongDragKeepsThePitchWithinItsLimits) {
  input().PointerDown({300, 300});
  RunFrames(1);
  input().PointerMove({300, 310});  // 10 px up: 20 degrees down, clamped
  RunFrames(1);
  EXPECT_FLOAT_EQ(orbit->y, -20);
  for (int i = 0; i < 60; ++i) {
    input().PointerMove({300.0f + i, 310.0f - i * 25});
    RunFrames(1);
    EXPECT_GE(orbit->y, orbit->yMin);
    EXPECT_LE(orbit->y, orbit->yMax);
  }
  EXPECT_FLOAT_EQ(orbit->y, 20);
  // The camera sits on its orbit round the target, at the offset's length.
  EXPECT_NEAR((orbit->transform()->position() - orbit->target->position()).Length(), 5.0f, 1e-3f);
}

TEST_F(ShowroomCameraTest, WheelZoomsWithinItsBounds) {
  EXPECT_FLOAT_EQ(orbit->forward.z, -5);
  input().SetAxis("Mouse ScrollWheel", 1);
  RunFrames(1);
  EXPECT_FLOAT_EQ(orbit->forward.z, -4.5f);
  input().SetAxis("Mouse ScrollWheel", -1);
  RunFrames(2);
  EXPECT_FLOAT_EQ(orbit->forward.z, -5) << "never beyond maxDistance";
  orbit->minDistance = -4.2f;
  input().SetAxis("Mouse ScrollWheel", 1);
  RunFrames(3);
  EXPECT_FLOAT_EQ(orbit->forward.z, -4.2f) << "never nearer than minDistance";
}

TEST_F(ShowroomCameraTest, APinchZoomsWithinTheBoundsAndDoesNotTurn) {
  orbit->minDistance = -3;
  // The first finger is the pointer, the second an extra touch.
  input().PointerDown({300, 300});
  input().TouchEvent(1, TouchPhase::Began, {340, 300});
  RunFrames(1);
  const float x0 = orbit->x, y0 = orbit->y;
  input().TouchEvent(1, TouchPhase::Moved, {380, 300});  // spread by 40 px: one wheel step nearer
  RunFrames(1);
  EXPECT_FLOAT_EQ(orbit->forward.z, -4.5f);
  input().PointerMove({260, 260});  // the first finger moves too: still a pinch, no turn
  RunFrames(1);
  EXPECT_FLOAT_EQ(orbit->x, x0);
  EXPECT_FLOAT_EQ(orbit->y, y0);
  input().TouchEvent(1, TouchPhase::Moved, {1500, 300});
  RunFrames(1);
  EXPECT_FLOAT_EQ(orbit->forward.z, -3) << "never nearer than minDistance";
  input().TouchEvent(1, TouchPhase::Moved, {261, 261});
  RunFrames(1);
  EXPECT_FLOAT_EQ(orbit->forward.z, -5) << "never farther than maxDistance";
  // One finger lifted: the other drags again, from where it is now.
  input().TouchEvent(1, TouchPhase::Ended, {261, 261});
  RunFrames(2);
  const float x1 = orbit->x;
  input().PointerMove({270, 260});
  RunFrames(1);
  EXPECT_FLOAT_EQ(orbit->x, x1 + 10 * orbit->xSpeed);
  EXPECT_FLOAT_EQ(orbit->forward.z, -5);
}

TEST_F(ShowroomCameraTest, APressThatBeginsOnTheInterfaceDoesNotTurnTheCamera) {
  GameObject* canvas = engine().CreateObject("Canvas", true);
  canvas->AddComponent<Canvas>();
  GameObject* button = engine().CreateObject("Button", true, canvas->transform());
  button->AddComponent<Image>();
  button->AddComponent<Button>();
  RunFrames(1);
  Vec2 centre{engine().screen().width / 2.0f, engine().screen().height / 2.0f};
  input().PointerDown(centre);
  RunFrames(1);
  ASSERT_TRUE(orbit->isClickUI);
  const float y0 = orbit->y, x0 = orbit->x;
  input().PointerMove({centre.x + 40, centre.y + 40});
  RunFrames(1);
  EXPECT_FLOAT_EQ(orbit->y, y0);
  EXPECT_GT(orbit->x, x0) << "the idle orbit goes on";
  EXPECT_FALSE(orbit->isPressLeft);
}

TEST_F(ShowroomCameraTest, CompanionsSpinTintAndQuit) {
  // GRCamRotate: 0.3 degrees a frame, whatever the frame time.
  GameObject* spinner = engine().CreateObject("Spinner");
  spinner->AddComponent<GRCamRotate>();
  RunFrames(10);
  EXPECT_NEAR(spinner->transform()->localEulerAngles().y, 3.0f, 1e-3f);

  // EditorModelColor: each renderer gets its own tint; the shared material keeps its colour.
  MaterialPtr shared = Material::Create("Racer/Standard", "Shared");
  shared->SetColor(Color::White());
  auto* tint = spinner->AddComponent<EditorModelColor>();
  for (int i = 0; i < 2; ++i) {
    auto* r = engine().CreateObject("Part")->AddComponent<MeshRenderer>();
    r->sharedMaterials = {shared};
    tint->carMeaterials.push_back(Ref<Renderer>(r));
  }
  tint->carMeaterials.push_back({});  // a missing renderer is passed over
  tint->carColor = Color(0.2f, 0.4f, 0.6f, 1);
  tint->updateColor();
  for (int i = 0; i < 2; ++i) {
    const ShaderValue* v = tint->carMeaterials[i]->propertyBlock().Get("_Color");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->value, (Vec4{0.2f, 0.4f, 0.6f, 1}));
  }
  EXPECT_EQ(shared->color(), Color::White());

  // MenuObject: a click quits.
  spinner->AddComponent<MenuObject>()->OnPointerClick({});
  EXPECT_TRUE(engine().quitRequested());
}

}  // namespace
}  // namespace racer
