// On foot in the drive: getting out beside the door and back in (the key,
// the panel's button), where the axes go, refusals (a moving or flying car, a walker
// far from the car, a paused game), the walker on the ground, a level lost
// while walking, and leaving the drive on foot. In the real driving scene.
#include <cmath>

#include "content/drive_world.h"
#include "content/scenes.h"
#include "driving/car_controller.h"
#include "driving/follow_camera.h"
#include "driving/game.h"
#include "driving/game_button.h"
#include "driving/game_hud.h"
#include "driving/lost_panel.h"
#include "driving/on_foot.h"
#include "driving/player_control.h"
#include "driving/vehicle_input.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/collider.h"
#include "progress/driver_figure.h"
#include "driving/drive_scenes_world.h"
#include "progress/progress_world.h"
#include "shell/msg_panel.h"

namespace racer {
namespace {

class OnFootDrive : public DriveScenesWorld {
 protected:
  void Enter(int32_t levelId) {
    ledger().tempLevelId = levelId;
    engine().LoadScene("Game");
    RunFrames(2);
    ASSERT_EQ(engine().sceneName(), "Game");
    ui().HidePanel<MsgPanel>();
    RunSeconds(1);  // the car settles on its wheels
  }
  Game* game() { return engine().FindObjectOfType<Game>(); }
  OnFoot* onFoot() { return engine().FindObjectOfType<OnFoot>(); }
  CarController* car() { return game()->ChosenController(); }
  Transform* carT() { return game()->ChosenCarRoot()->transform(); }
  Transform* walkerT() { return onFoot()->walker ? onFoot()->walker->transform() : nullptr; }
  Transform* followed() { return game()->FollowCarCamera->target.get(); }
  void PressG() {
    engine().input().KeyDown("G");
    RunFrames(1);
    engine().input().KeyUp("G");
    RunFrames(1);
  }
  void Walk(float vertical, float horizontal, double seconds) {
    engine().input().SetAxis("Vertical", vertical);
    engine().input().SetAxis("Horizontal", horizontal);
    RunSeconds(seconds);
    engine().input().SetAxis("Vertical", 0);
    engine().input().SetAxis("Horizontal", 0);
    RunFrames(1);
  }
};

TEST_F(OnFootDrive, GKeyGetsOutBesideTheDriversDoorAndTheAxesWalkTheDriverNotTheCar) {
  Enter(0);
  car()->StartEngine();
  ASSERT_FALSE(onFoot()->onFoot);
  EXPECT_EQ(followed(), carT());
  FollowCamera* camera = game()->FollowCarCamera.get();
  const float carDistance = camera->distance;

  PressG();
  ASSERT_TRUE(onFoot()->onFoot);
  EXPECT_FLOAT_EQ(camera->distance, onFoot()->cameraDistance) << "nearer a walker";
  ASSERT_NE(walkerT(), nullptr);
  EXPECT_TRUE(onFoot()->walker->activeInHierarchy());
  EXPECT_EQ(followed(), walkerT()) << "the camera follows the walker";
  EXPECT_FALSE(car()->GetComponent<CarInput>()->enabled());
  EXPECT_TRUE(car()->input.handbrake) << "the car is held where it stands";
  // Beside the driver's door: on the car's left, a little out from its side.
  Vec3 local = carT()->InverseTransformPoint(walkerT()->position());
  EXPECT_LT(local.x, -1.0f);
  EXPECT_GT(local.x, -2.0f);
  EXPECT_NEAR(local.z, 0.3f, 0.5f);
  // Wearing what the shops say is in use, as on the menu.
  auto* figure = onFoot()->walker->GetComponentInChildren<DriverFigure>();
  ASSERT_NE(figure, nullptr);
  DriverLook stored = StoredDriverLook();
  EXPECT_EQ(figure->look, std::to_string(stored.line) + "/" + std::to_string(stored.skin) + "/" +
                              std::to_string(stored.wear));

  const Vec3 carAt = carT()->position();
  const Vec3 from = walkerT()->position();
  engine().input().SetAxis("Vertical", 1);
  RunSeconds(1);
  EXPECT_FLOAT_EQ(car()->input.throttle, 0) << "the car does not hear the axis";
  EXPECT_TRUE(figure->animator->IsInState("Walk"));
  engine().input().SetAxis("Vertical", 0);
  RunFrames(1);
  const float walked = (walkerT()->position() - from).Length();
  EXPECT_NEAR(walked, onFoot()->walkSpeed, 1.0f) << "a second at the walking speed";
  EXPECT_LT((carT()->position() - carAt).Length(), 0.2f) << "the car stays put with its engine running";
  EXPECT_TRUE(car()->engineRunning) << "getting out leaves the engine as it was";

  // Back within reach: the same key gets in.
  Walk(-1, 0, 0.8);
  PressG();
  EXPECT_FALSE(onFoot()->onFoot);
  EXPECT_FALSE(onFoot()->walker->activeInHierarchy());
  EXPECT_EQ(followed(), carT());
  EXPECT_FLOAT_EQ(camera->distance, carDistance);
  EXPECT_TRUE(car()->GetComponent<CarInput>()->enabled());
  engine().input().SetAxis("Vertical", 1);
  RunFrames(2);
  EXPECT_FLOAT_EQ(car()->input.throttle, 1) << "the axis drives the car again";
  EXPECT_FALSE(car()->input.handbrake);
}

TEST_F(OnFootDrive, ThePanelsButtonGetsOutAndInAndItsPedalsWalkTheDriver) {
  Enter(0);
  auto* hud = ui().GetPanel("GamePanel")->GetComponent<GameHud>();
  ASSERT_NE(hud->onFootBtn, nullptr);
  EXPECT_EQ(hud->onFootCaption->text, "Get out");
  auto* keys = hud->GetComponent<KeyDown>();
  ASSERT_TRUE(keys->powerTips);
  EXPECT_TRUE(keys->powerTips->activeSelf()) << "the engine has not run yet";
  ASSERT_TRUE(Tap("GameHud.onFootBtn"));
  RunFrames(1);
  ASSERT_TRUE(onFoot()->onFoot);
  EXPECT_EQ(hud->onFootCaption->text, "Get in");
  EXPECT_FALSE(keys->powerTips->activeSelf()) << "no engine hint for a walker";

  // On a phone the gas pedal walks forwards while it is held.
  const Vec3 from = walkerT()->position();
  keys->up->onPointerDown.Invoke();
  RunSeconds(0.5);
  keys->up->onPointerUp.Invoke();
  RunFrames(1);
  EXPECT_GT((walkerT()->position() - from).Length(), 1.5f);
  EXPECT_FLOAT_EQ(engine().input().GetAxis("Vertical"), 0) << "let go, it stops";

  ASSERT_TRUE(Tap("GameHud.onFootBtn"));
  RunFrames(1);
  EXPECT_FALSE(onFoot()->onFoot);
  EXPECT_EQ(hud->onFootCaption->text, "Get out");
  EXPECT_TRUE(keys->powerTips->activeSelf()) << "back in, the engine still off: the hint again";
}

TEST_F(OnFootDrive, NobodyGetsOutOfAMovingOrFlyingCarNorInFromAfarNorWhilePaused) {
  Enter(0);
  auto* hud = ui().GetPanel("GamePanel")->GetComponent<GameHud>();
  // Off the ground (a jump): refused with a line.
  carT()->SetPosition(carT()->position() + Vec3{0, 3, 0});
  RunFrames(2);
  ClearLog();
  EXPECT_FALSE(onFoot()->GetOut());
  EXPECT_TRUE(Logged("车辆不在地上或不由玩家驾驶，不能下车"));
  RunSeconds(2.5);  // down again
  // A moving car: the button is off, the key is refused with a line.
  car()->body()->SetVelocity(carT()->forward() * 8.0f);
  RunFrames(1);
  EXPECT_FALSE(hud->onFootBtn->interactable);
  ClearLog();
  EXPECT_FALSE(onFoot()->GetOut());
  EXPECT_TRUE(Logged("车速太快，不能下车"));
  EXPECT_FALSE(onFoot()->onFoot);
  EXPECT_EQ(followed(), carT());

  // Stopped again, out; then walked away out of reach.
  car()->body()->SetVelocity({});
  RunSeconds(1);
  ASSERT_TRUE(onFoot()->GetOut());
  walkerT()->SetPosition(carT()->position() + carT()->right() * -10.0f);
  RunFrames(2);
  EXPECT_FALSE(hud->onFootBtn->interactable);
  ClearLog();
  EXPECT_FALSE(onFoot()->GetIn());
  EXPECT_TRUE(Logged("离车太远，不能上车"));
  EXPECT_TRUE(onFoot()->onFoot);

  // Paused: the key does nothing, on foot or in the car.
  walkerT()->SetPosition(carT()->position() + carT()->right() * -2.0f);
  RunFrames(2);
  EXPECT_TRUE(hud->onFootBtn->interactable);
  engine().time().timeScale = 0;
  PressG();
  EXPECT_TRUE(onFoot()->onFoot);
  engine().time().timeScale = 1;
  PressG();
  EXPECT_FALSE(onFoot()->onFoot);
}

TEST_F(OnFootDrive, TheWalkerStandsOnTheGroundWhereverItWalks) {
  Enter(0);
  ASSERT_TRUE(onFoot()->GetOut());
  struct Leg {
    float vertical, horizontal;
    double seconds;
  } legs[] = {{0, -1, 1.0}, {1, 0, 2.0}, {-1, 1, 1.5}};
  PhysicsWorld& world = PhysicsWorld::Get();
  const uint32_t notCar = Physics::kDefaultRaycastLayers & ~(1u << kCarLayer);
  for (const Leg& leg : legs) {
    Walk(leg.vertical, leg.horizontal, leg.seconds);
    const Vec3 p = walkerT()->position();
    RaycastHit ground;
    ASSERT_TRUE(world.Raycast(p + Vec3{0, 3, 0}, {0, -1, 0}, ground, 10, notCar, QueryTriggers::Ignore));
    EXPECT_NEAR(p.y, ground.point.y, 0.1f) << "feet on the ground at " << p.x << ", " << p.z;
  }
  // The figure faces where it walked last (back and to the right).
  auto* figure = onFoot()->walker->GetComponentInChildren<DriverFigure>();
  const Vec3 wanted = (walkerT()->right() - walkerT()->forward()).Normalized();
  EXPECT_GT(Dot(figure->transform()->forward(), wanted), 0.99f);
}

TEST_F(OnFootDrive, ALevelLostOnFootShowsItsPanelAndTheWalkerStandsStill) {
  // Level 2 starts away from any pad: an empty tank there is lost after
  // the grace.
  store().SetFloat("RunningDistance", 100);
  store().SetFloat("engineRunningTick", 5000);
  Enter(1);
  ASSERT_TRUE(onFoot()->GetOut());
  RunSeconds(6);
  ASSERT_NE(ui().GetPanel<LostPanel>(), nullptr);
  const Vec3 at = walkerT()->position();
  Walk(1, 0, 1);
  EXPECT_LT((walkerT()->position() - at).Length(), 0.05f) << "no walking under the result panel";
  PressG();
  EXPECT_TRUE(onFoot()->onFoot) << "nor getting back in";
  EXPECT_TRUE(onFoot()->walker->activeInHierarchy());
}

TEST_F(OnFootDrive, LeavingTheDriveOnFootLeavesNothingBehind) {
  Enter(0);
  ASSERT_TRUE(onFoot()->GetOut());
  auto* keys = ui().GetPanel("GamePanel")->GetComponent<KeyDown>();
  keys->up->onPointerDown.Invoke();  // a finger still on the gas pedal
  RunFrames(2);
  game()->OnReturnMainScene();
  RunSeconds(3);
  ASSERT_EQ(engine().sceneName(), "MainMenu");
  EXPECT_EQ(engine().FindObjectOfType<OnFoot>(true), nullptr);
  EXPECT_EQ(engine().FindObjectOfType<PlayerControl>(true), nullptr);
  EXPECT_EQ(engine().FindObjectOfType<CharacterController>(true), nullptr);
  EXPECT_EQ(engine().FindObjectsOfType<DriverFigure>(true).size(), 1u) << "only the menu's driver";
  EXPECT_FLOAT_EQ(engine().input().GetAxis("Vertical"), 0) << "no walking axis left held";
}

}  // namespace
}  // namespace racer
