// A map picture of a terrain seen from above: sea (darker with depth), beach,
// meadow, rock and snow, lit from the north-west so hills read. Drawn once
// from the heights, for the drive's mini-maps.
#pragma once
#include "engine/resources.h"

namespace racer {

class TerrainData;

// `size` x `size` pixels over the whole terrain and `margin` metres of sea
// round it; pixel row 0 is the low z edge (a texture's first row is its
// bottom, and the maps show +z up). `waterHeight` in metres above the
// terrain's base.
TexturePtr DrawLandPicture(const TerrainData& data, float waterHeight, int size, float margin = 0);

// The box round every height sample above the water, in metres from the
// terrain's corner (x, z); `any` false when all of it is under water.
struct LandBounds {
  Vec2 min{}, max{};
  bool any = false;
};
LandBounds FindLand(const TerrainData& data, float waterHeight);

}  // namespace racer
