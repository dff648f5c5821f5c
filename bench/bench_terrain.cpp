// Heightmap builds with the game's noise graph against the same graph
// sampled in a plain one-thread loop, side by side; then texturing and
// foliage of a 512 x 512 alphamap.
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/terrain/terrain.h"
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

}  // namespace
}  // namespace racer
BENCHMARK_MAIN();
