#include "terrain_texturing.h"

#include <algorithm>
#include <string>

#include "engine/log.h"
#include "engine/render.h"
#include "engine/terrain/terrain.h"

namespace racer {

float TerrainCurve::Evaluate(float t) const {
  if (keys.empty()) return 0;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  auto hi = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
  auto lo = hi - 1;
  float span = hi->time - lo->time;
  return span > 0 ? Lerp(lo->value, hi->value, (t - lo->time) / span) : hi->value;
}

namespace {
// A normal map that bends nothing, for layers without a bump map of their own.
TexturePtr FlatBump(int size) {
  auto t = std::make_shared<Texture>();
  t->name = "TerrainFlatBump";
  t->width = t->height = size;
  t->rgba.resize(static_cast<size_t>(size) * size * 4);
  for (size_t i = 0; i < t->rgba.size(); i += 4) {
    t->rgba[i] = 128;
    t->rgba[i + 1] = 128;
    t->rgba[i + 2] = 255;
    t->rgba[i + 3] = 255;
  }
  return t;
}
}  // namespace

void TerrainTexturing::GenerateTexture(const std::vector<TTexture>& textures) {
  Terrain* t = Terrain::activeTerrain();
  if (!t) {
    Log::Error("TerrainTexturing.GenerateTexture: 没有活动地形 (no active terrain)");
    return;
  }
  GenerateTexture(*t->terrainData, textures);
}

void TerrainTexturing::GenerateTexture(TerrainData& data, const std::vector<TTexture>& textures) {
  // 1. One surface layer per entry, in list order.
  data.terrainLayers.clear();
  for (const TTexture& tex : textures) data.terrainLayers.push_back({tex.texture, tex.tilesize});

  // 2. The weight grid.
  int R = data.alphamapResolution();
  int L = static_cast<int>(textures.size());
  int H = data.heightmapResolution();
  float T = data.size.y;
  std::vector<float> weights(static_cast<size_t>(R) * R * L, 0.0f);

  // 3. Each cell: later layers cover earlier ones by their own weight.
  for (int x = 0; x < R; ++x) {
    for (int y = 0; y < R; ++y) {
      float h = data.GetHeight(x, y);
      float s = data.GetSteepness(static_cast<float>(x) / H, static_cast<float>(y) / H);
      float* cell = &weights[(static_cast<size_t>(y) * R + x) * L];
      for (int i = 0; i < L; ++i) {
        const TTexture& tex = textures[i];
        float w;
        if (tex.index == 0) {
          w = tex.heightCurve.Evaluate(T != 0 ? h / T : 0);
        } else if (tex.index == 1) {
          w = tex.angleCurve.Evaluate(s / 90);
        } else {
          continue;
        }
        // A curve drawn outside 0..1 would push earlier weights below zero
        // or above one: it is read as its nearest bound.
        w = std::clamp(w, 0.0f, 1.0f);
        cell[i] = w;
        for (int j = 0; j < i; ++j) cell[j] *= 1 - w;
        if (cell[i] > 1) cell[i] = 1;
      }
    }
  }

  // 4. Tints and bump maps for the terrain shaders.
  TexturePtr blank;
  for (int i = 0; i < L; ++i) {
    const TTexture& tex = textures[i];
    Shader::SetGlobalColor("_Color" + std::to_string(i), tex.color);
    if (tex.useBump && tex.bumpmap) {
      Shader::SetGlobalTexture("_Bump" + std::to_string(i), tex.bumpmap);
    } else {
      if (!blank) blank = FlatBump(R);
      Shader::SetGlobalTexture("_Bump" + std::to_string(i), blank);
    }
  }

  // 5. Into the terrain, from (0, 0).
  if (L < data.alphamapLayers()) {
    Log::Error("TerrainTexturing.GenerateTexture: 纹理列表比地形层少 (fewer textures than layers)");
    return;
  }
  data.SetAlphamaps(0, 0, R, R, L, weights);
}

}  // namespace racer
