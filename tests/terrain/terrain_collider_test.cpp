// The terrain's ground for the physics: rays and bodies meet it where its
// heights say, and it follows heights written during play.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/terrain_collider.h"
#include "support/world.h"

namespace racer {
namespace {

class TerrainColliderTest : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    dt = 0.02;
  }
  // 9 x 9 samples over 80 x 80 m from (-40, 2, -40), 50 m high.
  Terrain* MakeTerrain() {
    GameObject* g = engine().CreateObject("Terrain");
    g->transform()->SetPosition({-40, 2, -40});
    auto* t = g->AddComponent<Terrain>();
    t->terrainData->SetHeightmapResolution(9);
    t->terrainData->size = {80, 50, 80};
    g->AddComponent<TerrainCollider>();
    return t;
  }
  static void Ramp(TerrainData& d, float base, float perRow) {
    std::vector<float> rows(81);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 9; ++x) rows[y * 9 + x] = base + perRow * y;
    d.SetHeights(0, 0, 9, 9, rows);
  }
  static float GroundUnder(Vec3 p) {
    RaycastHit hit;
    Physics::SyncTransforms();
    return Physics::Raycast({p.x, 200, p.z}, {0, -1, 0}, hit, 400) ? hit.point.y : -1000;
  }
};

TEST_F(TerrainColliderTest, RaysAndBodiesMeetTheHeightsAndFollowNewOnes) {
  Terrain* t = MakeTerrain();
  TerrainData& d = *t->terrainData;
  Ramp(d, 0, 0.02f);  // 1 m per row of 10 m
  RunFrames(1);
  struct Case { float x, z; } cases[] = {{0, 0}, {-35, -38}, {25, 33}, {3.3f, -17.5f}};
  for (const Case& c : cases)
    EXPECT_NEAR(GroundUnder({c.x, 0, c.z}), 2 + t->SampleHeight({c.x, 0, c.z}), 1e-3) << c.x << "," << c.z;

  GameObject* crate = engine().CreateObject("Crate");
  crate->transform()->SetPosition({0, 30, 0});
  crate->AddComponent<BoxCollider>();
  crate->AddComponent<Rigidbody>()->mass = 10;
  RunFrames(150);
  EXPECT_NEAR(crate->transform()->position().y, 2 + t->SampleHeight({0, 0, 0}) + 0.5f, 0.15f);

  // New heights in the middle of play (as a generator writes them): the
  // ground moves at the next step, and so does the crate standing on it.
  Ramp(d, 0.3f, 0);  // flat at 15 m
  RunFrames(1);
  EXPECT_NEAR(GroundUnder({0, 0, 0}), 2 + t->SampleHeight({0, 0, 0}), 1e-3);
  crate->transform()->SetPosition({0, 40, 0});
  RunFrames(200);
  EXPECT_NEAR(crate->transform()->position().y, 2 + t->SampleHeight({0, 0, 0}) + 0.5f, 0.3f);

  // A bigger terrain (size is a plain field) is taken too.
  d.size.y = 100;
  RunFrames(1);
  EXPECT_NEAR(GroundUnder({0, 0, 0}), 2 + t->SampleHeight({0, 0, 0}), 1e-3);
}

TEST_F(TerrainColliderTest, WithoutATerrainItSaysSoOnceAndHoldsNothing) {
  GameObject* g = engine().CreateObject("Lonely");
  g->AddComponent<TerrainCollider>();
  RunFrames(3);
  EXPECT_TRUE(Logged("no Terrain on Lonely", true));
  EXPECT_LT(GroundUnder({5, 0, 5}), -999);
}

}  // namespace
}  // namespace racer
