// The terrain drive headless: the island's heights come from the worker,
// the car waits for them, then stands and drives on the ground; leaving
// the scene while the worker runs stops it cleanly.
#include <gtest/gtest.h>

#include "content/terrain_arrival.h"
#include "driving/car_controller.h"
#include "engine/engine.h"
#include "engine/terrain/terrain.h"
#include "support/world.h"
#include "terrain/terrain_generation.h"

namespace racer {
namespace {

class TerrainWorldTest : public World {
 protected:
  TerrainArrival* Arrive() {
    StartGame();
    RunSeconds(2);
    EXPECT_TRUE(Command({{"cmd", "load"}, {"scene", "TerrainDrive"}})["ok"]);
    RunFrames(1);
    EXPECT_EQ(engine().sceneName(), "TerrainDrive");
    auto* arrival = engine().FindObjectOfType<TerrainArrival>();
    for (int i = 0; arrival && !arrival->arrived && i < 3000; ++i) RunFrames(1);
    return arrival;
  }
};

TEST_F(TerrainWorldTest, TheCarWaitsForTheHeightsThenStandsAndDrivesOnTheIsland) {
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
    EXPECT_GT(terrain->terrainData->treeInstances.size(), 100u);
    auto* car = engine().FindObjectOfType<CarController>();
    ASSERT_TRUE(car);
    RunSeconds(2);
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
    EXPECT_GT((Vec2{end.x - start.x, end.z - start.z}).Length(), 8) << "seed " << seed << " from " << start.x << ","
                                                                   << start.z;
  }
}

TEST_F(TerrainWorldTest, LeavingTheIslandWhileItsHeightsAreBuiltStopsTheWorker) {
  StartGame();
  RunSeconds(2);
  ASSERT_TRUE(Command({{"cmd", "load"}, {"scene", "TerrainDrive"}})["ok"]);
  RunFrames(1);
  ASSERT_TRUE(Command({{"cmd", "load"}, {"scene", "MainMenu"}})["ok"]);
  RunFrames(2);
  EXPECT_EQ(engine().sceneName(), "MainMenu");
  EXPECT_FALSE(engine().FindObjectOfType<TerrainGeneration>(true));
  EXPECT_FALSE(Command({{"cmd", "load"}, {"scene", "NoSuchPlace"}})["ok"]);
}

}  // namespace
}  // namespace racer
