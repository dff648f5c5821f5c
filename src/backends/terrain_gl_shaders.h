// GLSL of the terrain's drawing (backends/terrain_gl.h), bodies after the
// version line and the 3-D pass's prelude: the ground with its splat, the
// instanced trees and the grass tufts.
#pragma once
#include <string>

namespace racer {

inline constexpr int kTerrainMaxLayers = 8;  // two weight textures of four channels

extern const char* const kGroundVertex;
// The splat of kTerrainMaxLayers layers.
std::string TerrainGroundFragment();
extern const char* const kTreeVertex;
extern const char* const kTreeFragment;
extern const char* const kGrassVertex;
extern const char* const kGrassFragment;
// Distance from the camera as the depth replacement shader writes it.
extern const char* const kTerrainDepthFragment;

}  // namespace racer
