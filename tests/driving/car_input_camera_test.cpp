// The player's controls reach the car (axes, buttons, on-screen pedals), and
// the follow camera stays behind it, above the ground and in front of walls.
#include <gtest/gtest.h>

#include "driving/car_controller.h"
#include "driving/follow_camera.h"
#include "driving/vehicle_input.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "support/world.h"

namespace racer {
namespace {

class CarInputTest : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    dt = 0.02;
    GameObject* g = engine().CreateObject("Ground");
    g->transform()->SetPosition({0, -0.5f, 0});
    g->AddComponent<BoxCollider>()->size = {2000, 1, 2000};
    GameObject* root = engine().CreateObject("Car");
    car = root->AddComponent<CarController>();
    controls = root->AddComponent<CarInput>();
  }
  void Seconds(double s) { RunFrames(static_cast<int>(s / 0.02 + 0.5)); }
  CarController* car = nullptr;
  CarInput* controls = nullptr;
};

TEST_F(CarInputTest, AxesAndButtonsDriveTheCar) {
  car->startEngineOnThrottle = false;
  engine().input().KeyDown("E");
  RunFrames(1);
  engine().input().KeyUp("E");
  RunFrames(1);
  EXPECT_TRUE(car->engineRunning);
  engine().input().SetAxis("Vertical", 1);
  engine().input().SetAxis("Horizontal", -0.5f, "gamepad");
  engine().input().KeyDown("LeftShift");
  RunFrames(1);
  EXPECT_EQ(car->input.throttle, 1);
  EXPECT_EQ(car->input.brake, 0);
  EXPECT_EQ(car->input.steer, -0.5f);
  EXPECT_TRUE(car->input.boost);
  EXPECT_FALSE(car->input.handbrake);
  engine().input().SetAxis("Vertical", -0.6f);
  engine().input().KeyDown("Space");
  RunFrames(1);
  EXPECT_EQ(car->input.throttle, 0);
  EXPECT_FLOAT_EQ(car->input.brake, 0.6f);
  EXPECT_TRUE(car->input.handbrake);
  // The engine button again: off.
  engine().input().KeyDown("E");
  RunFrames(1);
  EXPECT_FALSE(car->engineRunning);
}

TEST_F(CarInputTest, OnScreenPedalsHoldUntilReleasedAndPowerTogglesTheEngine) {
  controls->PressPower();
  EXPECT_TRUE(car->engineRunning);
  controls->Press(Pedal::Throttle);
  controls->Press(Pedal::Right);
  Seconds(2);
  EXPECT_GT(car->forwardSpeed(), 5);
  EXPECT_GT(car->transform()->position().x, 0.5f);  // turning right
  controls->Release(Pedal::Throttle);
  controls->Release(Pedal::Right);
  controls->Press(Pedal::Brake);
  RunFrames(1);
  EXPECT_EQ(car->input.throttle, 0);
  EXPECT_EQ(car->input.steer, 0);
  EXPECT_EQ(car->input.brake, 1);
  controls->SetEnabled(false);  // nobody drives: the pedals let go
  EXPECT_EQ(car->input.brake, 0);
}

TEST_F(CarInputTest, FollowCameraStaysBehindAboveTheGroundAndBeforeWalls) {
  GameObject* camObj = engine().CreateObject("Camera");
  auto* cam = camObj->AddComponent<FollowCamera>();
  cam->SetTarget(car->transform());
  RunFrames(1);
  Vec3 c = camObj->transform()->position();
  EXPECT_NEAR(c.z, -cam->distance, 0.05f);  // placed at once behind the car
  EXPECT_NEAR(c.y, cam->height, 0.05f);
  EXPECT_GT(Dot(camObj->transform()->forward(), Vec3{0, 0, 1}), 0.9f);  // looking at it
  // The car turns round: the camera swings after it, with lag.
  car->transform()->SetRotation(Quat::Euler({0, 90, 0}));
  RunFrames(1);
  EXPECT_LT(camObj->transform()->position().x, -0.01f);   // on its way round
  EXPECT_GT(camObj->transform()->position().x, -3);
  Seconds(3);
  EXPECT_NEAR(camObj->transform()->position().x, -cam->distance, 0.3f);
  // A wall behind the car: the camera comes in front of it.
  GameObject* wall = engine().CreateObject("Wall");
  wall->transform()->SetPosition({-3, 2, 0});
  wall->AddComponent<BoxCollider>()->size = {0.5f, 6, 20};
  Seconds(1);
  EXPECT_GT(camObj->transform()->position().x, -2.75f);
  // A hill where the camera would be: it is never inside it, and clear of
  // whatever ground is below it.
  engine().DestroyImmediate(wall);
  GameObject* hill = engine().CreateObject("Hill");
  hill->transform()->SetPosition({-6.5f, 2.5f, 0});
  hill->AddComponent<BoxCollider>()->size = {4, 5, 20};
  for (int i = 0; i < 50; ++i) {
    RunFrames(1);
    Vec3 p = camObj->transform()->position();
    EXPECT_FALSE(p.x < -4.5f && p.x > -8.5f && p.y < 5) << p.x << "," << p.y;
    RaycastHit below;
    ASSERT_TRUE(Physics::Raycast(p + Vec3{0, 50, 0}, {0, -1, 0}, below, 100));
    EXPECT_GE(p.y, below.point.y + cam->groundClearance - 0.01f);
  }
  // At time scale 0 the camera holds still.
  engine().time().timeScale = 0;
  Vec3 before = camObj->transform()->position();
  car->transform()->SetPosition({10, 0, 10});
  Seconds(0.5);
  EXPECT_LT((camObj->transform()->position() - before).Length(), 0.5f);
}

}  // namespace
}  // namespace racer
