/*
 * Keeps the list of enabled terrains, answers height queries in world space and caches the look of
 * each tree prototype. OnEnable and OnDisable maintain the list, whose last entry is the active
 * terrain; Update rebuilds the cache when the terrain data or its tree version changes.
 */
#include "terrain.h"

#include <algorithm>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/resources.h"

namespace racer {

namespace {
std::vector<Terrain*>& Enabled() {
  static std::vector<Terrain*> terrains;
  return terrains;
}
}  // namespace

RACER_REGISTER(Terrain, c.Field("treeDistance", &Terrain::treeDistance);
               c.Field("detailObjectDistance", &Terrain::detailObjectDistance);
               c.Field("drawTreesAndFoliage", &Terrain::drawTreesAndFoliage);
               c.Field("detailMinHeight", &Terrain::detailMinHeight))

float Terrain::SampleHeight(Vec3 worldPosition) const {
  // Heights are looked up by fraction of the terrain's size: with the origin at x = -500 and a
  // size of 1000, world x = 0 gives 0.5. A zero size gives 0 instead of a division by zero.
  // terrainData must be set.
  Vec3 origin = transform()->position();
  const TerrainData& d = *terrainData;
  float nx = d.size.x > 0 ? (worldPosition.x - origin.x) / d.size.x : 0;
  float nz = d.size.z > 0 ? (worldPosition.z - origin.z) / d.size.z : 0;
  return d.GetInterpolatedHeight(nx, nz);
}

Terrain* Terrain::activeTerrain() { return Enabled().empty() ? nullptr : Enabled().back(); }
const std::vector<Terrain*>& Terrain::All() { return Enabled(); }

void Terrain::Update() {
  if (!terrainData) return;
  if (shapesData_ != terrainData.get() || shapesVersion_ != terrainData->treesVersion) RefreshTreeShapes();
}

void Terrain::RefreshTreeShapes() {
  // Stamped before building, so a template that fails is not tried again every frame.
  shapesData_ = terrainData.get();
  shapesVersion_ = terrainData ? terrainData->treesVersion : 0;
  treeShapes_.clear();
  if (!terrainData) return;
  Engine& engine = Engine::Get();
  for (const TreePrototype& p : terrainData->treePrototypes) {
    TreeShape shape;
    if (!p.prefab.empty()) {
      // Built once to read its looks, switched off at once and let go.
      if (GameObject* g = engine.resources().Instantiate(p.prefab, transform())) {
        g->SetActive(false);
        auto* filter = g->GetComponentInChildren<MeshFilter>(true);
        auto* renderer = g->GetComponentInChildren<MeshRenderer>(true);
        if (filter) shape.mesh = filter->sharedMesh;
        if (renderer && renderer->sharedMaterial()) shape.color = renderer->sharedMaterial()->color();
        if (!shape.mesh) Log::Error("Terrain: 树木模板没有网格 (tree template " + p.prefab + " has no mesh)");
        engine.Destroy(g);
      }
    }
    // Pushed even when the template failed, so that shape i belongs to prototype i.
    treeShapes_.push_back(std::move(shape));
  }
}

void Terrain::OnEnable() {
  auto& list = Enabled();
  // Removing first avoids duplicates and moves a terrain enabled again to the end, making it the
  // active one.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  list.push_back(this);
}

// Takes the terrain off the list so no dangling pointer stays there; harmless if it was already
// removed.
Terrain::~Terrain() { OnDisable(); }

void Terrain::OnDisable() {
  auto& list = Enabled();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

}  // namespace racer
