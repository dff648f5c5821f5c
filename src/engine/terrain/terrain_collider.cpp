#include "terrain_collider.h"

#include <vector>

#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/terrain/terrain.h"

namespace racer {

RACER_REGISTER(TerrainCollider, c.Field("friction", &TerrainCollider::friction))

void TerrainCollider::Awake() {
  field_ = GetComponent<HeightFieldCollider>();
  if (!field_) field_ = gameObject()->AddComponent<HeightFieldCollider>();
  Sync();
}

void TerrainCollider::Sync() {
  if (!field_) return;
  field_->friction = friction;
  Terrain* terrain = GetComponent<Terrain>();
  if (!terrain || !terrain->terrainData) {
    if (syncedData_ != this) Log::Error("TerrainCollider: 对象上没有地形 (no Terrain on " + gameObject()->name + ")");
    syncedData_ = this;  // said once
    return;
  }
  const TerrainData& d = *terrain->terrainData;
  // size is a plain field: a change of it counts as a change of the heights.
  if (syncedData_ == &d && syncedVersion_ == d.heightsVersion && syncedSize_ == d.size) return;
  syncedData_ = &d;
  syncedSize_ = d.size;
  syncedVersion_ = d.heightsVersion;
  // The field takes metres; the terrain keeps 0..1 of its height.
  int n = d.heightmapResolution();
  std::vector<float> metres(d.heights());
  for (float& h : metres) h *= d.size.y;
  field_->SetHeights(n, n, std::move(metres), {d.size.x, d.size.z});
}

}  // namespace racer
