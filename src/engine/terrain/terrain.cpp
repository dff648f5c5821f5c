#include "terrain.h"

#include <algorithm>
#include <vector>

namespace racer {

namespace {
std::vector<Terrain*>& Enabled() {
  static std::vector<Terrain*> terrains;
  return terrains;
}
}  // namespace

RACER_REGISTER(Terrain, c.Field("treeDistance", &Terrain::treeDistance);
               c.Field("detailObjectDistance", &Terrain::detailObjectDistance);
               c.Field("drawTreesAndFoliage", &Terrain::drawTreesAndFoliage))

float Terrain::SampleHeight(Vec3 worldPosition) const {
  Vec3 origin = transform()->position();
  const TerrainData& d = *terrainData;
  float nx = d.size.x > 0 ? (worldPosition.x - origin.x) / d.size.x : 0;
  float nz = d.size.z > 0 ? (worldPosition.z - origin.z) / d.size.z : 0;
  return d.GetInterpolatedHeight(nx, nz);
}

Terrain* Terrain::activeTerrain() { return Enabled().empty() ? nullptr : Enabled().back(); }

void Terrain::OnEnable() {
  auto& list = Enabled();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  list.push_back(this);
}

Terrain::~Terrain() { OnDisable(); }

void Terrain::OnDisable() {
  auto& list = Enabled();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

}  // namespace racer
