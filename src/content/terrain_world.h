// The terrain drive's world: an island of about 1.2 km generated from a
// text seed on the heightmap builder's worker, in a sea whose plane sets the
// water level, painted by height and slope (sand, meadow, rock, snow),
// with trees and grass. The heights arrive a few frames after the scene
// starts; DressTerrain paints and plants once they have.
#pragma once
#include "content/drive_world.h"

namespace racer {

class Terrain;
class TerrainGeneration;

inline constexpr const char* kTerrainSeed = "Racer island";

struct TerrainWorld {
  DriveWorld drive;
  Terrain* terrain = nullptr;
  TerrainGeneration* generator = nullptr;
  GameObject* water = nullptr;
};

// Builds the world and starts its heightmap.
TerrainWorld BuildTerrainWorld(Engine& engine);
// Layers, trees and grass for the heights now in the terrain.
void DressTerrain(Terrain& terrain, float waterHeight);

}  // namespace racer
