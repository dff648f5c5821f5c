// One surface layer of a generated terrain: its pictures, tint, tiling and
// how its weight follows the ground (by height or by slope, through a curve).
#pragma once
#include <vector>

#include "engine/math.h"
#include "engine/resources.h"

namespace racer {

// A curve of keys (time, value), linear between keys, holding the end
// values outside them; no keys reads 0.
struct TerrainCurve {
  struct Key {
    float time = 0;
    float value = 0;
  };
  std::vector<Key> keys;  // sorted by time
  float Evaluate(float t) const;
  static TerrainCurve Constant(float v) { return {{{0, v}, {1, v}}}; }
};

struct TTexture {
  TexturePtr texture;
  Color color = Color::White();  // published as "_Color" + layer
  bool enableGrass = false;      // carried along; the generators do not read it
  TexturePtr bumpmap;
  bool useBump = false;          // publish bumpmap as "_Bump" + layer
  Vec2 tilesize{15, 15};
  int index = 0;                 // 0: weight by height, 1: by slope, other: never painted
  TerrainCurve heightCurve;      // weight over height / terrain height (0..1)
  TerrainCurve angleCurve;       // weight over slope / 90 degrees
};

}  // namespace racer
