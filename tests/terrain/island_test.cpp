// What the island adds to the terrain: flat places for the fuel pads (found,
// levelled, cleared), trunks that stop cars only around the car, and the
// map picture of land and sea.
#include <gtest/gtest.h>

#include <cmath>

#include "driving/car_controller.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/render/settings.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/terrain_collider.h"
#include "engine/terrain/terrain_detail.h"
#include "engine/terrain/tree_thinning.h"
#include "support/world.h"
#include "terrain/flat_sites.h"
#include "terrain/land_picture.h"
#include "terrain/tree_colliders.h"

namespace racer {
namespace {

// 400 x 400 m, a sample every 5 m, 100 m high: sea on the west (5 m, the
// water at 10 m), rolling land elsewhere with two level discs of 20 m
// radius at 25 m, at (200, 120) and (300, 300).
void RollingLand(TerrainData& d) {
  d.SetHeightmapResolution(81);
  d.size = {400, 100, 400};
  std::vector<float> rows(81 * 81);
  for (int y = 0; y < 81; ++y)
    for (int x = 0; x < 81; ++x) {
      const float px = x * 5.0f, pz = y * 5.0f;
      float h = px < 100 ? 5 : 20 + 3 * std::sin(px / 17) * std::cos(pz / 23) + 0.02f * pz;
      for (Vec2 disc : {Vec2{200, 120}, Vec2{300, 300}})
        if ((Vec2{px, pz} - disc).Length() <= 20) h = 25;
      rows[y * 81 + x] = h / 100;
    }
  d.SetHeights(0, 0, 81, 81, rows);
}

float Unevenness(const TerrainData& d, Vec2 at, float radius) {
  float lo = 1e30f, hi = -1e30f;
  for (float a = 0; a < 6.28f; a += 0.3f)
    for (float r : {0.0f, radius * 0.5f, radius}) {
      const float h = d.GetInterpolatedHeight((at.x + r * std::cos(a)) / d.size.x, (at.y + r * std::sin(a)) / d.size.z);
      lo = std::min(lo, h);
      hi = std::max(hi, h);
    }
  return hi - lo;
}

TEST(FlatSites, TheFlattestDryPlacesApartAreFoundLevelledAndCleared) {
  TerrainData d;
  RollingLand(d);
  FlatSiteRules rules;
  rules.waterHeight = 10;
  rules.spacing = 100;
  rules.edgeMargin = 30;
  std::vector<Vec2> sites = FindFlatSites(d, 2, rules);
  ASSERT_EQ(sites.size(), 2u);
  // Both discs, whichever first; never the flat sea floor.
  const bool inOrder = (sites[0] - Vec2{200, 120}).Length() < 6;
  EXPECT_LT((sites[inOrder ? 0 : 1] - Vec2{200, 120}).Length(), 6);
  EXPECT_LT((sites[inOrder ? 1 : 0] - Vec2{300, 300}).Length(), 6);
  // The same heights give the same places.
  EXPECT_EQ(FindFlatSites(d, 2, rules), sites);
  // More than the land holds at that spacing: the others keep it.
  std::vector<Vec2> many = FindFlatSites(d, 50, rules);
  EXPECT_GT(many.size(), 2u);
  EXPECT_LT(many.size(), 50u);
  for (size_t i = 0; i < many.size(); ++i)
    for (size_t j = i + 1; j < many.size(); ++j) EXPECT_GE((many[i] - many[j]).Length(), 100);
  // All under water: no site.
  rules.waterHeight = 60;
  EXPECT_TRUE(FindFlatSites(d, 2, rules).empty());

  // Levelling a rolling spot: flat across the disc, the far ground untouched.
  const Vec2 rolling{150, 250};
  ASSERT_GT(Unevenness(d, rolling, 11), 0.5f);
  const float far = d.GetInterpolatedHeight(0.9f, 0.1f);
  const float level = LevelGround(d, rolling, 11, 10);
  EXPECT_LT(Unevenness(d, rolling, 6), 0.01f);
  EXPECT_NEAR(d.GetInterpolatedHeight(rolling.x / 400, rolling.y / 400), level, 0.01f);
  EXPECT_EQ(d.GetInterpolatedHeight(0.9f, 0.1f), far);

  // Clearing: the trees and grass on the disc go, the others stay.
  d.treeInstances = {TreeInstance{{150.0f / 400, 0, 255.0f / 400}}, TreeInstance{{150.0f / 400, 0, 280.0f / 400}}};
  d.SetDetailResolution(80);  // 5 m cells
  d.SetDetailPrototypes({DetailPrototype{}, DetailPrototype{}});
  for (int layer = 0; layer < 2; ++layer) d.SetDetailLayer(0, 0, layer, 80, 80, std::vector<int>(80 * 80, 10));
  const uint32_t trees = d.treesVersion;
  ClearFoliage(d, rolling, 15);
  ASSERT_EQ(d.treeInstances.size(), 1u);
  EXPECT_FLOAT_EQ(d.treeInstances[0].position.z, 280.0f / 400);
  EXPECT_NE(d.treesVersion, trees);
  for (int layer = 0; layer < 2; ++layer) {
    EXPECT_EQ(d.GetDetailLayer(30, 50, 1, 1, layer)[0], 0);   // the disc's centre
    EXPECT_EQ(d.GetDetailLayer(32, 52, 1, 1, layer)[0], 0);   // its corner on the disc
    EXPECT_EQ(d.GetDetailLayer(30, 60, 1, 1, layer)[0], 10);  // 50 m off
  }
}

TEST(LandPicture, SeaAndLandWhereTheHeightsSayWithTheFirstRowAtZeroZ) {
  TerrainData d;
  RollingLand(d);
  // A sea bay in the south-east corner makes the rows' order visible.
  std::vector<float> bay(20 * 20, 0.02f);
  d.SetHeights(60, 0, 20, 20, bay);
  TexturePtr t = DrawLandPicture(d, 10, 40);
  ASSERT_TRUE(t);
  ASSERT_EQ(t->width, 40);
  ASSERT_EQ(t->rgba.size(), 40u * 40 * 4);
  auto blue = [&](int i, int j) {
    const uint8_t* p = &t->rgba[(static_cast<size_t>(j) * 40 + i) * 4];
    return p[2] > p[0] + 40 && p[2] > p[1];
  };
  EXPECT_TRUE(blue(2, 20));    // the western sea
  EXPECT_FALSE(blue(25, 20));  // land
  EXPECT_TRUE(blue(36, 3));    // the bay, low z: first rows
  EXPECT_FALSE(blue(36, 36));  // north of it, land
  // With 100 m of sea round it the land moves in from the edges.
  TexturePtr wide = DrawLandPicture(d, 10, 60, 100);
  auto wideBlue = [&](int i, int j) {
    const uint8_t* p = &wide->rgba[(static_cast<size_t>(j) * 60 + i) * 4];
    return p[2] > p[0] + 40 && p[2] > p[1];
  };
  EXPECT_TRUE(wideBlue(59, 30));   // beyond the east edge
  EXPECT_FALSE(wideBlue(45, 30));  // x 350: land

  // The land's box: east of the western sea, round the bay's corner.
  const LandBounds land = FindLand(d, 10);
  ASSERT_TRUE(land.any);
  EXPECT_FLOAT_EQ(land.min.x, 100);
  EXPECT_FLOAT_EQ(land.max.x, 400);
  EXPECT_FLOAT_EQ(land.min.y, 0);  // west of the bay the land reaches z 0
  EXPECT_FALSE(FindLand(d, 90).any);
}

class TreeTrunksTest : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    dt = 0.02;
  }
  // Flat ground of `size` metres at height 0 with its collider.
  Terrain* FlatTerrain(float size) {
    GameObject* g = engine().CreateObject("Terrain");
    auto* t = g->AddComponent<Terrain>();
    t->terrainData->SetHeightmapResolution(33);
    t->terrainData->size = {size, 50, size};
    g->AddComponent<TerrainCollider>();
    return t;
  }
  TreeColliders* Trunks(Terrain* t, Transform* target) {
    auto* c = engine().CreateObject("Trunks")->AddComponent<TreeColliders>();
    c->terrain = t;
    c->target = target;
    c->trunkRadius = {0.4f};
    c->trunkHeight = {4};
    return c;
  }
  static void Plant(TerrainData& d, std::vector<Vec2> at) {
    d.treeInstances.clear();
    for (Vec2 p : at) d.treeInstances.push_back(TreeInstance{{p.x / d.size.x, 0, p.y / d.size.z}});
    ++d.treesVersion;
  }
  // A car with four wheel objects, as the car models have them.
  CarController* Car(Vec3 at) {
    GameObject* root = engine().CreateObject("Car");
    root->transform()->SetPosition(at);
    const char* names[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    Vec3 places[] = {{-0.8f, 0.34f, 1.35f}, {0.8f, 0.34f, 1.35f}, {-0.8f, 0.34f, -1.35f}, {0.8f, 0.34f, -1.35f}};
    for (int i = 0; i < 4; ++i) {
      GameObject* w = engine().CreateObject(names[i], false, root->transform());
      w->transform()->SetLocalPosition(places[i]);
    }
    return root->AddComponent<CarController>();
  }
};

TEST_F(TreeTrunksTest, OnlyTheCellsAroundTheTargetHoldTrunksAndOnlyForStandingTrees) {
  Terrain* t = FlatTerrain(512);
  std::vector<Vec2> grid;
  for (float z = 2; z < 512; z += 8)
    for (float x = 2; x < 512; x += 8) grid.push_back({x, z});
  Plant(*t->terrainData, grid);  // 4096 trees, 16 to a 32 m cell
  GameObject* target = engine().CreateObject("Target");
  target->transform()->SetPosition({40, 0, 40});
  QualitySettings::SetQualityLevel(5);
  TreeColliders* trunks = Trunks(t, target->transform());
  RunFrames(2);
  EXPECT_EQ(trunks->liveCells(), 9);
  EXPECT_EQ(trunks->liveTrunks(), 9 * 16);
  EXPECT_TRUE(trunks->HasTrunksAt({40, 0, 40}));
  EXPECT_TRUE(trunks->HasTrunksAt({90, 0, 5}));
  EXPECT_FALSE(trunks->HasTrunksAt({100, 0, 40}));  // two cells off
  EXPECT_FALSE(trunks->HasTrunksAt({400, 0, 400}));

  // The target drives across the terrain: its old cells go, new ones come.
  target->transform()->SetPosition({400, 0, 400});
  RunFrames(2);
  EXPECT_EQ(trunks->liveCells(), 9);
  EXPECT_FALSE(trunks->HasTrunksAt({40, 0, 40}));
  EXPECT_TRUE(trunks->HasTrunksAt({400, 0, 400}));
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({42, 1, 30}, {0, 0, 1}, hit, 20)) << "no trunk left behind";
  EXPECT_TRUE(Physics::Raycast({402, 1, 390}, {0, 0, 1}, hit, 20));
  EXPECT_NEAR(hit.point.z, 394 - 0.4f, 0.05f);  // the trunk of the tree at (402, 394)

