/*
 * Paints a top-down colour map of a terrain and finds the box round its dry land. Each pixel is
 * mapped to a fraction of the terrain, coloured by height against the water level and by
 * steepness, then shaded by the local slope. The land search walks the raw height samples instead
 * and answers in metres.
 */
#include "terrain/land_picture.h"

#include <algorithm>
#include <cmath>

#include "engine/terrain/terrain_data.h"

namespace racer {

namespace {

Color Mix(Color a, Color b, float t) {
  // Clamped here, so callers can pass a raw ratio that runs below 0 or above 1.
  t = Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

}  // namespace

TexturePtr DrawLandPicture(const TerrainData& data, float waterHeight, int size, float margin) {
  size = std::clamp(size, 2, 1024);
  auto tex = std::make_shared<Texture>();
  tex->name = "LandPicture";
  tex->width = tex->height = size;
  tex->rgba.resize(static_cast<size_t>(size) * size * 4);
  const Color deep = Color::Hex(0x17456E), shallow = Color::Hex(0x3A8CC4), sand = Color::Hex(0xE3D29A),
              meadow = Color::Hex(0x5E9E45), forest = Color::Hex(0x3F7A33), rock = Color::Hex(0x8C8A84),
              snow = Color::Hex(0xF4F6F8);
  margin = std::max(0.0f, margin);
  const float spanX = data.size.x + 2 * margin, spanZ = data.size.z + 2 * margin;
  const float px = spanX / size;
  for (int j = 0; j < size; ++j)
    for (int i = 0; i < size; ++i) {
      // Uses the pixel's centre; the margin pushes outer pixels outside 0..1. With a 1000 m
      // terrain, margin 100 and size 12, pixel 0 is at -50 m, or -0.05.
      const float nx = ((i + 0.5f) / size * spanX - margin) / data.size.x;
      const float nz = ((j + 0.5f) / size * spanZ - margin) / data.size.z;
      const bool beyond = nx < 0 || nx > 1 || nz < 0 || nz > 1;
      const float h = data.GetInterpolatedHeight(nx, nz);
      Color c;
      if (beyond) {
        c = deep;  // the open sea round the terrain
      } else if (h < waterHeight) {
        // Water reaches its darkest colour at 12 m of depth.
        c = Mix(shallow, deep, (waterHeight - h) / 12);
      } else {
        const float above = h - waterHeight;
        // From 2.5 to 10 m the ratio is negative and gives pure meadow; at 30 m it is an even mix,
        // and from 50 m all forest.
        c = above < 2.5f ? sand : Mix(meadow, forest, (above - 10) / 40);
        // The order matters: rock replaces sand and greenery, and snow then replaces rock.
        if (data.GetSteepness(nx, nz) > 27) c = rock;
        if (above > 95) c = snow;
        // Light from the north-west: slopes facing it are lighter.
        const float e = px / data.size.x;
        // Height differences are taken one pixel to either side, held at the terrain's edge.
        const float dx = data.GetInterpolatedHeight(std::min(1.0f, nx + e), nz) -
                         data.GetInterpolatedHeight(std::max(0.0f, nx - e), nz);
        const float dz = data.GetInterpolatedHeight(nx, std::min(1.0f, nz + e)) -
                         data.GetInterpolatedHeight(nx, std::max(0.0f, nz - e));
        // Ground rising 0.5 m per metre along x and level along z gets 1 + 0.5 * 0.35 = 1.175.
        const float shade = std::clamp(1 + (dx - dz) / (2 * px) * 0.35f, 0.7f, 1.25f);
        // Shade can exceed 1, so channels are capped; a value above 255 would wrap in the byte.
        c = {std::min(1.0f, c.r * shade), std::min(1.0f, c.g * shade), std::min(1.0f, c.b * shade), 1};
      }
      uint8_t* p = &tex->rgba[(static_cast<size_t>(j) * size + i) * 4];
      p[0] = static_cast<uint8_t>(std::lround(c.r * 255));
      p[1] = static_cast<uint8_t>(std::lround(c.g * 255));
      p[2] = static_cast<uint8_t>(std::lround(c.b * 255));
      p[3] = 255;
    }
  return tex;
}

LandBounds FindLand(const TerrainData& data, float waterHeight) {
  LandBounds b;
  const int n = data.heightmapResolution();
  const Vec3 cell = data.heightmapScale();
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // A sample exactly at the water level does not count as land.
      if (data.GetHeight(x, y) <= waterHeight) continue;
      const Vec2 p{x * cell.x, y * cell.z};
      // The first land sample sets both corners, so the box never includes a starting value that
      // isn't land.
      if (!b.any) b.min = b.max = p;
      b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
      b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
      b.any = true;
    }
  return b;
}

}  // namespace racer
