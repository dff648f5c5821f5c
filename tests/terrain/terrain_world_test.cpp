// The terrain drive headless: the island's heights come from the worker,
// the car waits for them, then stands and drives on the ground; leaving
// the scene while the worker runs stops it cleanly.
#include <gtest/gtest.h>

#include "content/terrain_arrival.h"
#include "driving/car_controller.h"
#include "driving/game.h"
#include "driving/game_hud.h"
#include "driving/on_foot.h"
#include "engine/engine.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/terrain_detail.h"
#include "engine/terrain/tree_thinning.h"
#include "support/world.h"
#include "terrain/terrain_generation.h"
#include "terrain/tree_colliders.h"
#include "shell/ui_manager.h"

namespace racer {
namespace {

// Drives the island scene headless, from the menu's load command to a moving car, a driver on foot
// and an early return to the menu. Arrive loads the scene and steps frames until TerrainArrival
// reports that it has arrived; the tests then read the pads, trees and trunk colliders through
// that object. The last test does not use Arrive, because it has to catch the scene before the
// heights are applied.
class TerrainWorldTest : public World {
 protected:
  TerrainArrival* Arrive() {
    StartGame();
    RunSeconds(2);
    EXPECT_TRUE(Command({{"cmd", "load"}, {"scene", "TerrainDrive"}})["ok"]);
    RunFrames(1);
    EXPECT_EQ(engine().sceneName(), "TerrainDrive");
    auto* arrival = engine().FindObjectOfType<TerrainArrival>();
    // The wait ends after 3000 frames even without an arrival, and the result is null when the
    // scene has no TerrainArrival, so callers check both the pointer and its arrived flag.
    for (int i = 0; arrival && !arrival->arrived && i < 3000; ++i) RunFrames(1);
    return arrival;
  }
};

TEST_F(TerrainWorldTest, TheCarWaitsForTheHeightsThenStandsAndDrivesOnTheIsland) {
  std::vector<Vec2> firstPads;
  for (uint64_t seed : {3u, 5u, 11u}) {
    WorldOptions o;
    o.seed = seed;
    Boot(o);
    TerrainArrival* arrival = Arrive();
    ASSERT_TRUE(arrival && arrival->arrived) << "seed " << seed;
    auto* gen = engine().FindObjectOfType<TerrainGeneration>();
    ASSERT_TRUE(gen && gen->heightsApplied());
    EXPECT_TRUE(gen->terrainbuilder->IsDone());
    const Terrain* terrain = gen->terrain.get();
    const TerrainData& data = *terrain->terrainData;
    EXPECT_GT(data.treeInstances.size(), 100u);

    // Two fuel pads on level, dry, open ground, the same for every run.
    ASSERT_EQ(arrival->pads.size(), 2u) << "seed " << seed;
    // Seed 3 fills the reference, so the comparison below only tells something for seeds 5 and 11,
    // which must give equal pads in the same order.
    if (firstPads.empty()) firstPads = arrival->pads;
    EXPECT_EQ(arrival->pads, firstPads) << "seed " << seed;
    EXPECT_GT((arrival->pads[0] - arrival->pads[1]).Length(), 300);
    for (Vec2 pad : arrival->pads) {
      const float level = terrain->SampleHeight({pad.x, 0, pad.y});
      // The corners lie 5.66 m from the centre and the fifth point 5.5 m along x, so the ground
      // must be level to 2 cm about that far out.
      for (Vec2 corner : {Vec2{-4, -4}, Vec2{4, -4}, Vec2{-4, 4}, Vec2{4, 4}, Vec2{5.5f, 0}})
        EXPECT_NEAR(terrain->SampleHeight({pad.x + corner.x, 0, pad.y + corner.y}), level, 0.02f);
      EXPECT_GT(level, TerrainGeneration::Waterlevel() + 2);
      // Tree positions are fractions of the terrain's size and are scaled to metres first; a pad's
      // y holds the world z.
      for (const TreeInstance& t : data.treeInstances)
        ASSERT_GT((Vec2{t.position.x * data.size.x, t.position.z * data.size.z} - pad).Length(), 12);
    }
    // No level goal: the goal card names the drive, without a clock.
    BasePanel* panel = UIManager::Instance().GetPanel("GamePanel");
    GameHud* hud = panel ? panel->GetComponent<GameHud>() : nullptr;
    ASSERT_TRUE(hud && hud->goalText && hud->timeText);
    EXPECT_EQ(hud->goalText->text, "Free drive: island");
    EXPECT_EQ(hud->timeText->text, "");
    auto* car = engine().FindObjectOfType<CarController>();
    ASSERT_TRUE(car);
    RunSeconds(2);
    // The two seconds before this let the car settle; a car far below or above the ground falls
    // outside these bounds.
    EXPECT_GT(arrival->carClearance, -0.3f) << "seed " << seed;
    EXPECT_LT(arrival->carClearance, 1.2f) << "seed " << seed;
    Vec3 start = car->transform()->position();
    car->StartEngine();
    car->input.throttle = 1;
    for (int i = 0; i < 240; ++i) {
      car->input.throttle = 1;
      RunFrames(1);
    }
    Vec3 end = car->transform()->position();
    // Only x and z count, so a car that merely drops or bounces does not pass as having driven.
    EXPECT_GT((Vec2{end.x - start.x, end.z - start.z}).Length(), 8) << "seed " << seed << " from " << start.x << ","
                                                                   << start.z;
    // Trunks stand around the car and nowhere far from it.
    TreeColliders* trunks = arrival->trees.get();
    ASSERT_TRUE(trunks);
    EXPECT_LE(trunks->liveCells(), 9);
    // The flags share their index with treeInstances; trees thinned out at the current quality
    // have no trunk and must be skipped below.
    const std::vector<bool> standing = TreesStanding(data, CurrentTerrainDetail().treeDensity);
    for (size_t i = 0; i < data.treeInstances.size(); ++i) {
      const TreeInstance& t = data.treeInstances[i];
      const Vec3 at{t.position.x * data.size.x, 0, t.position.z * data.size.z};
      // Trunks live in 32 m cells, in the target's cell and its neighbours, so a tree under 30 m
      // away is at most one cell off: from x 60 in cell 1, a tree at x 89 lies in cell 2.
      if (standing[i] && (Vec2{at.x - end.x, at.z - end.z}).Length() < 30) {
        ASSERT_TRUE(trunks->HasTrunksAt(at)) << "seed " << seed;
      }
    }
    EXPECT_FALSE(trunks->HasTrunksAt(end + Vec3{200, 0, 0}));
    EXPECT_FALSE(trunks->HasTrunksAt(end + Vec3{0, 0, -200}));
  }
}

TEST_F(TerrainWorldTest, TheTrunksStandRoundTheDriverOnFootAndRoundTheCarAgain) {
  TerrainArrival* arrival = Arrive();
  ASSERT_TRUE(arrival && arrival->arrived);
  Tap("MsgPanel.okBtm");  // the start message holds the controls
  engine().input().KeyDown("Space");  // the handbrake: the spot may be on a slope
  RunSeconds(2);
  engine().input().KeyUp("Space");
  auto* foot = engine().FindObjectOfType<OnFoot>();
  CarController* car = arrival->game ? arrival->game->ChosenController() : nullptr;
  ASSERT_TRUE(foot && car && arrival->trees);
  EXPECT_EQ(arrival->trees->target.get(), car->transform());
  // GetOut can refuse, so the car is held on the handbrake first and the failure message prints
  // its speed.
  ASSERT_TRUE(foot->GetOut()) << car->speedKmh() << " km/h";
  RunFrames(2);
  ASSERT_TRUE(foot->walker);
  // The trunks follow whoever is moving about: the target has to change to the walker within two
  // frames of getting out, and back to the car after getting in.
  EXPECT_EQ(arrival->trees->target.get(), foot->walker->transform());
  ASSERT_TRUE(foot->GetIn());
  RunFrames(2);
  EXPECT_EQ(arrival->trees->target.get(), car->transform());
}

TEST_F(TerrainWorldTest, WhileTheHeightsAreBuiltTheGoalCardSaysSoAndLeavingStopsTheWorker) {
  StartGame();
  RunSeconds(2);
  // While the heights are built (held here from the scene's first frame)
  // the goal card says so instead of standing empty.
  const int held = engine().OnSceneLoaded([this](const std::string&, int) {
    if (auto* g = engine().FindObjectOfType<TerrainGeneration>()) g->applyWhenDone = false;
  });
  ASSERT_TRUE(Command({{"cmd", "load"}, {"scene", "TerrainDrive"}})["ok"]);
  RunFrames(1);
  // Removed by its id once the scene is up, so that the later load of the menu does not run it.
  engine().RemoveSceneLoaded(held);
  auto* gen = engine().FindObjectOfType<TerrainGeneration>();
  ASSERT_TRUE(gen);
  RunFrames(3);
  ASSERT_FALSE(gen->heightsApplied());
  BasePanel* panel = UIManager::Instance().GetPanel("GamePanel");
  GameHud* hud = panel ? panel->GetComponent<GameHud>() : nullptr;
  ASSERT_TRUE(hud && hud->goalText && hud->progressText);
  EXPECT_EQ(hud->goalText->text, "Free drive: island");
  EXPECT_EQ(hud->progressText->text, "Building the island…");
  // Leaves while the heights are still unapplied, which is the state the scene's teardown has to
  // cope with.
  ASSERT_TRUE(Command({{"cmd", "load"}, {"scene", "MainMenu"}})["ok"]);
  RunFrames(2);
  EXPECT_EQ(engine().sceneName(), "MainMenu");
  EXPECT_FALSE(engine().FindObjectOfType<TerrainGeneration>(true));
  EXPECT_FALSE(Command({{"cmd", "load"}, {"scene", "NoSuchPlace"}})["ok"]);
}

}  // namespace
}  // namespace racer
