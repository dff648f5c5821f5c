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
// The trees' trunks (TreeColliders) are on their own layer.
inline constexpr int kTreeTrunkLayer = 9;

struct TerrainWorld {
  DriveWorld drive;
  Terrain* terrain = nullptr;
  TerrainGeneration* generator = nullptr;
  GameObject* water = nullptr;
};

// Builds the world and starts its heightmap.
TerrainWorld BuildTerrainWorld(Engine& engine);

// A fuel pad's place: metres from the terrain's corner (x, z) and the
// level of the ground levelled under it, above the terrain's base.
struct PadSite {
  Vec2 at;
  float level = 0;
};
inline constexpr int kIslandPads = 2;
// For the heights now in the terrain: levels the ground at the pads'
// places (the flattest dry land), paints the layers, plants trees and grass
// and clears them off the pads. Returns the pads' places.
std::vector<PadSite> DressTerrain(Terrain& terrain, float waterHeight);
// The pads on the dressed terrain under `parent` ("Pads/FuelPad", tagged
// "FuelFull" as the drive's are); their world (x, z) for the mini-maps.
std::vector<Vec2> PlaceFuelPads(Engine& engine, const Terrain& terrain, Transform* parent,
                                const std::vector<PadSite>& sites);

}  // namespace racer
