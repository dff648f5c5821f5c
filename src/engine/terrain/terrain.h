// A terrain in the scene: its object's position is the corner of sample
// (0, 0); the shared TerrainData holds the shape and what grows on it.
// The last enabled terrain is the active one (Terrain::activeTerrain()).
#pragma once
#include <memory>
#include <vector>

#include "engine/gameobject.h"
#include "engine/object.h"
#include "engine/render/mesh.h"
#include "engine/terrain/terrain_data.h"

namespace racer {

class Terrain : public Component {
  RACER_CLASS(Terrain, Component)
  std::shared_ptr<TerrainData> terrainData = std::make_shared<TerrainData>();
  // Trees and grass are drawn up to these distances (metres).
  float treeDistance = 400;
  float detailObjectDistance = 80;
  bool drawTreesAndFoliage = true;
  // No grass is drawn where the ground is lower than this (metres above
  // the terrain's base): a world with water sets its water level here.
  float detailMinHeight = -1e30f;

  // The terrain's height under a world position (y ignored), in metres
  // above the terrain object's own height.
  float SampleHeight(Vec3 worldPosition) const;
  // The enabled terrain made last, or null.
  static Terrain* activeTerrain();
  // Every enabled terrain, oldest first.
  static const std::vector<Terrain*>& All();

  // What each tree prototype looks like: the mesh and colour of the first
  // renderer of its template, taken once after each change of the
  // prototypes (in Update). A prototype without a template or a mesh has a
  // null mesh and is not drawn.
  struct TreeShape {
    MeshPtr mesh;
    Color color = Color::White();
  };
  const std::vector<TreeShape>& treeShapes() const { return treeShapes_; }
  void RefreshTreeShapes();

  ~Terrain() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  std::vector<TreeShape> treeShapes_;
  uint32_t shapesVersion_ = 0;
  const void* shapesData_ = nullptr;
};

}  // namespace racer
