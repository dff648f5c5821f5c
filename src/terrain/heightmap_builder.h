// The job that shapes a heightmap: builds the noise generators on its
// worker, samples them over the grid (rows shared out among helper threads
// inside the job), sinks or raises the edges and scales the grid into 0..1
// when it reaches above 1.
//
// Fields are set by the owner before Start and not touched until Update()
// returns true; then Heightmap holds the result.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math.h"
#include "terrain/height_noise.h"
#include "terrain/threaded_job.h"

namespace racer {

// Rows of floats: value (i, j) is row i (along z), column j (along x).
struct HeightGrid {
  int rows = 0, columns = 0;
  std::vector<float> values;
  HeightGrid() = default;
  HeightGrid(int r, int c) : rows(r), columns(c), values(static_cast<size_t>(r) * c, 0.0f) {}
  float& at(int i, int j) { return values[static_cast<size_t>(i) * columns + j]; }
  float at(int i, int j) const { return values[static_cast<size_t>(i) * columns + j]; }
};

class Heightmapbuilder : public ThreadedJob {
 public:
  Heightmapbuilder() = default;
  ~Heightmapbuilder() override;

  HeightGrid Heightmap;
  int32_t TerrainSeed = 0;
  Vec3 TerrainSize{1, 1, 1};
  Vec2 HeightmapScale{0.5f, 0.5f};
  float EdgeDir = 1;
  float Freq_mountain = 1;
  float BumpMultiplier = 0;
  float HeightMultiplier = 2;
  float Roughness = 1;
  float BumpRoughness = 1;
  // Helper threads for the rows (0: one per core, at most 8). The result is
  // the same for any count.
  int rowThreads = 0;

  // Builds the six generators from TerrainSeed (first step of the job).
  void initNoiseGenerators();
  const HeightNoise* generators() const { return noise_.get(); }

  // The height formula at a sample point, before the edges (needs the
  // generators).
  float RawHeight(Vec3 p) const;
  // The edge falloff: value plus EdgeDir * d^10 * -0.75, d the larger
  // normalised distance from the centre (h and w are not used).
  float clipEdges(float value, Vec3 pos, int h, int w) const;
  // The world distance between samples for one scale component.
  static float SampleSpacing(float scale);
  // Scales the grid by 1 / max when its largest value (from 0) is at least 1.
  static void Normalise(HeightGrid& grid, float largest);

 protected:
  void ThreadFunction() override;

 private:
  // Hands out the generators' seeds: base, base + 1000, ... (wrapping).
  int32_t seed();
  // Fills rows [first, last) of the grid; returns their largest value (from 0).
  float FillRow(int i, float sx, float sz);

  std::unique_ptr<HeightNoise> noise_;
  int32_t _seedcounter = 0;
  int32_t _seed = 0;
};

}  // namespace racer
