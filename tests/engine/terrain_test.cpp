// The terrain model: bilinear heights, steepness, weight maps checked
// against the layers, detail layers, and which terrain is active.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.h"
#include "engine/terrain/terrain.h"
#include "support/world.h"

namespace racer {
namespace {

TEST(TerrainData, SamplesBilinearlyAndMeasuresSlopeInDegrees) {
  TerrainData d;
  d.SetHeightmapResolution(3);
  d.size = {20, 10, 20};  // cells of 10 m
  // A ramp along x: 0, 0.5, 1 of 10 m -> 5 m per 10 m: atan(0.5).
  d.SetHeights(0, 0, 3, 3, {0, 0.5f, 1, 0, 0.5f, 1, 0, 0.5f, 1});
  EXPECT_FLOAT_EQ(d.GetInterpolatedHeight(0.25f, 0.7f), 2.5f);
  EXPECT_FLOAT_EQ(d.GetInterpolatedHeight(1, 1), 10);
  EXPECT_FLOAT_EQ(d.GetInterpolatedHeight(-1, 2), 0);  // clamped
  EXPECT_NEAR(d.GetSteepness(0.5f, 0.5f), std::atan(0.5f) * kRad2Deg, 1e-3f);
  EXPECT_NEAR(d.GetSteepness(0, 0), std::atan(0.5f) * kRad2Deg, 1e-3f);  // at the edge too
  EXPECT_FLOAT_EQ(d.GetHeight(5, -3), 10);  // sample clamped to (2, 0)

  d.SetHeights(0, 0, 3, 3, std::vector<float>(9, 0.3f));
  EXPECT_NEAR(d.GetSteepness(0.4f, 0.9f), 0, 1e-4f);
}

TEST(TerrainData, WeightsMustMatchTheLayersAndDetailsRoundTrip) {
  TerrainData d;
  d.SetAlphamapResolution(16);
  d.terrainLayers.resize(2);
  EXPECT_FALSE(d.SetAlphamaps(0, 0, 1, 1, 3, std::vector<float>(3, 0.3f)));
  EXPECT_FLOAT_EQ(d.GetAlphamap(4, 4, 0), 1);  // untouched: the first layer
  EXPECT_TRUE(d.SetAlphamaps(4, 5, 1, 1, 2, {0.25f, 0.75f}));
  EXPECT_FLOAT_EQ(d.GetAlphamap(4, 5, 1), 0.75f);
  EXPECT_FLOAT_EQ(d.GetAlphamap(5, 4, 1), 0);

  d.SetDetailResolution(8);
  d.SetDetailPrototypes({{}, {}});
  d.SetDetailLayer(6, 6, 1, 4, 4, std::vector<int>(16, 7));  // partly outside
  std::vector<int> got = d.GetDetailLayer(0, 0, 8, 8, 1);
  EXPECT_EQ(got[7 * 8 + 7], 7);
  EXPECT_EQ(got[5 * 8 + 5], 0);
  EXPECT_TRUE(d.GetDetailLayer(0, 0, 8, 8, 2).empty());
}

class TerrainTest : public World {};

TEST_F(TerrainTest, TheLastEnabledTerrainIsActiveAndSamplesUnderAWorldPoint) {
  auto* a = engine().CreateObject("A")->AddComponent<Terrain>();
  auto* b = engine().CreateObject("B")->AddComponent<Terrain>();
  EXPECT_EQ(Terrain::activeTerrain(), b);
  b->gameObject()->SetActive(false);
  EXPECT_EQ(Terrain::activeTerrain(), a);

  a->terrainData->SetHeightmapResolution(2);
  a->terrainData->size = {10, 4, 10};
  a->terrainData->SetHeights(0, 0, 2, 2, {0, 1, 0, 1});
  a->transform()->SetPosition({100, 7, 0});
  EXPECT_FLOAT_EQ(a->SampleHeight({105, 50, 3}), 2);
  engine().DestroyImmediate(a->gameObject());
  EXPECT_EQ(Terrain::activeTerrain(), nullptr);
}

}  // namespace
}  // namespace racer
