/*
 * Holds a terrain's heights, layer weights and detail densities in flat row-major arrays, and
 * answers point queries on the heights. The setters clip an incoming rectangle to the grid, and
 * each change made through them bumps the version of its own part, which is how users of the data
 * notice it. Slope queries build on each other: steepness comes from the normal, the normal from
 * interpolated heights, those from clamped samples. Order matters when filling: a new resolution
 * wipes its grid, weights need terrainLayers set first, and densities need the detail prototypes.
 */
#include "terrain_data.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace racer {

void TerrainData::SetHeightmapResolution(int resolution) {
  // At least 2 samples, so there is at least one cell and the divisions by resolution - 1 stay
  // valid.
  resolution = std::clamp(resolution, 2, 4097);
  // Asking for the current resolution keeps the heights and the version.
  if (resolution == heightmapResolution_) return;
  heightmapResolution_ = resolution;
  heights_.assign(static_cast<size_t>(resolution) * resolution, 0.0f);
  ++heightsVersion;
}

Vec3 TerrainData::heightmapScale() const {
  // n samples span n - 1 cells: 33 samples over 1000 m lie 1000 / 32 = 31.25 m apart.
  float cells = static_cast<float>(heightmapResolution_ - 1);
  return {size.x / cells, size.y, size.z / cells};
}

void TerrainData::SetHeights(int x0, int y0, int width, int height, const std::vector<float>& rows) {
  // The sign tests come first, as a negative size would turn huge in the size_t product.
  if (width <= 0 || height <= 0 || rows.size() < static_cast<size_t>(width) * height) {
    Log::Error("TerrainData.SetHeights: the grid is smaller than its width and height");
    return;
  }
  int n = heightmapResolution_;
  for (int y = 0; y < height; ++y) {
    int ty = y0 + y;
    if (ty < 0 || ty >= n) continue;
    for (int x = 0; x < width; ++x) {
      int tx = x0 + x;
      // Skipped cells still use up their input value: with x0 = -2 the first two values of each
      // row are dropped and the third lands in column 0.
      if (tx < 0 || tx >= n) continue;
      heights_[static_cast<size_t>(ty) * n + tx] = rows[static_cast<size_t>(y) * width + x];
    }
  }
  ++heightsVersion;
}

