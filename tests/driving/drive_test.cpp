// The drive: the spawn and its fallbacks, the fuel meter and the refuelling
// step on a pad, the toggles, slow motion and pause, the ground probe, the
// recovery of a car that left the world or lies on its roof, and the scene
// script's start message. In the real driving scene.
#include <cmath>
#include <functional>

#include "content/scenes.h"
#include "driving/car_controller.h"
#include "driving/car_recovery.h"
#include "driving/collision_detector.h"
#include "driving/game.h"
#include "driving/game_hud.h"
#include "driving/game_panel.h"
#include "driving/player_control.h"
#include "progress/driver_figure.h"
#include "engine/physics/character_controller.h"
#include "driving/level_goals.h"
#include "driving/lost_panel.h"
#include "driving/pause_panel.h"
#include "driving/vehicle_input.h"
#include "engine/physics/collider.h"
#include "garage/init_car.h"
#include "engine/physics/rigidbody.h"
#include "driving/drive_scenes_world.h"
#include "progress/progress_world.h"
#include "shell/msg_panel.h"

namespace racer {
namespace {

// Runs the real driving scene through its fields, buttons and input axes and checks the rules of a
// drive from outside. A test first seeds the store or the ledger, then calls Enter, because the
// scene takes its level, car and stored meter from there as it is built. Place and Hold then set
// the car down or press the throttle for a while, and the checks read the Game object, the log or
// the saved store. The short accessors look the Game object up on each call, so they stay right
// after a scene change has replaced it. The Walker tests need no drive and build a bare ground
// with a walking man.
class Drive : public DriveScenesWorld {
 protected:
  // The level id goes into the ledger before the load because the scene picks its spawn from it.
  // An ASSERT that fails in here returns from Enter alone; the calling test goes on.
  void Enter(int32_t levelId) {
    ledger().tempLevelId = levelId;
    engine().LoadScene("Game");
    RunFrames(2);
    ASSERT_EQ(engine().sceneName(), "Game");
  }
  // Needs a Game in the scene, so call this and the two helpers below after Enter. What they
  // return belongs to the scene that is open now: fetch it again after another load.
  Game* game() { return engine().FindObjectOfType<Game>(); }
  CarController* car() { return game()->ChosenController(); }
  Transform* carT() { return game()->ChosenCarRoot()->transform(); }
  // Null when the scene has no object with the pad tag, so a test asserts on it before use.
  GameObject* APad() {
    auto pads = engine().FindGameObjectsWithTag(CollisionDetector::kFuelTag);
    return pads.empty() ? nullptr : pads.front();
  }
  // Puts the car on `at`, still, and lets it settle.
  void Place(Vec3 at) {
    // Set down 0.2 m above the place, so the wheels drop onto the ground instead of starting
    // inside it. Without clearing both velocities the car could roll off the place during the
    // second of settling.
    carT()->SetPosition(at + Vec3{0, 0.2f, 0});
    carT()->SetRotation({});
    car()->body()->SetVelocity({});
    car()->body()->SetAngularVelocity({});
    RunSeconds(1.0);
  }
  // Lets go of the axis at the end but does not brake: the car may still be rolling when this
  // returns.
  void Hold(float seconds, float throttle = 1) {
    engine().input().SetAxis("Vertical", throttle);
    RunSeconds(seconds);
    engine().input().SetAxis("Vertical", 0);
  }
};

TEST_F(Drive, TheCarStartsAtTheLevelsSpawnOrAtTheDefaultOneWithAnErrorLine) {
  const LevelCatalogue& levels = LevelCatalogue::Get();
  ASSERT_GE(levels.Count(), 20);
  struct Case {
    int32_t id;
    bool found;
  } cases[] = {{levels.Count() - 1, true}, {0, true}, {levels.Count(), false}, {-1, false}, {9999, false}};
  // Valid ids run from 0 to Count() - 1, so Count() and -1 are the nearest misses on either side
  // and 9999 is one far out.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Cleared for each case: the error line left by -1 would otherwise count for 9999 as well.
    ClearLog();
    Enter(c.id);
    Vec3 expected = c.found ? levels.Level(c.id)->spawn.position : levels.fallback().spawn.position;
    Vec3 spawn = game()->defCarSpawn->position();
    EXPECT_NEAR(spawn.x, expected.x, 0.01f);
    EXPECT_NEAR(spawn.z, expected.z, 0.01f);
    // With true as its second argument Logged looks at error lines alone. A found level must not
    // write this line, a missing one must.
    EXPECT_EQ(Logged("出错啦！未找到指定的出生点！使用默认出生点！", true), !c.found);
    // Whatever the level, there is a car to drive, on the ground.
    ASSERT_NE(car(), nullptr);
    RunSeconds(1);
    EXPECT_NEAR(carT()->position().x, expected.x, 0.5f);
    EXPECT_EQ(car()->groundedWheels(), 4);
  }
}

TEST_F(Drive, OnlyTheChosenCarIsShownAndTheCameraFollowsIt) {
  store().SetInt("CurrentCarNum", 3);
  Enter(0);
  EXPECT_EQ(game()->CardIndex, 3);
  int shown = 0;
  // The objects in Cars sit two steps below the one that is switched on or off, hence the two
  // parents. Each active one adds 1, so a sum of 1 means a single car is shown.
  for (const Ref<GameObject>& m : game()->Cars) shown += m->transform()->parent()->parent()->gameObject()->activeInHierarchy();
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(game()->ChosenCarRoot()->activeInHierarchy());
  Hold(3);
  Vec3 cam = game()->CarCameraTF->position();
  EXPECT_LT((cam - carT()->position()).Length(), 15) << "the camera stays with the car";
}

TEST_F(Drive, ThrottleWithTheEngineOnMovesTheCarAndTheMeterCountsFromTheDrive) {
  store().SetFloat("RunningDistance", 150);
  // The ticks decide the result: 1000 x 20 / 1000 = 20 units, so the 150 must be gone after the
  // first sample. The 2 s driven below add 2 x 20 / 1000 = 0.04 for the ticks, well within the 0.2
  // allowed.
  store().SetFloat("engineRunningTick", 1000);
  Enter(1);  // level 1 starts on a pad, where a running engine hides the notice
  // Checked before the engine starts, as the first sample overwrites this value.
  EXPECT_FLOAT_EQ(game()->RunningDistance, 150) << "read at creation";
  Vec3 start = carT()->position();
  car()->StartEngine();
  Hold(2);
  EXPECT_GT((carT()->position() - start).Length(), 3);
  // The first sample replaces the stored mileage: 1000 s x 20 m plus the
  // metres of this drive, in thousands.
  EXPECT_NEAR(game()->RunningDistance, 20.0f, 0.2f);
  EXPECT_FALSE(Shown(game()->FuelShortageGo));
  EXPECT_TRUE(Shown(game()->FuelFullGo)) << "the first sample with fuel left";
  RunSeconds(3.2);
  EXPECT_FALSE(Shown(game()->FuelFullGo)) << "up for FuelFullShowTime";
}

TEST_F(Drive, AnEmptyTankShowsTheShortageNoticeButTheCarStillDrives) {
  // Set through the ticks, since the first sample works the meter out from them: 5000 x 20 / 1000
  // = 100.
  store().SetFloat("engineRunningTick", 5000);  // 100 units: empty
  Enter(0);
  car()->StartEngine();
  Vec3 start = carT()->position();
  Hold(2);
  EXPECT_TRUE(game()->FuelEmpty());
  EXPECT_TRUE(Shown(game()->FuelShortageGo));
  EXPECT_FALSE(Shown(game()->FuelFullGo));
  // The same distance as asked of a car with fuel: an empty tank brings up the notice and takes no
  // power away.
  EXPECT_GT((carT()->position() - start).Length(), 3);
}

TEST_F(Drive, StandingOnAPadWithTheEngineOffRefillsAnEmptyTankOnly) {
  Enter(0);
  GameObject* pad = APad();
  ASSERT_NE(pad, nullptr);
  const float sleep = game()->sleepTick;
  ASSERT_GT(sleep, 0);

  // Not empty (60 of 100): nothing is reset and no fuel-full notice.
  game()->RunningDistance = 60;
  // Place already runs a second on the pad and the next line adds more than the whole wait, so a
  // refill that ignored the fuel level would show here.
  Place(pad->transform()->position());
  RunSeconds(sleep + 0.5);
  EXPECT_FLOAT_EQ(game()->RunningDistance, 60);
  EXPECT_FALSE(Shown(game()->FuelFullGo));

  // Empty, engine running: the wait does not start.
  game()->RunningDistance = 100;
  car()->StartEngine();
  RunSeconds(0.5);
  EXPECT_FLOAT_EQ(game()->lastSleepTick, 0);
  // Engine off: after sleepTick the tank is full, stored, and the notice shows.
  car()->StopEngine();
  // The two halves bracket the wait: nothing at half of sleepTick, done 0.2 s after the whole. The
  // car has stood on the pad far longer than that, so the wait counts from the engine stopping,
  // not from the arrival.
  RunSeconds(sleep * 0.5);
  EXPECT_GE(game()->RunningDistance, 100) << "not before sleepTick";
  RunSeconds(sleep * 0.5 + 0.2);
  EXPECT_FLOAT_EQ(game()->RunningDistance, 0);
  // The ticks must go to 0 with the meter, or the first sample of the next run would bring the old
  // mileage back.
  EXPECT_FLOAT_EQ(game()->engineRunningTick, 0);
  EXPECT_TRUE(Shown(game()->FuelFullGo));
  EXPECT_FALSE(Shown(game()->FuelShortageGo));
  auto saved = Saved("RunningDistance");
  // Asserted first because reading an empty optional is undefined; std::get then also requires
  // that the value was stored as a float.
  ASSERT_TRUE(saved.has_value());
  EXPECT_FLOAT_EQ(std::get<float>(*saved), 0);
}

TEST_F(Drive, LeavingTheSceneSavesTheFuelMeter) {
  Enter(0);
  car()->StartEngine();
  Hold(2);
  // Copied before the load, which takes this Game object away.
  const float used = game()->RunningDistance, ticks = game()->engineRunningTick;
  // With a meter at 0 the comparison with the saved value would prove little.
  ASSERT_GT(used, 0);
  engine().LoadScene("MainMenu");
  RunFrames(2);
  auto d = Saved("RunningDistance"), t = Saved("engineRunningTick");
  ASSERT_TRUE(d && t);
  EXPECT_FLOAT_EQ(std::get<float>(*d), used);
  EXPECT_FLOAT_EQ(std::get<float>(*t), ticks);
}

TEST_F(Drive, TurnSignalModesExcludeEachOtherAndSlowMotionToggles) {
  Enter(0);
  Game* g = game();
  g->DoubleLightBtn->Press();
  EXPECT_TRUE(Game::IsOn(g->DoubleLightBtn.get()));
  EXPECT_TRUE(g->ChosenRig()->LeftLightRoot->activeSelf());
  g->LeftLightBtn->Press();
  EXPECT_TRUE(Game::IsOn(g->LeftLightBtn.get()));
  EXPECT_FALSE(Game::IsOn(g->DoubleLightBtn.get()));
  EXPECT_TRUE(g->ChosenRig()->LeftRightLightAni->IsInState("LeftLight"));
  // A second press on the lit signal switches it off and leaves no other one on.
  g->LeftLightBtn->Press();
  EXPECT_FALSE(g->ChosenRig()->LeftLightRoot->activeSelf());

  g->SlowMotionBtn->Press();
  EXPECT_FLOAT_EQ(engine().time().timeScale, 0.1f);
  g->SlowMotionBtn->Press();
  EXPECT_FLOAT_EQ(engine().time().timeScale, 1);

  // Closing the pause panel during slow motion: time runs at 1, the tint
  // stays on; the next press turns the tint off (time stays 1), the one
  // after turns slow motion on again.
  g->SlowMotionBtn->Press();
  ui().ShowPanel<PausePanel>();
  RunFrames(1);
  EXPECT_FLOAT_EQ(engine().time().timeScale, 0);
  ui().HidePanel<PausePanel>();
  RunFrames(1);
  EXPECT_FLOAT_EQ(engine().time().timeScale, 1);
  EXPECT_TRUE(Game::IsOn(g->SlowMotionBtn.get()));
  g->SlowMotionBtn->Press();
  EXPECT_FLOAT_EQ(engine().time().timeScale, 1);
  g->SlowMotionBtn->Press();
  EXPECT_FLOAT_EQ(engine().time().timeScale, 0.1f);
}

TEST_F(Drive, PausedPhysicsStandsStillAndSlowMotionRunsAtATenth) {
  Enter(0);
  car()->StartEngine();
  Hold(2);
  // The throttle stays down through all three stretches, so the time scale is the one thing that
  // differs between them.
  engine().input().SetAxis("Vertical", 1);
  engine().time().timeScale = 0;
  Vec3 at = carT()->position();
  RunSeconds(1);
  EXPECT_LT((carT()->position() - at).Length(), 1e-4f);
  engine().time().timeScale = 1;
  RunSeconds(0.5);
  const float normal = (carT()->position() - at).Length();
  at = carT()->position();
  engine().time().timeScale = 0.1f;
  RunSeconds(0.5);
  const float slow = (carT()->position() - at).Length();
  EXPECT_GT(slow, 0);
  // Half a second at scale 0.1 is 0.05 s of driving, about a tenth of the way. The limit is a
  // fifth, as the speed is not the same in both stretches.
  EXPECT_LT(slow, normal * 0.2f);
}

TEST_F(Drive, SuspensionButtonsSetTheRideHeightThroughTheAnimator) {
  Enter(0);
  game()->CarUpBtn->Press();
  RunFrames(2);
  EXPECT_EQ(car()->suspension, SuspensionHeight::High);
  game()->CarLowBtn->Press();
  EXPECT_EQ(car()->suspension, SuspensionHeight::Low);
  game()->CarNormalBtn->Press();
  EXPECT_EQ(car()->suspension, SuspensionHeight::Normal);
}

TEST_F(Drive, AProbeThatHitsSomethingElseFirstDoesNotSeeThePad) {
  Enter(0);
  GameObject* pad = APad();
  Place(pad->transform()->position());
  auto* probe = game()->ChosenCarRoot()->GetComponentInChildren<CollisionDetector>();
  ASSERT_NE(probe, nullptr);
  // The baseline: without a hit here the misses below would prove nothing.
  EXPECT_TRUE(probe->Probe());
  // A thin plate under the car, above the pad, catches the first probe.
  GameObject* plate = engine().CreateObject("Plate");
  plate->AddComponent<BoxCollider>()->size = {6, 0.02f, 6};
  plate->transform()->SetPosition(carT()->position() + Vec3{0, 0.3f, 0});
  // No frame runs between the move and the probe, so the collider's new place has to be handed to
  // the physics by hand; the same goes for the removal below.
  Physics::SyncTransforms();
  EXPECT_FALSE(probe->Probe());
  engine().DestroyImmediate(plate);
  Physics::SyncTransforms();
  // Pointing up, the probes see no pad; one probe still works.
  probe->DirectionFactor = -1;
  EXPECT_FALSE(probe->Probe());
  probe->DirectionFactor = 1;
  probe->RaysCount = 1;
  EXPECT_TRUE(probe->Probe());
  // No rays means no pad seen, even for a car standing on one.
  probe->RaysCount = 0;
  EXPECT_FALSE(probe->Probe());
}

TEST_F(Drive, ACarThatLeavesTheWorldOrLiesOnItsRoofIsPutBack) {
  Enter(0);
  auto* recovery = game()->ChosenCarRoot()->GetComponent<CarRecovery>();
  ASSERT_NE(recovery, nullptr);
  carT()->SetPosition({0, -40, 0});
  RunFrames(3);
  EXPECT_TRUE(Logged("车辆离开了场景，已放回出生点", true));
  EXPECT_GT(carT()->position().y, -1);
  EXPECT_NEAR(carT()->position().z, game()->defCarSpawn->position().z, 1);

  RunSeconds(1);
  carT()->SetRotation(Quat::Euler({0, 0, 180}));
  // Lifted so that the upturned roof does not start inside the ground.
  carT()->SetPosition(carT()->position() + Vec3{0, 1.5f, 0});
  // The time past flippedSeconds covers the fall onto the roof and the landing after the reset.
  RunSeconds(recovery->flippedSeconds + 1.5);
  EXPECT_TRUE(Logged("车辆翻倒，已自动复位"));
  EXPECT_FALSE(Logged("车辆翻倒，已自动复位", true)) << "a flip is play, not an error";
  // An up vector with y above 0.9 leans less than about 26 degrees, so the car is on its wheels
  // again.
  EXPECT_GT(carT()->up().y, 0.9f);

  // A position that is not a number goes back to the spawn too.
  carT()->SetPosition({std::nanf(""), 0, 0});
  RunFrames(3);
  EXPECT_TRUE(std::isfinite(carT()->position().x));
}

TEST_F(Drive, TheWallRoundTheWorldHoldsACarDrivingOffItsEdge) {
  struct Case {
    const char* way;
    Vec3 from;
    float heading;
    float speed;  // m/s given at the start (a boost's top speed: 70)
  } cases[] = {{"north along the road", {0, 0, 380}, 0, 0},
               {"into a corner", {400, 0, 400}, 45, 0},
               {"at a boost's top speed", {0, 0, 450}, 0, 70}};
  Enter(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    ClearLog();
    Place(c.from);
    // Place resets rotation and speed, so both are given after it, and the rotation first, because
    // the speed follows the car's forward direction.
    carT()->SetRotation(Quat::Euler({0, c.heading, 0}));
    car()->body()->SetVelocity(carT()->forward() * c.speed);
    car()->StartEngine();
    // At 70 m/s the 50 m from z = 450 to 500 take about 0.7 s, which leaves more than nine seconds
    // of pushing against the wall.
    Hold(10);
    const Vec3 p = carT()->position();
    // The recovery puts an escaped car back inside, so the position alone could look right after
    // an escape. The log tells the two apart.
    EXPECT_FALSE(Logged("车辆离开了场景", true));
    // The bound is a square: the larger of the two distances counts, which also covers the corner
    // case.
    EXPECT_LT(std::max(std::fabs(p.x), std::fabs(p.z)), 500);
    EXPECT_GT(p.y, -1);
  }
}

TEST_F(Drive, TheStartMessageIsInThePlayersLanguageAndTheHostHearsOfTheDrive) {
  Enter(0);
  auto* msg = Panel<MsgPanel>();
  ASSERT_NE(msg, nullptr);
  EXPECT_EQ(msg->message->text, "Click the button in the bottom left corner to start the engine and run freely!");
  RunSeconds(1.1);
  EXPECT_FALSE(host().Params("onReqOperate").empty());

  Restart("2026-12-23T10:00:00", "zh_CN.UTF-8");
  // After Restart the test repeats as much of SetUp as it needs: the mark that the game has
  // started before, and the driving scene.
  store().SetInt("FirstParvexValue", 1);
  engine().RegisterScene({"Game", 2, BuildGameScene});
  Enter(0);
  EXPECT_EQ(Panel<MsgPanel>()->message->text, "点击左下角按钮开启引擎,尽情的奔跑吧!");
}

}  // namespace
}  // namespace racer

