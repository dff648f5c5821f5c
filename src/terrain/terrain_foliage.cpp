/*
 * Scatters trees by noise, slope and height above water, and fills the detail grid with grass. The
 * forms without arguments look up the active terrain and pass its data to the overloads that do
 * the work, or log an error and change nothing. The settings are static, so waterLevel has to be
 * set before trees are made; a zero maxSteepness or grassDensity is replaced by its default on
 * first use and keeps that value until the engine ends. Tree changes are announced by raising
 * treesVersion.
 */
#include "terrain_foliage.h"

#include <libnoise/noise.h>

#include <algorithm>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/terrain/terrain.h"

namespace racer {

float TerrainFoliage::waterLevel = 0;
float TerrainFoliage::maxSteepness = 0;
int32_t TerrainFoliage::grassDensity = 0;

RACER_REGISTER(TerrainFoliage, c.Static("waterLevel", &TerrainFoliage::waterLevel);
               c.Static("maxSteepness", &TerrainFoliage::maxSteepness);
               c.Static("grassDensity", &TerrainFoliage::grassDensity))

namespace {
// Runs during static initialisation, purely for its side effect: the reset keeps settings from one
// engine run out of the next.
bool g_resetRegistered = [] {
  Engine::AtEngineEnd([] {
    TerrainFoliage::waterLevel = 0;
    TerrainFoliage::maxSteepness = 0;
    TerrainFoliage::grassDensity = 0;
  });
  return true;
}();

TerrainData* ActiveData(const char* what) {
  Terrain* t = Terrain::activeTerrain();
  if (!t) {
    Log::Error(std::string("TerrainFoliage.") + what + ": 没有活动地形 (no active terrain)");
    return nullptr;
  }
  return t->terrainData.get();
}
}  // namespace

void TerrainFoliage::GenerateTrees() {
  if (TerrainData* d = ActiveData("GenerateTrees")) GenerateTrees(*d);
}
void TerrainFoliage::GenerateGrass() {
  if (TerrainData* d = ActiveData("GenerateGrass")) GenerateGrass(*d);
}
void TerrainFoliage::ClearTrees() {
  if (TerrainData* d = ActiveData("ClearTrees")) {
    d->treePrototypes.clear();
    d->treeInstances.clear();
    // Users of the trees compare this counter to notice a change; TreeColliders rebuilds its cells
    // on it.
    ++d->treesVersion;
  }
}
void TerrainFoliage::ClearGrass() {
  if (TerrainData* d = ActiveData("ClearGrass")) d->SetDetailPrototypes({});
}

void TerrainFoliage::GenerateTrees(TerrainData& data) {
  Engine& engine = Engine::Get();
  Resources& res = engine.resources();
  // 1. Prototypes; a missing resource leaves a prototype without an object.
  data.treePrototypes.clear();
  // A missing template still takes its slot, so prototype indices keep their meaning.
  for (const char* name : {"BigTree", "Tree"}) data.treePrototypes.push_back({res.HasTemplate(name) ? name : ""});
  data.treeInstances.clear();

  // 2. Density: the larger of two pink noises. The short lacunarities make
  // the octaves lower, not higher, than the first: broad soft patches.
  Random& random = engine.random();
  noise::module::Perlin a, b;
  a.SetSeed(random.Range(0, 2147483647));
  a.SetPersistence(0.66);
  // Each octave multiplies the frequency by the lacunarity: 0.01, 0.001, 0.0001 and so on per
  // cell.
  a.SetFrequency(0.01);
  a.SetOctaveCount(6);
  a.SetLacunarity(0.1);
  b.SetSeed(random.Range(0, 2147483647));
  b.SetPersistence(0.66);
  b.SetFrequency(0.015);
  b.SetOctaveCount(2);
  b.SetLacunarity(0.2);
  noise::module::Max density;
  density.SetSourceModule(0, a);
  density.SetSourceModule(1, b);
  int R = data.alphamapResolution();
  std::vector<float> D(static_cast<size_t>(R) * R);
  for (int x = 0; x < R; ++x)
    for (int y = 0; y < R; ++y) D[static_cast<size_t>(x) * R + y] = static_cast<float>(density.GetValue(x, y, 0));

  // 3.
  if (maxSteepness == 0) maxSteepness = 70;

  // 4. One chance per cell, jittered within a cell either way.
  float T = data.size.y;
  std::vector<Vec3> placed;
  for (int x = 0; x < R; ++x) {
    for (int y = 0; y < R; ++y) {
      // All three draws come before the tests, so a rejected cell uses up as many random numbers
      // as a planted one.
      float jx = random.Range(-1.0f, 1.0f);
      float jz = random.Range(-1.0f, 1.0f);
      float u = random.Range(0.0f, 1.0f);
      // Jitter can carry a border tree slightly outside the terrain: x = 0 with jx = -1 gives
      // -1/R. TreeColliders clamps such positions to 0..1.
      float px = (x + jx) / R, pz = (y + jz) / R;
      float h = data.GetHeight(x, y);
      float s = data.GetSteepness(px, pz);
      // Density 0.25 plants when u > 0.5, about half the time; zero or less never plants, and
      // above 0.5 the noise always agrees.
      if (u > 1 - 2 * D[static_cast<size_t>(x) * R + y] && s < maxSteepness && h > waterLevel)
        placed.push_back({px, T != 0 ? h / T : 0, pz});
    }
  }

  // 5. Kind and size of each, in placement order.
  std::vector<TreeInstance> instances;
  instances.reserve(placed.size());
  for (Vec3 p : placed) {
    TreeInstance tree;
    tree.position = p;
    tree.prototypeIndex = random.Range(0, 2);
    // Height scale runs from 0.75 to 1.5 and width scale from 0.5 to 1.25, drawn independently.
    tree.heightScale = 1 + random.Range(-0.25f, 0.5f);
    tree.widthScale = 1 + random.Range(-0.5f, 0.25f);
    instances.push_back(tree);
  }
  data.treeInstances = std::move(instances);
  ++data.treesVersion;
}

void TerrainFoliage::GenerateGrass(TerrainData& data) {
  if (grassDensity == 0) grassDensity = 5;
  Resources& res = Engine::Get().resources();
  std::vector<DetailPrototype> prototypes;
  for (const char* name : {"Grass", "Grass2"}) {
    SpritePtr s = res.LoadSprite(name);
    prototypes.push_back({s ? s->texture : nullptr});
  }
  // Must come before the loop below, which takes its layer count from the stored prototypes.
  data.SetDetailPrototypes(std::move(prototypes));
  int R = data.detailResolution();
  // Every cell at 10, whatever grassDensity says.
  for (int layer = 0; layer < static_cast<int>(data.detailPrototypes().size()); ++layer) {
    std::vector<int> cells = data.GetDetailLayer(0, 0, R, R, layer);
    std::fill(cells.begin(), cells.end(), 10);
    data.SetDetailLayer(0, 0, layer, R, R, cells);
  }
}

}  // namespace racer
