#include "content/terrain_world.h"

#include "driving/collision_detector.h"
#include "engine/physics/collider.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/terrain_collider.h"
#include "terrain/flat_sites.h"
#include "terrain/foliage_meshes.h"
#include "terrain/terrain_foliage.h"
#include "terrain/terrain_generation.h"
#include "terrain/terrain_texturing.h"

namespace racer {

namespace {

// 1200 m square, 160 m from the sea floor to the highest peak, a sample
// every 4.7 m; one weight cell per sample, so that the painting and the
// trees read the height of the place they are at.
constexpr float kSize = 1200;
constexpr float kHeight = 160;
constexpr int kResolution = 257;
constexpr int kDetailResolution = 512;
// The sea stands this share of the terrain's height above its base.
constexpr float kWaterShare = 0.14f;
// A pad's ground: level within this radius, eased back to the hills over
// the next kPadBlend metres; no tree or grass within kPadClearing.
constexpr float kPadFlat = 11;
constexpr float kPadBlend = 10;
constexpr float kPadClearing = 15;

TexturePtr Picture(const char* path) {
  SpritePtr s = Engine::Get().resources().LoadSprite(path);
  if (!s) Log::Error(std::string("地形贴图缺失 (terrain picture missing): ") + path);
  // The terrain's drawing reads some pixels before its upload (is a normal
  // map flat?); with a window open, pictures are otherwise read when drawn.
  if (s) s->texture->EnsurePixels();
  return s ? s->texture : nullptr;
}

}  // namespace

TerrainWorld BuildTerrainWorld(Engine& engine) {
  RenderSettings::skyTopColor = Color::Hex(0x3F86D8);
  RenderSettings::skyHorizonColor = Color::Hex(0xD6E8F4);
  RenderSettings::skyBottomColor = Color::Hex(0x6F9A66);
  RenderSettings::ambientLight = Color::Hex(0x8592A6);
  RenderSettings::skybox.reset();
  RenderSettings::fog = true;
  RenderSettings::fogColor = Color::Hex(0xD6E8F4);
  RenderSettings::fogStartDistance = 250;
  RenderSettings::fogEndDistance = 900;
  RegisterFoliageMeshes();

  TerrainWorld w;
  w.drive.halfSize = kSize * 0.5f;
  w.drive.center = {kSize * 0.5f, kSize * 0.5f};
  w.drive.root = engine.CreateObject("World");

  // The terrain's corner of sample (0, 0) is the world's origin: the
  // search for dry land draws its points from 0 to the terrain's size and
  // compares heights above the terrain with the water's world height.
  GameObject* ground = engine.CreateObject("Ground", false, w.drive.root->transform());
  w.drive.ground = ground;
  w.terrain = ground->AddComponent<Terrain>();
  TerrainData& data = *w.terrain->terrainData;
  data.SetHeightmapResolution(kResolution);
  data.size = {kSize, kHeight, kSize};
  w.terrain->treeDistance = 420;
  w.terrain->detailObjectDistance = 70;
  w.terrain->detailMinHeight = kHeight * kWaterShare + 0.6f;
  ground->AddComponent<TerrainCollider>()->friction = 1;

  // The sea: a wide pale-blue sheet the sand slopes down into.
  w.water = engine.CreateObject("Water", false, w.drive.root->transform());
  w.water->transform()->SetPosition({kSize * 0.5f, kHeight * kWaterShare, kSize * 0.5f});
  w.water->transform()->SetLocalScale({kSize * 0.35f, 1, kSize * 0.35f});
  w.water->AddComponent<MeshFilter>()->sharedMesh = Mesh::Find("Plane");
  MaterialPtr sea = Material::Create("Racer/Standard", "Sea");
  sea->SetColor(Color::Hex(0x2E7FB8, 0.72f));
  sea->SetFloat("_Glossiness", 0.85f);
  sea->SetRenderQueue(kTransparentQueue);
  w.water->AddComponent<MeshRenderer>()->SetSharedMaterial(sea);

  auto* gen = ground->AddComponent<TerrainGeneration>();
  w.generator = gen;
  gen->terrain = w.terrain;
  gen->waterplane = w.water;
  gen->TerrainSeed = kTerrainSeed;
  gen->HeightMultiplier = 1.4f;
  gen->BumpMultiplier = 1;
  gen->SetCurrent(gen);
  gen->makeHeightmap();

  GameObject* sun = engine.CreateObject("Sun", false, w.drive.root->transform());
  auto* light = sun->AddComponent<Light>();
  light->color = Color::Hex(0xFFF1DC);
  light->intensity = 1.1f;
  sun->transform()->SetRotation(Quat::Euler({45, -35, 0}));

  // The goal beacon of the drive's levels has no use on the island; the
  // drive wants one all the same.
  w.drive.goalMarker = engine.CreateObject("GoalMarker", false, w.drive.root->transform());
  w.drive.goalMarker->SetActive(false);
  return w;
}

std::vector<PadSite> DressTerrain(Terrain& terrain, float waterHeight) {
  TerrainData& data = *terrain.terrainData;
  const float T = data.size.y;

  // The pads first: levelling their ground changes what is painted there.
  FlatSiteRules rules;
  rules.waterHeight = waterHeight;
  rules.radius = kPadFlat;
  std::vector<PadSite> pads;
  for (Vec2 at : FindFlatSites(data, kIslandPads, rules)) pads.push_back({at, LevelGround(data, at, kPadFlat, kPadBlend)});
  if (pads.empty()) Log::Error("地形上没有平地放加油站 (no flat dry land for a fuel pad on the terrain)");
  const float shore = (waterHeight + 2.5f) / T, tree = (waterHeight + 60) / T, snow = (waterHeight + 95) / T;

  // Sand by the water, meadow above it, rock on steep ground, snow on top.
  TexturePtr ground = Picture("Terrain/Ground"), rock = Picture("Terrain/Rock");
  auto layer = [](TexturePtr picture, Color tint) {
    TTexture t;
    t.texture = std::move(picture);
    t.color = tint;
    return t;
  };
  TTexture sand = layer(ground, Color::Hex(0xE3D29A));
  sand.index = 0;
  sand.heightCurve = TerrainCurve::Constant(1);
  sand.tilesize = {9, 9};
  TTexture meadow = layer(ground, Color::Hex(0x6BAA4A));
  meadow.index = 0;
  meadow.heightCurve = {{{shore - 0.004f, 0}, {shore + 0.006f, 1}, {tree, 1}, {tree + 0.05f, 0.55f}}};
  meadow.tilesize = {12, 12};
  TTexture cliffs = layer(rock, Color::Hex(0x8C8A84));
  cliffs.index = 1;
  cliffs.angleCurve = {{{22.0f / 90, 0}, {32.0f / 90, 1}}};
  cliffs.tilesize = {14, 14};
  TTexture peaks = layer(ground, Color::Hex(0xF4F6F8));
  peaks.index = 0;
  peaks.heightCurve = {{{snow, 0}, {snow + 0.04f, 1}}};
  peaks.tilesize = {10, 10};

  data.SetAlphamapResolution(data.heightmapResolution());
  TerrainTexturing::GenerateTexture(data, {sand, meadow, cliffs, peaks});

  // Trees on dry, gentle ground; grass over the detail grid (the drawing
  // leaves out what lies under the sea).
  TerrainFoliage::waterLevel = waterHeight + 3;
  TerrainFoliage::maxSteepness = 30;
  TerrainFoliage::GenerateTrees(data);
  data.SetDetailResolution(kDetailResolution);
  TerrainFoliage::GenerateGrass(data);
  for (const PadSite& p : pads) ClearFoliage(data, p.at, kPadClearing);
  Log::Info("地形已完成: " + std::to_string(data.treeInstances.size()) + " 棵树 (terrain dressed, " +
            std::to_string(data.treeInstances.size()) + " trees, " + std::to_string(pads.size()) + " fuel pads)");
  return pads;
}

std::vector<Vec2> PlaceFuelPads(Engine& engine, const Terrain& terrain, Transform* parent,
                                const std::vector<PadSite>& sites) {
  auto paint = [](unsigned hex, float gloss) {
    MaterialPtr m = Material::Create("Racer/Standard", "Pad " + std::to_string(hex));
    m->SetColor(Color::Hex(hex));
    m->SetFloat("_Glossiness", gloss);
    return m;
  };
  auto box = [&engine](const char* name, Transform* under, Vec3 pos, Vec3 scale, const MaterialPtr& m) {
    GameObject* g = engine.CreateObject(name, false, under);
    g->transform()->SetLocalPosition(pos);
    g->transform()->SetLocalScale(scale);
    g->AddComponent<MeshFilter>()->sharedMesh = Mesh::Find("Cube");
    g->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
    return g;
  };
  const MaterialPtr green = paint(0x2FBF71, 0.4f), white = paint(0xF5F5F5, 0.3f), red = paint(0xE0483C, 0.25f),
                    screen = paint(0x1E2A44, 0.8f);
  Transform* pads = engine.CreateObject("Pads", false, parent)->transform();
  const Vec3 base = terrain.transform()->position();
  std::vector<Vec2> placed;
  for (const PadSite& s : sites) {
    const Vec3 at = base + Vec3{s.at.x, s.level, s.at.y};
    // The slab as the drive's: 8 x 8 m, 6 cm proud of the levelled ground.
    GameObject* pad = box("FuelPad", pads, at + Vec3{0, 0.03f, 0}, {8, 0.06f, 8}, green);
    pad->tag = CollisionDetector::kFuelTag;
    pad->AddComponent<BoxCollider>();
    box("Stripe", pad->transform(), {0, 0.6f, 0}, {0.9f, 0.1f, 0.9f}, white);
    GameObject* pump = box("Pump", pads, at + Vec3{5.5f, 0.9f, 0}, {1, 1.8f, 0.8f}, red);
    pump->AddComponent<BoxCollider>();
    box("Screen", pump->transform(), {0, 0.25f, 0.51f}, {0.7f, 0.25f, 0.02f}, screen);
    placed.push_back({at.x, at.z});
  }
  return placed;
}

}  // namespace racer