namespace racer {
namespace {

TEST_F(Drive, PauseTwiceGivesOnePausePanel) {
  Enter(1);
  auto* panel = dynamic_cast<GamePanel*>(ui().GetPanel("GamePanel"));
  ASSERT_NE(panel, nullptr);
  panel->pauseBtn->Press();
  // Pressed again with no frame in between, before the first press has had a frame to take effect
  // in.
  panel->pauseBtn->Press();
  RunFrames(1);
  int pauses = 0;
  // Counts names in the order list, since GetPanel hands back one panel even if two were open.
  for (const std::string& name : ui().panelOrder) pauses += name == "PausePanel";
  EXPECT_EQ(pauses, 1);
  EXPECT_EQ(engine().time().timeScale, 0);
}

TEST_F(Drive, TheInGamePanelLeavesWithTheDriveByEveryWayOut) {
  struct Case {
    const char* way;
    // Kept as a function so that the panel is opened after Enter, inside the drive it is to leave.
    std::function<void()> leave;
    const char* scene;
  } cases[] = {
      {"home from the lost panel", [this] { ui().ShowPanel<LostPanel>()->GoHome(); }, "MainMenu"},
      {"the drive's way back", [this] { game()->OnReturnMainScene(); }, "MainMenu"},
      {"restart from the pause panel", [this] { ui().ShowPanel<PausePanel>()->Restart(); }, "Game"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    Enter(1);
    ASSERT_NE(ui().GetPanel("GamePanel"), nullptr);
    c.leave();
    // Long enough to pass through the loading scene on the ways that use one.
    RunSeconds(3);
    ASSERT_EQ(engine().sceneName(), c.scene);
    BasePanel* hud = ui().GetPanel("GamePanel");
    // Back in the menu no drive control is left; a new drive has its own.
    EXPECT_EQ(hud != nullptr, std::string(c.scene) == "Game");
    if (hud) {
      EXPECT_TRUE(hud->gameObject()->activeInHierarchy());
    }
  }
}

// Stands on World alone: no ledger, store setup or registered scenes.
class Walker : public World {};

TEST_F(Walker, WalksWithTheAxesAndKeepsToTheGroundAhead) {
  dt = 0.02;
  GameObject* ground = engine().CreateObject("Ground");
  ground->AddComponent<BoxCollider>()->size = {200, 1, 200};
  ground->transform()->SetPosition({0, 1.5f, 0});  // its top at 2 m
  GameObject* man = engine().CreateObject("Walker");
  man->transform()->SetPosition({0, 2.05f, 0});
  man->AddComponent<CharacterController>();
  auto* walk = man->AddComponent<PlayerControl>();
  RunFrames(2);
  EXPECT_FLOAT_EQ(walk->walk, 10) << "walking speed is the speed at start";
  engine().input().SetAxis("Vertical", 1);
  RunSeconds(1);
  engine().input().SetAxis("Vertical", 0);
  Vec3 p = man->transform()->position();
  // Speed 10 for 1 s gives about 10 m from z = 0; the tolerance takes up starting and stopping.
  EXPECT_NEAR(p.z, 10, 1.5f);
  EXPECT_NEAR(p.y, 2, 0.2f) << "held at the ground's height ahead";
  // Off the ground's edge nothing is hit ahead: pulled towards height 0.
  man->transform()->SetPosition({0, 2.05f, 97});
  // The ground is 200 m long, so it ends at z = 100. Half a second at speed 10 leads from 97 to
  // about 102, past the edge.
  engine().input().SetAxis("Vertical", 1);
  RunSeconds(0.5);
  EXPECT_LT(man->transform()->position().y, 1);
}

TEST_F(Walker, TheDriversFigureWalksWhileItMovesAndStandsOtherwise) {
  GameObject* ground = engine().CreateObject("Ground");
  ground->AddComponent<BoxCollider>()->size = {200, 1, 200};
  GameObject* man = engine().CreateObject("Walker");
  // The box is 1 m thick around height 0, so its top is at 0.5 and the man starts 5 cm above it.
  man->transform()->SetPosition({0, 0.55f, 0});
  man->AddComponent<CharacterController>();
  DriverFigure* figure = BuildDriverFigure(engine(), "Body", man->transform())->GetComponent<DriverFigure>();
  man->AddComponent<PlayerControl>();
  RunFrames(2);
  EXPECT_TRUE(figure->animator->IsInState("Idle"));
  engine().input().SetAxis("Vertical", 1);
  RunSeconds(0.5);
  EXPECT_TRUE(figure->animator->IsInState("Walk"));
  // The man stays where he stops, so the return to Idle has to come from the end of the movement.
  engine().input().SetAxis("Vertical", 0);
  RunSeconds(0.5);
  EXPECT_TRUE(figure->animator->IsInState("Idle"));
}

}  // namespace
}  // namespace racer
