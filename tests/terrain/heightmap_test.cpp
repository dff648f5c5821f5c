// The heightmap builder and its owner: seeds from text, the edge falloff,
// normalisation, sample spacing, the polled job, aborting and replacing a
// running build, determinism, and the search for dry land.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>

#include "engine/engine.h"
#include "support/world.h"
#include "terrain/bias_module.h"
#include "terrain/heightmap_builder.h"
#include "terrain/terrain_generation.h"

namespace racer {
namespace {

// Puts a terrain and its generator into the booted engine. By default 33 samples span 320 units,
// which makes 32 cells of 10, and the two-letter seed keeps the sums easy to work by hand.
class HeightmapTest : public World {
 protected:
  TerrainGeneration* Generator(int resolution = 33, Vec3 size = {320, 100, 320}) {
    GameObject* g = engine().CreateObject("Terrain");
    auto* t = g->AddComponent<Terrain>();
    t->terrainData->SetHeightmapResolution(resolution);
    t->terrainData->size = size;
    auto* gen = g->AddComponent<TerrainGeneration>();
    gen->terrain = t;
    gen->TerrainSeed = "ab";
    return gen;
  }
  // Polls without running frames, for builders that no component updates. Update stays false for a
  // job that was never started or was aborted, so either would spin here forever.
  static void Finish(ThreadedJob& job) {
    while (!job.Update()) {
    }
  }
};

TEST_F(HeightmapTest, SeedSumsUtf16CodeUnitsAndGoesOnFromTheLastTotal) {
  TerrainGeneration* gen = Generator();
  // With editor set, the build is finished and applied before makeHeightmap returns. The call
  // clears the flag, so it has to be set again for the second build.
  gen->editor = true;
  gen->makeHeightmap();
  EXPECT_EQ(gen->Seed(), 293);  // 1 * 'a' + 2 * 'b'
  EXPECT_FALSE(gen->editor);
  EXPECT_TRUE(gen->heightsApplied());
  gen->editor = true;
  gen->makeHeightmap();
  // The total carries over between builds: 293 from the first plus 293 for the same text.
  EXPECT_EQ(gen->Seed(), 586);
  EXPECT_EQ(gen->terrainbuilder->TerrainSeed, 586);

  // Code units, not bytes: "é" is one unit (233), "😀" two (0xD83D, 0xDE00).
  EXPECT_EQ(TerrainGeneration::AddSeed(0, "\xC3\xA9"), 233);
  // The second unit counts twice because of its position: 55357 + 2 * 56832 = 169021.
  EXPECT_EQ(TerrainGeneration::AddSeed(0, "\xF0\x9F\x98\x80"), 0xD83D + 2 * 0xDE00);
  EXPECT_EQ(TerrainGeneration::AddSeed(5, ""), 5);
  // The sum wraps around in 32 bits: 'a' is 97, one step goes from the maximum to the minimum and
  // 96 remain.
  EXPECT_EQ(TerrainGeneration::AddSeed(std::numeric_limits<int32_t>::max(), "a"),
            std::numeric_limits<int32_t>::min() + 96);
}

TEST_F(HeightmapTest, MissingSeedOrTerrainEndsWithAnErrorAndNoBuilder) {
  TerrainGeneration* gen = Generator();
  gen->TerrainSeed.reset();
  gen->makeHeightmap();
  EXPECT_TRUE(Logged("TerrainSeed missing", true));
  EXPECT_EQ(gen->terrainbuilder, nullptr);

  gen->TerrainSeed = "x";
  gen->terrain = nullptr;
  gen->makeHeightmap();
  EXPECT_TRUE(Logged("terrain missing", true));
  EXPECT_EQ(gen->terrainbuilder, nullptr);
  // Neither failed call may touch the running total; the second had a usable seed, 'x', which
  // would have added 120.
  EXPECT_EQ(gen->Seed(), 0);
}

TEST_F(HeightmapTest, CornersSinkOrRiseByThreeQuartersAndTheCentreStays) {
  for (float edgeDir : {1.0f, -1.0f}) {
    Heightmapbuilder b;
    b.Heightmap = HeightGrid(33, 33);
    b.TerrainSize = {320, 1, 320};  // 32 cells of 10: the samples span it all
    b.HeightmapScale = {10, 10};
    b.EdgeDir = edgeDir;
    b.HeightMultiplier = 0.5f;
    b.TerrainSeed = 1234;
    b.Start();
    Finish(b);
    // Raised corners may reach above 1 and scale the grid: the centre,
    // untouched by the falloff, gives the scale back.
    float centreRaw = b.RawHeight({160, 0, 160});
    // Normalising multiplies the whole grid by one factor, so a single sample with a known raw
    // height is enough to recover it.
    float scale = b.Heightmap.at(16, 16) / centreRaw;
    if (edgeDir > 0) {
      EXPECT_FLOAT_EQ(scale, 1) << "sunk edges: nothing reaches 1 here";
    }
    for (auto [i, j] : {std::pair{0, 0}, {0, 32}, {32, 0}, {32, 32}}) {
      // Rows run along z and columns along x, so grid entry (0, 32) lies at the point (320, 0, 0).
      Vec3 p{10.0f * j, 0, 10.0f * i};
      // Dividing by the scale undoes the normalising first. What is left at a corner is the raw
      // height lowered by 0.75 for EdgeDir 1, or raised by 0.75 for -1.
      EXPECT_NEAR(b.Heightmap.at(i, j) / scale, b.RawHeight(p) - edgeDir * 0.75f, 1e-5f) << i << "," << j;
    }
  }
}

TEST_F(HeightmapTest, NormalisesOnlyFromOneUpAndNeverClampsBelowZero) {
  struct Case {
    float largest;
    float scale;
  };
  // A largest value of 0.9 leaves the grid alone, while 2 halves it, turning 0.3 into 0.15 and
  // -0.4 into -0.2. At exactly 1 the factor is 1.
  for (Case c : {Case{0.9f, 1}, Case{2, 0.5f}, Case{1, 1}}) {
    HeightGrid g(1, 3);
    g.values = {-0.4f, 0.3f, c.largest};
    Heightmapbuilder::Normalise(g, c.largest);
    EXPECT_FLOAT_EQ(g.values[0], -0.4f * c.scale) << c.largest;
    EXPECT_FLOAT_EQ(g.values[1], 0.3f * c.scale) << c.largest;
    EXPECT_FLOAT_EQ(g.values[2], c.largest * c.scale) << c.largest;
  }
}

TEST_F(HeightmapTest, SampleSpacingShrinksAboveTen) {
  EXPECT_FLOAT_EQ(Heightmapbuilder::SampleSpacing(20), 18);
  EXPECT_FLOAT_EQ(Heightmapbuilder::SampleSpacing(10), 10);
  EXPECT_FLOAT_EQ(Heightmapbuilder::SampleSpacing(0.5f), 0.5f);
  // Both results above ten fit s * (1 - s / 200): 20 * 0.9 = 18 and 12 * 0.94 = 11.28. At ten that
  // would give 9.5, but ten stays ten, so the shrinking starts strictly above it.
  EXPECT_FLOAT_EQ(Heightmapbuilder::SampleSpacing(12), 12 * 0.94f);
}

TEST(BiasModule, BendsTheClampedSource) {
  EXPECT_DOUBLE_EQ(BiasModule::Apply(0.25, 0), 0.25);
  // With no bias the source passes through, but is first held to the range -1 to 1.
  EXPECT_DOUBLE_EQ(BiasModule::Apply(3, 0), 1);
  EXPECT_DOUBLE_EQ(BiasModule::Apply(-3, 0), -1);
  // A bias of 1 lifts a zero source to the top of the range, as 1 / 0.5 - 1 = 1.
  EXPECT_DOUBLE_EQ(BiasModule::Apply(0, 1), 1 / 0.5 - 1);
}

// A job that waits for the test before it ends.
class GatedJob : public ThreadedJob {
 public:
  // The worker may be blocked on the gate, so the gate opens before Abort. Both calls belong in
  // this destructor: the mutex and condition variable are destroyed before the base class
  // destructor runs, and the worker must be done with them by then.
  ~GatedJob() override {
    Release();
    Abort();
  }
  void Release() {
    // Setting the flag under the lock means the worker cannot check it, miss the notify and then
    // sleep for good.
    std::lock_guard<std::mutex> lock(m);
    open = true;
    cv.notify_all();
  }
  // Needs no lock, because OnFinished is called from Update on the thread that polls.
  int finished = 0;

