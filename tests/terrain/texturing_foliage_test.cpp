// Texturing weights (height and slope modes, covering, skipped modes, the
// shader globals) and foliage (trees by density, slope and water; grass at
// 10; clearing) on a small active terrain.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/render.h"
#include "engine/terrain/terrain.h"
#include "support/world.h"
#include "terrain/terrain_foliage.h"
#include "terrain/terrain_texturing.h"

namespace racer {
namespace {

// Paints and plants a small flat terrain, then reads the weights, trees and grass back from its
// TerrainData. The generators take no terrain argument and work on the active one, so SetUp
// creates it before a test calls them. TerrainFoliage keeps its settings in static fields, so a
// value set for one call still holds at the next unless the generator replaces it.
class TexturingTest : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    terrain = engine().CreateObject("Terrain")->AddComponent<Terrain>();
    data = terrain->terrainData.get();
    data->SetHeightmapResolution(33);
    data->size = {320, 100, 320};
    data->SetAlphamapResolution(16);
    data->SetDetailResolution(32);
    // Heights are fractions of size.y, so 0.5 of 100 puts the ground at 50 m.
    std::vector<float> rows(33 * 33, 0.5f);
    data->SetHeights(0, 0, 33, 33, rows);
  }
  // Both curves get the same constant, so the weight is the same whether the mode reads height (0)
  // or slope (1).
  static TTexture Layer(int mode, float weight) {
    TTexture t;
    t.index = mode;
    t.heightCurve = TerrainCurve::Constant(weight);
    t.angleCurve = TerrainCurve::Constant(weight);
    return t;
  }
  Terrain* terrain = nullptr;
  TerrainData* data = nullptr;
};

TEST_F(TexturingTest, LaterLayersCoverEarlierOnesByTheirWeight) {
  struct Case {
    const char* name;
    std::vector<TTexture> layers;
    std::vector<float> expected;
  };
  // A layer of weight w takes w and scales those before it by 1 - w. In the last case 1 becomes
  // 0.5 and 0.5, then 0.25, 0.25 and 0.5.
  std::vector<Case> cases = {
      {"two full height layers", {Layer(0, 1), Layer(0, 1)}, {0, 1}},
      {"half slope over full height", {Layer(0, 1), Layer(1, 0.5f)}, {0.5f, 0.5f}},
      {"mode 2 is never painted", {Layer(0, 1), Layer(2, 1)}, {1, 0}},
      {"three layers", {Layer(0, 1), Layer(0, 0.5f), Layer(1, 0.5f)}, {0.25f, 0.25f, 0.5f}},
  };
  for (const Case& c : cases) {
    TerrainTexturing::GenerateTexture(c.layers);
    // A layer that is never painted still keeps its slot, so indices match the input list.
    ASSERT_EQ(data->alphamapLayers(), static_cast<int>(c.layers.size())) << c.name;
    for (int y = 0; y < 16; y += 5)
      for (int x = 0; x < 16; x += 5)
        for (size_t l = 0; l < c.expected.size(); ++l)
          EXPECT_FLOAT_EQ(data->GetAlphamap(x, y, static_cast<int>(l)), c.expected[l])
              << c.name << " cell " << x << "," << y << " layer " << l;
  }
}

TEST_F(TexturingTest, WeightsFollowHeightAndSlopeThroughTheCurves) {
  // Left half at 20 m, right half at 80 m of 100; a height curve that
  // paints only above half height.
  std::vector<float> rows(33 * 33);
  // The ground rises 60 m between samples 7 and 8, which are 10 m apart: about 80 degrees, well
  // past the slope curve's last key. The cliff is expected in weight cell 8, the same index.
  for (int y = 0; y < 33; ++y)
    for (int x = 0; x < 33; ++x) rows[y * 33 + x] = x < 8 ? 0.2f : 0.8f;
  data->SetHeights(0, 0, 33, 33, rows);
  TTexture high = Layer(0, 0);
  // The curve reads height as a fraction: 0.2 falls below the first key and gives 0, 0.8 lies
  // above the last and gives 1.
  high.heightCurve = {{{0.49f, 0}, {0.51f, 1}}};
  high.color = {1, 0, 0, 1};
  TTexture steep = Layer(1, 0);
  steep.angleCurve = {{{0, 0}, {0.5f, 1}}};  // full at 45 degrees
  // Order matters: steep comes last so that it covers both others on the cliff, and high sits at
  // index 1, which is why its colour is read from _Color1.
  TerrainTexturing::GenerateTexture({Layer(0, 1), high, steep});
  EXPECT_FLOAT_EQ(data->GetAlphamap(2, 3, 1), 0);   // low and flat
  EXPECT_FLOAT_EQ(data->GetAlphamap(2, 3, 0), 1);
  EXPECT_FLOAT_EQ(data->GetAlphamap(12, 3, 1), 1);  // high and flat
  EXPECT_GT(data->GetAlphamap(8, 3, 2), 0.9f);      // the cliff between them
  EXPECT_EQ(Shader::GetGlobalColor("_Color1"), (Color{1, 0, 0, 1}));
}

TEST_F(TexturingTest, TreesNeedDensityGentleSlopeAndDryGround) {
  // A steepness of 0 counts as unset: GenerateTrees writes 70 back into the field, while the 45
  // set later is kept.
  TerrainFoliage::maxSteepness = 0;
  TerrainFoliage::GenerateTrees();
  EXPECT_FLOAT_EQ(TerrainFoliage::maxSteepness, 70);
  ASSERT_EQ(data->treePrototypes.size(), 2u);
  ASSERT_FALSE(data->treeInstances.empty());
  for (const TreeInstance& t : data->treeInstances) {
    EXPECT_FLOAT_EQ(t.position.y, 0.5f);
    EXPECT_GE(t.heightScale, 0.75f);
    EXPECT_LE(t.heightScale, 1.5f);
    EXPECT_GE(t.widthScale, 0.5f);
    EXPECT_LE(t.widthScale, 1.25f);
    EXPECT_TRUE(t.prototypeIndex == 0 || t.prototypeIndex == 1);
  }

  TerrainFoliage::maxSteepness = 45;
  TerrainFoliage::waterLevel = 60;  // the ground lies at 50 m
  TerrainFoliage::GenerateTrees();
  EXPECT_FLOAT_EQ(TerrainFoliage::maxSteepness, 45);
  // An empty list also shows that a new run drops the trees of the run before.
  EXPECT_TRUE(data->treeInstances.empty());

  TerrainFoliage::ClearTrees();
  EXPECT_TRUE(data->treePrototypes.empty());
}

TEST_F(TexturingTest, GrassIsAlwaysTenInBothLayers) {
  // A density of 0 is replaced by 5 and the others stay, yet none of them changes the 10 written
  // to the cells.
  for (int density : {0, 5, 50}) {
    TerrainFoliage::grassDensity = density;
    TerrainFoliage::GenerateGrass();
    EXPECT_EQ(TerrainFoliage::grassDensity, density == 0 ? 5 : density);
    // Still two after repeated runs, so prototypes are replaced and not appended.
    ASSERT_EQ(data->detailPrototypes().size(), 2u);
    for (int layer = 0; layer < 2; ++layer)
      for (int v : data->GetDetailLayer(0, 0, 32, 32, layer)) ASSERT_EQ(v, 10) << density;
  }
  TerrainFoliage::ClearGrass();
  EXPECT_TRUE(data->detailPrototypes().empty());
}

}  // namespace
}  // namespace racer