  // At the lowest quality only the trees drawn there stand, and so only
  // their trunks.
  QualitySettings::SetQualityLevel(0);
  RunFrames(2);
  const std::vector<bool> standing = TreesStanding(*t->terrainData, CurrentTerrainDetail().treeDensity);
  int near = 0;
  for (size_t i = 0; i < grid.size(); ++i)
    if (standing[i] && std::abs(static_cast<int>(grid[i].x / 32) - 12) <= 1 &&
        std::abs(static_cast<int>(grid[i].y / 32) - 12) <= 1)
      ++near;
  EXPECT_LT(near, 9 * 16);
  EXPECT_EQ(trunks->liveTrunks(), near);

  // A target out of play (the car waiting for the island) holds none.
  target->SetActive(false);
  RunFrames(1);
  EXPECT_EQ(trunks->liveCells(), 0);
  QualitySettings::SetQualityLevel(3);
}

TEST_F(TreeTrunksTest, ACarDrivenAtATreeStopsAgainstItAndCanDriveOn) {
  Terrain* t = FlatTerrain(200);
  Plant(*t->terrainData, {{100, 130}});
  CarController* car = Car({100, 0.05f, 100});
  // A second car beside it, with no tree in its way, shows the way is open.
  CarController* free = Car({140, 0.05f, 100});
  Trunks(t, car->transform());
  for (CarController* c : {car, free}) {
    c->StartEngine();
    c->input.throttle = 1;
  }
  float furthest = 0;
  for (int i = 0; i < 300; ++i) {  // 6 s at full throttle
    RunFrames(1);
    furthest = std::max(furthest, car->transform()->position().z);
  }
  EXPECT_GT(free->transform()->position().z, 140);
  // The car's nose (half its length ahead of its root) meets the trunk and
  // never gets past it.
  const float nose = furthest + car->bodySize.z * 0.5f;
  EXPECT_LT(nose, 130);
  EXPECT_GT(nose, 129.6f - 0.5f);
  EXPECT_LT(car->speedKmh(), 3);

  // Back off, steer round it and drive on.
  auto drive = [&](float throttle, float brake, float steer, int frames) {
    car->input = {};
    car->input.throttle = throttle;
    car->input.brake = brake;
    car->input.steer = steer;
    for (int i = 0; i < frames; ++i) RunFrames(1);
  };
  drive(0, 1, 0, 60);
  drive(1, 0, 0.5f, 40);
  drive(1, 0, -0.5f, 40);
  drive(1, 0, 0, 100);
  EXPECT_GT(car->transform()->position().z, 135) << "past the tree, at x " << car->transform()->position().x;
}

}  // namespace
}  // namespace racer
