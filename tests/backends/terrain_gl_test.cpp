// The terrain drawn for real: the ground where its size and heights put it,
// its layers blended by their weights and tinted by the global colours,
// trees from their templates, grass around the camera.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/render.h"
#include "engine/terrain/terrain.h"
#include "gl_window_test.h"
#include "terrain/foliage_meshes.h"
#include "terrain/terrain_foliage.h"

namespace racer {
namespace {

class TerrainGlTest : public GlWindowTest {
 protected:
  void SetUp() override {
    OpenWindow(640, 360, "terrain test");
    if (IsSkipped()) return;
    // Light that leaves a colour as it is: ambient only, no sun, no sky.
    RenderSettings::ambientLight = Color(1 / 1.1f, 1 / 1.1f, 1 / 1.1f, 1);
    RenderSettings::skyTopColor = Color::Black();
    RenderSettings::skyBottomColor = Color::Black();
    RenderSettings::fog = false;
  }
  // 100 x 100 m from (-50, 0, -50), flat at 5 m; the left half (x < 0) on
  // layer 0, the right half on layer 1.
  Terrain* MakeTerrain() {
    GameObject* g = engine->CreateObject("Terrain");
    g->transform()->SetPosition({-50, 0, -50});
    auto* t = g->AddComponent<Terrain>();
    TerrainData& d = *t->terrainData;
    d.SetHeightmapResolution(33);
    d.size = {100, 20, 100};
    d.SetHeights(0, 0, 33, 33, std::vector<float>(33 * 33, 0.25f));
    d.terrainLayers = {TerrainLayer{}, TerrainLayer{}};
    d.SetAlphamapResolution(16);
    std::vector<float> w(16 * 16 * 2);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) w[(y * 16 + x) * 2 + (x < 8 ? 0 : 1)] = 1;
    d.SetAlphamaps(0, 0, 16, 16, 2, w);
    Shader::SetGlobalColor("_Color0", Color(1, 0, 0, 1));
    Shader::SetGlobalColor("_Color1", Color(0, 0, 1, 1));
    return t;
  }
  Camera* MakeCamera(Vec3 at, Vec3 euler) {
    GameObject* g = engine->CreateObject("Cam");
    g->tag = "MainCamera";
    g->transform()->SetPosition(at);
    g->transform()->SetLocalEulerAngles(euler);
    auto* c = g->AddComponent<Camera>();
    c->clearFlags = CameraClearFlags::SolidColor;
    c->backgroundColor = Color(0, 1, 0, 1);
    c->fieldOfView = 60;
    c->farClipPlane = 500;
    return c;
  }
  static Color At(const Texture& t, int x, int y) {
    const uint8_t* p = t.rgba.data() + (static_cast<size_t>(y) * t.width + x) * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
  }
  static void ExpectColor(Color got, Color want, const char* where) {
    EXPECT_NEAR(got.r, want.r, 0.04f) << where;
    EXPECT_NEAR(got.g, want.g, 0.04f) << where;
    EXPECT_NEAR(got.b, want.b, 0.04f) << where;
  }
};

TEST_F(TerrainGlTest, GroundLiesWhereItsSizeSaysBlendedByItsWeights) {
  if (IsSkipped()) return;
  MakeTerrain();
  // From 150 m straight down: the 100 m square in the middle of the view,
  // 148 m of world on either side of the centre across.
  MakeCamera({0, 155, 0}, {90, 0, 0});
  TexturePtr shot = Shot();
  ASSERT_TRUE(shot);
  ExpectColor(At(*shot, 266, 180), Color(1, 0, 0), "x = -25: layer 0, tinted by _Color0");
  ExpectColor(At(*shot, 374, 180), Color(0, 0, 1), "x = +25: layer 1, tinted by _Color1");
  Color seam = At(*shot, 320, 180);
  EXPECT_GT(seam.r, 0.2f) << "the seam blends both";
  EXPECT_GT(seam.b, 0.2f) << "the seam blends both";
  ExpectColor(At(*shot, 140, 180), Color(0, 1, 0), "x = -83: beyond the terrain");
  ExpectColor(At(*shot, 500, 180), Color(0, 1, 0), "x = +83: beyond the terrain");
  EXPECT_GT(window.render3d().stats().triangles, 100);

  // A cull mask without the terrain's layer shows none of it.
  Camera::main()->cullingMask = ~1;
  shot = Shot();
  ExpectColor(At(*shot, 266, 180), Color(0, 1, 0), "terrain layer not in the mask");
}

TEST_F(TerrainGlTest, TreesStandOnTheGroundAndGrassGrowsNearTheCamera) {
  if (IsSkipped()) return;
  RegisterFoliageMeshes();
  Terrain* t = MakeTerrain();
  TerrainData& d = *t->terrainData;
  d.treePrototypes = {{"BigTree"}};
  d.treeInstances = {TreeInstance{{0.25f, 0.25f, 0.25f}}};  // at (-25, 5, -25)
  ++d.treesVersion;
  MakeCamera({-25, 60, -25}, {90, 0, 0});
  TexturePtr shot = Shot();
  ASSERT_TRUE(shot);
  Color crown = At(*shot, 320, 180);
  EXPECT_GT(crown.g, crown.r + 0.2f) << "a green crown over the red ground";
  ExpectColor(At(*shot, 200, 180), Color(1, 0, 0), "ground beside the tree");

  // Grass: the detail layers' tufts around a camera near the ground.
  d.treeInstances.clear();
  ++d.treesVersion;
  d.SetDetailResolution(64);
  TerrainFoliage::GenerateGrass(d);
  Camera* cam = Camera::main();
  cam->transform()->SetPosition({-25, 6.2f, -25});
  cam->transform()->SetLocalEulerAngles({30, 0, 0});
  shot = Shot();
  int green = 0;
  for (int y = 0; y < 120; y += 4)
    for (int x = 0; x < 640; x += 4) {
      Color c = At(*shot, x, y);
      if (c.g > c.r && c.g > c.b) ++green;
    }
  EXPECT_GT(green, 200) << "tufts over the lower part of the view";
}

TEST_F(TerrainGlTest, ADepthCameraSeesTheGroundAndTheTreesAndNoOtherReplacementDoes) {
  if (IsSkipped()) return;
  RegisterFoliageMeshes();
  Terrain* t = MakeTerrain();
  TerrainData& d = *t->terrainData;
  d.treePrototypes = {{"BigTree"}};
  d.treeInstances = {TreeInstance{{0.25f, 0.25f, 0.25f}}};  // at (-25, 5, -25)
  ++d.treesVersion;
  Camera* cam = MakeCamera({-25, 155, -25}, {90, 0, 0});
  cam->SetReplacementShader(Shader::FindShared("Racer/Depth"), "RenderType");
  TexturePtr shot = Shot();
  ASSERT_TRUE(shot);
  // Red is the distance from near to far: the ground lies 150 m below.
  const float groundDepth = (150 - cam->nearClipPlane) / (cam->farClipPlane - cam->nearClipPlane);
  Color ground = At(*shot, 400, 180);  // x = +12
  EXPECT_NEAR(ground.r, groundDepth, 0.02f) << "the ground at its distance";
  EXPECT_LT(ground.g, 0.99f) << "depth, not the green background";
  Color crown = At(*shot, 320, 180);
  EXPECT_LT(crown.r, groundDepth - 0.005f) << "the tree's crown is nearer than the ground";
  ExpectColor(At(*shot, 100, 180), Color(0, 1, 0), "x = -127: beyond the terrain, nothing");

  // A replacement the terrain has no program for draws none of it.
  Shader flat;
  flat.name = "Test/White";
  flat.fragmentSource = "void main() { fragColor = vec4(1.0); }";
  flat.subShaders = {Shader::SubShader{{{"RenderType", "Opaque"}}}};
  cam->SetReplacementShader(Shader::Register(flat), "RenderType");
  shot = Shot();
  ExpectColor(At(*shot, 400, 180), Color(0, 1, 0), "no terrain under another replacement");
}

}  // namespace
}  // namespace racer
