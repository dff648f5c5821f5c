// Heightmap builds with the game's noise graph against the same graph
// sampled in a plain one-thread loop, side by side; then texturing and
// foliage of a 512 x 512 alphamap; then the tree trunks around a car: the
// cells made and destroyed as it crosses them, and a drive's frame in a
// forest with and without trunks.
#include <benchmark/benchmark.h>

#include <random>

#include "driving/car_controller.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/terrain/terrain.h"
#include "engine/render/settings.h"
#include "engine/terrain/terrain_collider.h"
#include "terrain/tree_colliders.h"
#include "terrain/heightmap_builder.h"
#include "terrain/terrain_foliage.h"
#include "terrain/terrain_texturing.h"

namespace racer {
namespace {

Heightmapbuilder* Configure(Heightmapbuilder& b, int n) {
  b.Heightmap = HeightGrid(n, n);
  b.TerrainSize = {2000, 600, 2000};
  b.HeightmapScale = {2000.0f / (n - 1), 2000.0f / (n - 1)};
  b.TerrainSeed = 586;
  b.BumpMultiplier = 1;
  return &b;
}

void BM_HeightmapBuilder(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Heightmapbuilder b;
    Configure(b, n)->Start();
    while (!b.Update()) {
    }
    benchmark::DoNotOptimize(b.Heightmap.values.data());
  }
}
BENCHMARK(BM_HeightmapBuilder)->Arg(513)->Arg(1025)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same graph, formula and falloff, one thread, no job.
void BM_PlainLoop(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Heightmapbuilder b;
    Configure(b, n)->initNoiseGenerators();
    float s = Heightmapbuilder::SampleSpacing(b.HeightmapScale.x);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        Vec3 p{s * j, 0, s * i};
        b.Heightmap.at(i, j) = b.clipEdges(b.RawHeight(p), p, n, n);
      }
    benchmark::DoNotOptimize(b.Heightmap.values.data());
  }
}
BENCHMARK(BM_PlainLoop)->Arg(513)->Arg(1025)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TexturingAndFoliage512(benchmark::State& state) {
  Engine engine(EngineConfig{});
  auto* t = engine.CreateObject("Terrain")->AddComponent<Terrain>();
  TerrainData& d = *t->terrainData;
  d.SetHeightmapResolution(513);
  d.size = {2000, 600, 2000};
  d.SetAlphamapResolution(512);
  d.SetDetailResolution(512);
  Heightmapbuilder b;
  Configure(b, 513)->Start();
  while (!b.Update()) {
  }
  d.SetHeights(0, 0, 513, 513, b.Heightmap.values);
  std::vector<TTexture> layers(3);
  layers[0].heightCurve = TerrainCurve::Constant(1);
  layers[1].heightCurve = {{{0.3f, 0}, {0.5f, 1}}};
  layers[2].index = 1;
  layers[2].angleCurve = {{{0.3f, 0}, {0.5f, 1}}};
  for (auto _ : state) {
    TerrainTexturing::GenerateTexture(layers);
    TerrainFoliage::GenerateTrees();
    TerrainFoliage::GenerateGrass();
    benchmark::DoNotOptimize(d.treeInstances.size());
  }
  state.counters["trees"] = static_cast<double>(d.treeInstances.size());
}
BENCHMARK(BM_TexturingAndFoliage512)->Unit(benchmark::kMillisecond)->UseRealTime();

// The island's forest: 1200 m square, flat, 104 000 trees scattered evenly
// (about 74 in a 32 m cell), at the highest quality (every tree stands).
struct Forest {
  Engine engine{Config()};
  Terrain* terrain = nullptr;
  TreeColliders* trunks = nullptr;
  GameObject* target = nullptr;
  explicit Forest(bool withTrunks) {
    QualitySettings::SetQualityLevel(5);
    GameObject* g = engine.CreateObject("Terrain");
    terrain = g->AddComponent<Terrain>();
    TerrainData& d = *terrain->terrainData;
    d.SetHeightmapResolution(257);
    d.size = {1200, 160, 1200};
    g->AddComponent<TerrainCollider>();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0, 1);
    for (int i = 0; i < 104000; ++i) {
      TreeInstance t;
      t.position = {unit(random), 0, unit(random)};
      t.prototypeIndex = i % 2;
      d.treeInstances.push_back(t);
    }
    ++d.treesVersion;
    target = engine.CreateObject("Target");
    target->transform()->SetPosition({100, 0, 600});
    if (withTrunks) {
      trunks = engine.CreateObject("Trunks")->AddComponent<TreeColliders>();
      trunks->terrain = terrain;
      trunks->target = target->transform();
    }
    engine.Frame(0.02);
  }
  static EngineConfig Config() {
    Log::SetStderr(false);
    EngineConfig cfg;
    cfg.clock = std::make_shared<ManualClock>();
    return cfg;
  }
};

// The car crosses into a new cell each frame: three cells of trunks made,
// three destroyed, and the physics step that takes them in.
void BM_TreeTrunksCellCrossing(benchmark::State& state) {
  Forest f(true);
  float x = 100;
  for (auto _ : state) {
    x = x > 1000 ? 100 : x + 32;
    f.target->transform()->SetPosition({x, 0, 600});
    f.engine.Frame(0.02);
    benchmark::DoNotOptimize(f.trunks->liveTrunks());
  }
  state.counters["trunks"] = f.trunks->liveTrunks();
}
BENCHMARK(BM_TreeTrunksCellCrossing)->Unit(benchmark::kMicrosecond);

// A frame of a car at full throttle in the forest (kept on a flat strip
// cleared of trees along its way, so it keeps moving): without trunks
// (0) and with them around the car (1).
void BM_ForestDriveFrame(benchmark::State& state) {
  Forest f(state.range(0) != 0);
  TerrainData& d = *f.terrain->terrainData;
  std::erase_if(d.treeInstances, [](const TreeInstance& t) { return std::abs(t.position.z - 0.5f) < 4.0f / 1200; });
  ++d.treesVersion;
  GameObject* root = f.engine.CreateObject("Car");
  root->transform()->SetPosition({100, 1, 600});
  root->transform()->SetLocalEulerAngles({0, 90, 0});
  auto* car = root->AddComponent<CarController>();
  car->StartEngine();
  car->input.throttle = 1;
  if (f.trunks) f.trunks->target = root->transform();
  for (int i = 0; i < 50; ++i) f.engine.Frame(0.02);
  for (auto _ : state) {
    if (root->transform()->position().x > 1000) {
      root->transform()->SetPosition({100, 1, 600});
      Physics::SyncTransforms();
    }
    f.engine.Frame(0.02);
  }
  state.counters["trunks"] = f.trunks ? f.trunks->liveTrunks() : 0;
}
BENCHMARK(BM_ForestDriveFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace racer
BENCHMARK_MAIN();