// Unlike SetHeights, cells beyond the grid are not left out: they repeat the nearest edge sample.
// A negative size gives an empty result.
std::vector<float> TerrainData::GetHeights(int x0, int y0, int width, int height) const {
  std::vector<float> out(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out[static_cast<size_t>(y) * width + x] = GetHeightSample(x0 + x, y0 + y);
  return out;
}

float TerrainData::GetHeightSample(int x, int y) const {
  int n = heightmapResolution_;
  x = std::clamp(x, 0, n - 1);
  y = std::clamp(y, 0, n - 1);
  return heights_[static_cast<size_t>(y) * n + x];
}

float TerrainData::GetInterpolatedHeight(float nx, float nz) const {
  float cells = static_cast<float>(heightmapResolution_ - 1);
  float fx = Clamp01(nx) * cells, fz = Clamp01(nz) * cells;
  // The cell index stops at n - 2 so that x + 1 exists. At nx = 1 on 33 samples fx is 32, x is 31
  // and tx is 1, which yields exactly the last sample.
  int x = std::min(static_cast<int>(fx), heightmapResolution_ - 2);
  int z = std::min(static_cast<int>(fz), heightmapResolution_ - 2);
  float tx = fx - x, tz = fz - z;
  float a = Lerp(GetHeightSample(x, z), GetHeightSample(x + 1, z), tx);
  float b = Lerp(GetHeightSample(x, z + 1), GetHeightSample(x + 1, z + 1), tx);
  return Lerp(a, b, tz) * size.y;
}

Vec3 TerrainData::GetInterpolatedNormal(float nx, float nz) const {
  // Central differences one sample apart: the slope the mesh shows there.
  float cells = static_cast<float>(heightmapResolution_ - 1);
  float step = 1.0f / cells;
  float dx = GetInterpolatedHeight(nx + step, nz) - GetInterpolatedHeight(nx - step, nz);
  float dz = GetInterpolatedHeight(nx, nz + step) - GetInterpolatedHeight(nx, nz - step);
  Vec3 scale = heightmapScale();
  // Near an edge one side is clamped: the run is the distance really spanned.
  float runX = (std::min(nx + step, 1.0f) - std::max(nx - step, 0.0f)) * cells * scale.x;
  float runZ = (std::min(nz + step, 1.0f) - std::max(nz - step, 0.0f)) * cells * scale.z;
  // A position well outside 0..1 makes the run zero or negative; the slope then counts as flat.
  float gx = runX > 0 ? dx / runX : 0, gz = runZ > 0 ? dz / runZ : 0;
  // For a height h(x, z) the upward normal is (-dh/dx, 1, -dh/dz). A rise of 1 m per metre along x
  // gives (-0.707, 0.707, 0), which GetSteepness reads as 45 degrees.
  return Vec3{-gx, 1, -gz}.Normalized();
}

float TerrainData::GetSteepness(float nx, float nz) const {
  Vec3 n = GetInterpolatedNormal(nx, nz);
  // The y of a unit normal is the cosine of the slope. Rounding may push it just past 1, where
  // acos would give NaN, hence the clamp.
  return std::acos(std::clamp(n.y, -1.0f, 1.0f)) * kRad2Deg;
}

void TerrainData::SetAlphamapResolution(int resolution) {
  resolution = std::clamp(resolution, 16, 2048);
  if (resolution == alphamapResolution_) return;
  alphamapResolution_ = resolution;
  // Empty stands for all weight on the first layer: GetAlphamap answers so until SetAlphamaps
  // allocates the map.
  alphamaps_.clear();
  ++alphamapsVersion;
}

bool TerrainData::SetAlphamaps(int x0, int y0, int width, int height, int layers,
                               const std::vector<float>& weights) {
  int L = alphamapLayers();
  if (layers != L || width <= 0 || height <= 0 ||
      weights.size() < static_cast<size_t>(width) * height * layers) {
    Log::Error("TerrainData.SetAlphamaps: the weights do not match the terrain's layers");
    return false;
  }
  int R = alphamapResolution_;
  size_t full = static_cast<size_t>(R) * R * L;
  // The size also differs after terrainLayers grew or shrank, and the older weights are then
  // dropped: 16 x 16 cells need 512 values for two layers, 768 for three.
  if (alphamaps_.size() != full) {
    // A fresh map: all weight on the first layer, as a terrain starts.
    alphamaps_.assign(full, 0.0f);
    if (L > 0)
      for (size_t c = 0; c < static_cast<size_t>(R) * R; ++c) alphamaps_[c * L] = 1;
  }
  for (int y = 0; y < height; ++y) {
    int ty = y0 + y;
    if (ty < 0 || ty >= R) continue;
    for (int x = 0; x < width; ++x) {
      int tx = x0 + x;
      if (tx < 0 || tx >= R) continue;
      for (int l = 0; l < L; ++l)
        alphamaps_[(static_cast<size_t>(ty) * R + tx) * L + l] =
            weights[(static_cast<size_t>(y) * width + x) * layers + l];
    }
  }
  ++alphamapsVersion;
  return true;
}

float TerrainData::GetAlphamap(int x, int y, int layer) const {
  int R = alphamapResolution_, L = alphamapLayers();
  // Outside the map the weight is 0; it does not repeat the edge as heights do.
  if (layer < 0 || layer >= L || x < 0 || y < 0 || x >= R || y >= R) return 0;
  if (alphamaps_.size() != static_cast<size_t>(R) * R * L) return layer == 0 ? 1.0f : 0.0f;
  return alphamaps_[(static_cast<size_t>(y) * R + x) * L + layer];
}

void TerrainData::SetDetailResolution(int resolution) {
  resolution = std::clamp(resolution, 0, 4048);
  if (resolution == detailResolution_) return;
  detailResolution_ = resolution;
  for (auto& layer : detailLayers_) layer.assign(static_cast<size_t>(resolution) * resolution, 0);
  ++detailsVersion;
}

void TerrainData::SetDetailPrototypes(std::vector<DetailPrototype> prototypes) {
  detailPrototypes_ = std::move(prototypes);
  // Starts all densities afresh, even when the same prototypes are passed again.
  detailLayers_.assign(detailPrototypes_.size(),
                       std::vector<int>(static_cast<size_t>(detailResolution_) * detailResolution_, 0));
  ++detailsVersion;
}

std::vector<int> TerrainData::GetDetailLayer(int x0, int y0, int width, int height, int layer) const {
  if (layer < 0 || layer >= static_cast<int>(detailLayers_.size()) || width <= 0 || height <= 0) return {};
  std::vector<int> out(static_cast<size_t>(width) * height, 0);
  int R = detailResolution_;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int tx = x0 + x, ty = y0 + y;
      if (tx >= 0 && ty >= 0 && tx < R && ty < R)
        out[static_cast<size_t>(y) * width + x] = detailLayers_[layer][static_cast<size_t>(ty) * R + tx];
    }
  return out;
}

// The layer comes before width and height here but last in GetDetailLayer; all are ints, so a swap
// still compiles.
void TerrainData::SetDetailLayer(int x0, int y0, int layer, int width, int height,
                                 const std::vector<int>& densities) {
  if (layer < 0 || layer >= static_cast<int>(detailLayers_.size()) || width <= 0 || height <= 0 ||
      densities.size() < static_cast<size_t>(width) * height) {
    Log::Error("TerrainData.SetDetailLayer: no such layer, or the grid is smaller than its size");
    return;
  }
  int R = detailResolution_;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Cells outside the grid are skipped, the others clamped to 0..16.
      int tx = x0 + x, ty = y0 + y;
      if (tx >= 0 && ty >= 0 && tx < R && ty < R)
        detailLayers_[layer][static_cast<size_t>(ty) * R + tx] =
            std::clamp(densities[static_cast<size_t>(y) * width + x], 0, 16);
    }
  ++detailsVersion;
}

}  // namespace racer