 protected:
  void ThreadFunction() override {
    std::unique_lock<std::mutex> lock(m);
    // The condition also covers a Release that came before the wait began, and spurious wakeups.
    cv.wait(lock, [this] { return open; });
  }
  void OnFinished() override { ++finished; }

 private:
  std::mutex m;
  std::condition_variable cv;
  bool open = false;
};

TEST(ThreadedJob, UpdateIsFalseUntilTheWorkerEndsThenCallsOnFinishedEveryTime) {
  GatedJob job;
  EXPECT_FALSE(job.isRunning());
  EXPECT_FALSE(job.Update());
  job.Start();
  EXPECT_TRUE(job.isRunning());
  // The gate is still shut, so the worker cannot have ended and these checks do not depend on
  // timing.
  EXPECT_FALSE(job.Update());
  EXPECT_FALSE(job.IsDone());
  EXPECT_EQ(job.finished, 0);
  job.Release();
  while (!job.IsDone()) std::this_thread::yield();
  EXPECT_TRUE(job.Update());
  // Update does not remember that it already reported the end, so an owner that polls on gets
  // OnFinished again.
  EXPECT_TRUE(job.Update());
  EXPECT_EQ(job.finished, 2);
}

TEST(ThreadedJob, AbortStopsARunningBuildAndLeavesItUnfinished) {
  Heightmapbuilder b;
  // About a million samples, so that the build is still under way when Abort comes.
  b.Heightmap = HeightGrid(1025, 1025);
  b.HeightmapScale = {1, 1};
  b.TerrainSize = {1024, 1, 1024};
  b.Start();
  b.Abort();
  // An aborted build never counts as done, which keeps a polling owner from using a half-filled
  // grid.
  EXPECT_FALSE(b.IsDone());
  EXPECT_FALSE(b.Update());
  b.Abort();  // twice is harmless

  // Destroyed while running: the destructor stops and joins the worker.
  auto running = std::make_unique<Heightmapbuilder>();
  running->Heightmap = HeightGrid(1025, 1025);
  running->Start();
  running.reset();
}

TEST_F(HeightmapTest, ASecondBuildReplacesARunningOneAndIsAppliedAfterItsWorkerEnds) {
  TerrainGeneration* gen = Generator(257, {256, 100, 256});
  gen->makeHeightmap();
  gen->makeHeightmap();  // the first is aborted and joined
  // The aborted build still added its 293 to the total, so the second one runs with 586.
  EXPECT_EQ(gen->Seed(), 586);
  // Without the editor flag the heights arrive through frame updates while the worker runs. The
  // frame limit turns a build that never ends into a failed test instead of a hang.
  for (int frames = 0; !gen->heightsApplied() && frames < 100000; ++frames) RunFrames(1);
  ASSERT_TRUE(gen->heightsApplied());
  EXPECT_EQ(gen->terrain->terrainData->heights(), gen->terrainbuilder->Heightmap.values);

  // The scene left while a build runs: the generator goes, its worker with it.
  gen->makeHeightmap();
  engine().Destroy(gen->gameObject());
  RunFrames(2);
}

TEST(Heightmapbuilder, SameSeedGivesTheSameGridBitForBitForAnyNumberOfThreads) {
  auto build = [](int threads) {
    Heightmapbuilder b;
    b.Heightmap = HeightGrid(129, 129);
    b.TerrainSize = {1280, 200, 1280};
    b.HeightmapScale = {10, 10};
    b.TerrainSeed = 586;
    b.BumpMultiplier = 1;
    b.rowThreads = threads;
    b.Start();
    while (!b.Update()) {
    }
    return b.Heightmap.values;
  };
  std::vector<float> one = build(1), four = build(4), again = build(4);
  ASSERT_EQ(one.size(), four.size());
  // Comparing bytes is stricter than comparing floats, which would treat 0 and -0 as equal. One
  // thread against four checks the split of the rows; four against four checks a repeated run.
  EXPECT_EQ(std::memcmp(one.data(), four.data(), one.size() * sizeof(float)), 0);
  EXPECT_EQ(std::memcmp(four.data(), again.data(), one.size() * sizeof(float)), 0);
  // And it is a landscape, not a constant.
  EXPECT_NE(*std::min_element(one.begin(), one.end()), *std::max_element(one.begin(), one.end()));
}

TEST_F(HeightmapTest, RandomPositionOnLandFindsDryLowGroundOrGivesUpWithAnError) {
  TerrainGeneration* gen = Generator(33, {320, 100, 320});
  GameObject* water = engine().CreateObject("Water");
  // The water object's height is the water level, so ground must lie above 10 to be dry.
  water->transform()->SetPosition({0, 10, 0});
  gen->waterplane = water;
  TerrainData& d = *gen->terrain->terrainData;

  // Flat at 0 m, under the water: no point qualifies.
  EXPECT_THROW(gen->RandomPositionOnLand(), GameError);

  // One half at 20 m (dry and below 50), the other at 80 m (too high).
  std::vector<float> rows(33 * 33);
  // Heights are stored as fractions of the terrain's height of 100: 0.2 stands for 20 m and 0.8
  // for 80 m.
  for (int y = 0; y < 33; ++y)
    for (int x = 0; x < 33; ++x) rows[y * 33 + x] = x < 16 ? 0.2f : 0.8f;
  d.SetHeights(0, 0, 33, 33, rows);
  // The position is random, so one good draw would prove little.
  for (int k = 0; k < 20; ++k) {
    Vec3 p = gen->RandomPositionOnLand();
    // The returned y is 0 and not the ground height; a caller that needs the height samples it, as
    // done next.
    EXPECT_EQ(p.y, 0);
    float h = gen->terrain->SampleHeight(p);
    EXPECT_GT(h, 10);
    EXPECT_LT(h, 50);
  }

  // Waterlevel is static and depends on the current generator; with none set it throws instead of
  // returning a default.
  TerrainGeneration::SetCurrent(nullptr);
  EXPECT_THROW(TerrainGeneration::Waterlevel(), GameError);
}

}  // namespace
}  // namespace racer
