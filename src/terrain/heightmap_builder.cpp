/*
 * Fills a height grid from layered noise on a worker thread. The job first builds the generators,
 * which the height formula needs, then lets helpers claim rows, and scales the grid only after all
 * of them have been joined. Helpers share the grid and the generators without locks, since each
 * writes its own rows and its own maximum.
 */
#include "heightmap_builder.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace racer {

Heightmapbuilder::~Heightmapbuilder() {
  // The worker reads this object's fields: it must stop before they go.
  Abort();
}

int32_t Heightmapbuilder::seed() {
  // Unsigned arithmetic, because signed overflow would be undefined. A base of 7 gives 7, 1007,
  // 2007.
  auto value = static_cast<uint32_t>(_seed) + static_cast<uint32_t>(_seedcounter) * 1000u;
  _seedcounter = static_cast<int32_t>(static_cast<uint32_t>(_seedcounter) + 1u);
  return static_cast<int32_t>(value);
}

void Heightmapbuilder::initNoiseGenerators() {
  // Restarting the counter makes a rebuild with the same TerrainSeed hand out the same seeds.
  _seedcounter = 0;
  _seed = TerrainSeed;
  HeightNoiseSettings settings{Freq_mountain, Roughness, BumpRoughness};
  noise_ = std::make_unique<HeightNoise>(settings, [this] { return seed(); });
}

// Spacings above 10 are compressed: 20 becomes 20 * 0.9 = 18.
float Heightmapbuilder::SampleSpacing(float s) { return s > 10 ? s * (s * -0.005f + 1) : s; }

float Heightmapbuilder::RawHeight(Vec3 p) const {
  const HeightNoise& n = *noise_;
  double x = p.x, y = p.y, z = p.z;
  float bump = static_cast<float>(n.noise_bump().GetValue(x, y, z));
  float islands = static_cast<float>(n.noise_islands().GetValue(x, y, z));
  float mountain = static_cast<float>(n.noise_mountain().GetValue(x, y, z));
  float R = 0;
  // The ridge weight starts from 0 at the threshold, so mountains rise without a step; below it
  // the ridge noise isn't evaluated at all.
  if (mountain >= 0.33f) R = (mountain + -0.33f) * static_cast<float>(n.noise_ridge().GetValue(x, y, z));
  float smallbumps = static_cast<float>(n.noise_smallbumps().GetValue(x, y, z));
  float smallbumps2 = static_cast<float>(n.noise_smallbumps2().GetValue(x, y, z));

  float h = bump * bump * HeightMultiplier * 0.3f + 0.05f;
  h = (islands - 0.5f) * 0.1f + h;
  h = R * 0.75f + h;
  h = smallbumps * (BumpMultiplier * 0.009f) + h;
  h = smallbumps2 * 0.005f + h;
  return h;
}

float Heightmapbuilder::clipEdges(float value, Vec3 pos, int, int) const {
  float cx = TerrainSize.x * 0.5f, cz = TerrainSize.z * 0.5f;
  float dx = cx != 0 ? std::fabs(cx - pos.x) / cx : 0;
  float dz = cz != 0 ? std::fabs(cz - pos.z) / cz : 0;
  // Taking the larger distance makes the falloff square. With EdgeDir 1 it removes 0.75 at the
  // border, 0.26 at d = 0.9 and under 0.001 halfway out.
  float d = dx > dz ? dx : dz;
  return value + EdgeDir * std::pow(d, 10.0f) * -0.75f;
}

void Heightmapbuilder::Normalise(HeightGrid& grid, float largest) {
  // Also keeps a maximum of 0 from being divided by.
  if (largest < 1) return;  // values below 0 stay as they are
  float k = 1 / largest;
  for (float& v : grid.values) v *= k;
}

float Heightmapbuilder::FillRow(int i, float sx, float sz) {
  float largest = 0;
  for (int j = 0; j < Heightmap.columns; ++j) {
    Vec3 p{sx * j, 0, sz * i};
    float h = clipEdges(RawHeight(p), p, Heightmap.rows, Heightmap.columns);
    Heightmap.at(i, j) = h;
    largest = std::max(largest, h);
  }
  return largest;
}

void Heightmapbuilder::ThreadFunction() {
  initNoiseGenerators();
  float sx = SampleSpacing(HeightmapScale.x), sz = SampleSpacing(HeightmapScale.y);

  // Rows are independent: helpers take the next free row until none is left
  // or the job is aborted. Each cell depends only on its own sample point,
  // so the grid is the same for any number of helpers.
  int helpers = rowThreads > 0 ? rowThreads : static_cast<int>(std::thread::hardware_concurrency());
  // hardware_concurrency may report 0; the clamp turns that into one helper.
  helpers = std::clamp(helpers, 1, 8);
  helpers = std::min(helpers, std::max(Heightmap.rows, 1));
  std::atomic<int> nextRow{0};
  std::vector<float> largest(static_cast<size_t>(helpers), 0.0f);
  auto work = [&](int k) {
    // The atomic increment gives each row to exactly one helper. An abort is noticed between rows,
    // so a row already begun is finished.
    for (int i = nextRow++; i < Heightmap.rows && !abortRequested(); i = nextRow++)
      largest[k] = std::max(largest[k], FillRow(i, sx, sz));
  };
  std::vector<std::thread> pool;
  for (int k = 1; k < helpers; ++k) pool.emplace_back(work, k);
  work(0);
  // Joined before the abort check: destroying a joinable thread would end the program, and the
  // maxima are complete only now.
  for (auto& t : pool) t.join();
  if (abortRequested()) return;

  float maximum = 0;
  for (float m : largest) maximum = std::max(maximum, m);
  Normalise(Heightmap, maximum);
}

}  // namespace racer
