// Flat places on a generated terrain for things that must stand level (the
// island's fuel pads): found from the heights alone, so one seed always
// gives the same places; the ground under them levelled, and the trees and
// grass cleared off them.
//
// Positions are metres from the terrain's corner of sample (0, 0), x along
// +x and y along +z.
#pragma once
#include <vector>

#include "engine/math.h"

namespace racer {

class TerrainData;

struct FlatSiteRules {
  float waterHeight = 0;   // metres above the terrain's base
  float minAboveWater = 4; // dry land, clear of the beach
  float radius = 11;       // the flat disc a site needs
  float spacing = 350;     // between two sites
  float edgeMargin = 60;   // from the terrain's edges
  float step = 8;          // metres between the candidates tried
};

// Up to `count` sites, flattest first, each at least `spacing` from the
// others; fewer (none on a terrain without dry land) when no more fit.
std::vector<Vec2> FindFlatSites(const TerrainData& data, int count, const FlatSiteRules& rules);

// Sets the heights within `radius` of `at` to their mean and blends them
// back to the old ground over the next `blend` metres. Returns that level
// in metres above the terrain's base.
float LevelGround(TerrainData& data, Vec2 at, float radius, float blend);

// Removes the trees within `radius` of `at` and the grass within it.
void ClearFoliage(TerrainData& data, Vec2 at, float radius);

}  // namespace racer
