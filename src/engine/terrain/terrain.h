// A terrain in the scene: its object's position is the corner of sample
// (0, 0); the shared TerrainData holds the shape and what grows on it.
// The last enabled terrain is the active one (Terrain::activeTerrain()).
#pragma once
#include <memory>

#include "engine/gameobject.h"
#include "engine/object.h"
#include "engine/terrain/terrain_data.h"

namespace racer {

class Terrain : public Component {
  RACER_CLASS(Terrain, Component)
  std::shared_ptr<TerrainData> terrainData = std::make_shared<TerrainData>();
  // Trees and grass are drawn up to these distances (metres).
  float treeDistance = 400;
  float detailObjectDistance = 80;
  bool drawTreesAndFoliage = true;

  // The terrain's height under a world position (y ignored), in metres
  // above the terrain object's own height.
  float SampleHeight(Vec3 worldPosition) const;
  // The enabled terrain made last, or null.
  static Terrain* activeTerrain();

  ~Terrain() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace racer
