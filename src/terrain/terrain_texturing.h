// Paints the active terrain's surface layers from a list of TTexture: each
// cell's weights follow its height or slope, later layers covering earlier
// ones; the layers' tints and bump maps go to the shaders as globals
// ("_Color0", "_Bump0", ...).
#pragma once
#include <vector>

#include "terrain/ttexture.h"

namespace racer {

class TerrainData;

class TerrainTexturing {
 public:
  static void GenerateTexture(const std::vector<TTexture>& textures);
  // The same on a given terrain's data.
  static void GenerateTexture(TerrainData& data, const std::vector<TTexture>& textures);
};

}  // namespace racer
