// How much of a terrain is drawn at each quality level: the distance of
// full-detail ground, how far and how many trees, how far and how thick the
// grass. Drawing reads it for the current level every frame.
#pragma once

namespace racer {

struct TerrainDetail {
  float lodDistance = 120;        // metres of full-resolution ground; each doubling halves the mesh
  float treeDistanceScale = 1;    // times Terrain::treeDistance
  float treeDensity = 1;          // share of the tree instances drawn
  float grassDistanceScale = 1;   // times Terrain::detailObjectDistance
  float grassPerDensity = 0.3f;   // tufts per unit of a detail cell's density
  bool layerTextures = true;      // false: the ground shows its layers' tints only
};

// The level's detail (clamped to the six levels).
TerrainDetail TerrainDetailFor(int qualityLevel);
// For QualitySettings' current level.
TerrainDetail CurrentTerrainDetail();

}  // namespace racer
