// The terrain model: a square grid of heights spread over a box, surface
// layers blended by weight maps, tree prototypes and their instances, and
// detail (grass) layers of integer densities.
//
// Coordinates: sample (x, y) is column x (along +x) and row y (along +z).
// Heights are stored 0..1 and scaled by size.y; a normalised position
// (nx, nz) runs 0..1 over the whole terrain.
//
//   auto data = std::make_shared<TerrainData>();
//   data->SetHeightmapResolution(513);
//   data->size = {1000, 200, 1000};
//   data->SetHeights(0, 0, 513, 513, grid);       // rows of 513 floats
//   float h = data->GetInterpolatedHeight(0.5f, 0.5f);   // metres
//   float s = data->GetSteepness(0.5f, 0.5f);            // degrees
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/resources.h"

namespace racer {

struct TerrainLayer {
  TexturePtr diffuseTexture;
  Vec2 tileSize{15, 15};  // metres covered by one repeat of the texture
};

struct TreePrototype {
  std::string prefab;  // template path; empty when the resource was missing
};

struct TreeInstance {
  Vec3 position;        // normalised: x and z 0..1 over the terrain, y 0..1 of its height
  float widthScale = 1;
  float heightScale = 1;
  float rotation = 0;   // radians about +y
  Color color = Color::White();
  Color lightmapColor = Color::White();
  int prototypeIndex = 0;
};

struct DetailPrototype {
  TexturePtr prototypeTexture;  // null: an empty prototype
};

class TerrainData {
 public:
  Vec3 size{1000, 600, 1000};  // x width, y height, z length (metres)

  // ---- heights ----
  // Resolutions are clamped to 2..4097; a change clears the heights.
  void SetHeightmapResolution(int resolution);
  int heightmapResolution() const { return heightmapResolution_; }
  // World distance between neighbouring samples, and size.y.
  Vec3 heightmapScale() const;
  // Rows of `width` values (0..1) written from sample (x0, y0); cells
  // beyond the grid are left out.
  void SetHeights(int x0, int y0, int width, int height, const std::vector<float>& rows);
  std::vector<float> GetHeights(int x0, int y0, int width, int height) const;
  // Stored 0..1 value at a sample, clamped to the grid.
  float GetHeightSample(int x, int y) const;
  // Metres above the terrain's base at a sample, clamped to the grid.
  float GetHeight(int x, int y) const { return GetHeightSample(x, y) * size.y; }
  // Metres at a normalised position, bilinear between samples.
  float GetInterpolatedHeight(float nx, float nz) const;
  // Slope in degrees (0 flat .. 90) at a normalised position.
  float GetSteepness(float nx, float nz) const;
  // Unit surface normal at a normalised position.
  Vec3 GetInterpolatedNormal(float nx, float nz) const;
  const std::vector<float>& heights() const { return heights_; }

  // ---- surface layers ----
  std::vector<TerrainLayer> terrainLayers;
  void SetAlphamapResolution(int resolution);  // clamped to 16..2048
  int alphamapResolution() const { return alphamapResolution_; }
  int alphamapLayers() const { return static_cast<int>(terrainLayers.size()); }
  // `weights` holds width*height*layers values, cell (x, y) layer l at
  // ((y * width) + x) * layers + l. False (and an error line) when the
  // layer count differs from terrainLayers.
  bool SetAlphamaps(int x0, int y0, int width, int height, int layers, const std::vector<float>& weights);
  float GetAlphamap(int x, int y, int layer) const;
  const std::vector<float>& alphamaps() const { return alphamaps_; }

  // ---- trees ----
  std::vector<TreePrototype> treePrototypes;
  std::vector<TreeInstance> treeInstances;

  // ---- details ----
  void SetDetailResolution(int resolution);  // clamped to 0..4048
  int detailResolution() const { return detailResolution_; }
  // Setting the prototypes makes one zeroed layer per prototype.
  void SetDetailPrototypes(std::vector<DetailPrototype> prototypes);
  const std::vector<DetailPrototype>& detailPrototypes() const { return detailPrototypes_; }
  // Densities, rows of `width` from (x0, y0); empty for an unknown layer.
  std::vector<int> GetDetailLayer(int x0, int y0, int width, int height, int layer) const;
  void SetDetailLayer(int x0, int y0, int layer, int width, int height, const std::vector<int>& densities);

  // Bumped by each change of its part, so that drawing and colliders rebuild
  // only what changed.
  uint32_t heightsVersion = 1, alphamapsVersion = 1, treesVersion = 1, detailsVersion = 1;

 private:
  int heightmapResolution_ = 33;
  std::vector<float> heights_ = std::vector<float>(33 * 33, 0.0f);
  int alphamapResolution_ = 16;
  std::vector<float> alphamaps_;
  int detailResolution_ = 0;
  std::vector<DetailPrototype> detailPrototypes_;
  std::vector<std::vector<int>> detailLayers_;
};

}  // namespace racer
