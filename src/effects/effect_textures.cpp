/*
 * Paints the effects' textures pixel by pixel on the CPU. Each public function gets a zeroed
 * buffer from Blank, works out a colour in floats and stores it through Put, which clamps and
 * rounds. Clouds and ripples are sums of TilingNoise layers of different fineness. The random
 * generators have fixed seeds, so the order in which numbers are drawn is part of the picture.
 */
#include "effects/effect_textures.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/math.h"

namespace racer {

namespace {

// Zero fill means a pixel nobody writes is transparent black, which the bird sheet relies on. The
// cast comes first so that the product is computed in size_t, not int.
TexturePtr Blank(const char* name, int w, int h) {
  auto t = std::make_shared<Texture>();
  t->name = name;
  t->width = w;
  t->height = h;
  t->rgba.assign(static_cast<size_t>(w) * h * 4, 0);
  return t;
}

// The caller must keep x and y inside the texture. Colours may run outside 0..1, as they are
// clamped here; 0.5 is stored as 128.
void Put(Texture& t, int x, int y, float r, float g, float b, float a) {
  uint8_t* p = &t.rgba[(static_cast<size_t>(y) * t.width + x) * 4];
  p[0] = static_cast<uint8_t>(std::clamp(r, 0.0f, 1.0f) * 255 + 0.5f);
  p[1] = static_cast<uint8_t>(std::clamp(g, 0.0f, 1.0f) * 255 + 0.5f);
  p[2] = static_cast<uint8_t>(std::clamp(b, 0.0f, 1.0f) * 255 + 0.5f);
  p[3] = static_cast<uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255 + 0.5f);
}

// Smooth value noise on a lattice of `cells` per side that wraps, so the
// picture tiles.
struct TilingNoise {
  int cells;
  std::vector<float> v;
  // Draws one value per lattice point, row by row.
  TilingNoise(int c, uint32_t seed) : cells(c), v(static_cast<size_t>(c) * c) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(0, 1);
    for (float& x : v) x = u(rng);
  }
  // Blends the four lattice points around the position. With 4 cells, x = 0.9 gives fx = 3.6, so
  // x0 = 3 and tx = 0.6, smoothed to 0.648; the right neighbour, column 4, wraps to column 0.
  float At(float x, float y) const {  // x, y in [0, 1)
    float fx = x * cells, fy = y * cells;
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    // The smoothed weight has zero slope at both ends, which avoids visible creases along the
    // lattice lines.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    // The double modulo also wraps negative indexes: -1 with 4 cells becomes 3.
    auto g = [&](int i, int j) { return v[static_cast<size_t>(((j % cells) + cells) % cells) * cells + ((i % cells) + cells) % cells]; };
    float a = g(x0, y0) + (g(x0 + 1, y0) - g(x0, y0)) * tx;
    float b = g(x0, y0 + 1) + (g(x0 + 1, y0 + 1) - g(x0, y0 + 1)) * tx;
    return a + (b - a) * ty;
  }
};

}  // namespace

// The mean of 0.5 matches the value the film shader subtracts, so grain leaves the average
// brightness about where it was.
TexturePtr GrainTexture(int size) {
  TexturePtr t = Blank("Effects/Grain", size, size);
  std::mt19937 rng(1907);
  std::normal_distribution<float> n(0.5f, 0.18f);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float g = n(rng);
      Put(*t, x, y, g, g, g, 1);
    }
  t->filterLinear = false;
  return t;
}

TexturePtr VignetteTexture(int size) {
  TexturePtr t = Blank("Effects/Vignette", size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
      // Dividing by the square root of 2 makes the corners 1. Brightness stays full up to 0.35, is
      // about 0.62 at the middle of an edge (0.707) and falls to 0 at the corner.
      float r = std::sqrt(dx * dx + dy * dy) / std::sqrt(2.0f);
      float v = 1 - std::pow(std::clamp((r - 0.35f) / 0.65f, 0.0f, 1.0f), 1.6f);
      Put(*t, x, y, v, v, v, 1);
    }
  return t;
}

TexturePtr BirdSheetTexture(int f) {
  const int frames = 6;
  TexturePtr t = Blank("Effects/Birds", f * frames, f);
  // Wing tip height per frame: up, level, down, further down, level, up.
  const float tips[frames] = {0.75f, 0.35f, -0.1f, -0.35f, 0.0f, 0.45f};
  for (int k = 0; k < frames; ++k)
    for (int y = 0; y < f; ++y)
      for (int x = 0; x < f; ++x) {
        float u = (x + 0.5f) / f * 2 - 1, v = (y + 0.5f) / f * 2 - 1;  // -1..1, v up
        // Body: a short ellipse; wings: a bent band from the body to the tip.
        float body = (u * u) / 0.012f + (v * v) / 0.12f;
        float span = std::fabs(u);
        // The wing bends with the square of the span: in frame 0, halfway out, the height is 0.75
        // * 0.25 * 0.9 + 0.04, about 0.21.
        float wingY = tips[k] * span * span * 0.9f + 0.08f * (1 - span);
        float thick = 0.12f * (1 - span) + 0.03f;
        bool wing = span < 0.95f && std::fabs(v - wingY) < thick;
        bool head = u * u + (v - 0.36f) * (v - 0.36f) < 0.012f;
        if (body < 1 || wing || head) Put(*t, k * f + x, y, 0.12f, 0.12f, 0.14f, 1);
      }
  return t;
}

TexturePtr CloudTexture(int size) {
  TexturePtr t = Blank("Effects/Clouds", size, size);
  TilingNoise a(4, 11), b(8, 12), c(16, 13);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float u = static_cast<float>(x) / size, v = static_cast<float>(y) / size;
      float n = a.At(u, v) * 0.55f + b.At(u, v) * 0.3f + c.At(u, v) * 0.15f;
      // The layer weights add up to 1, so n stays within 0..1. Below 0.5 the sky is clear; n = 0.6
      // gives 0.32, and from 0.8125 the cloud is at its densest.
      float alpha = std::clamp((n - 0.5f) * 3.2f, 0.0f, 1.0f);
      float shade = 0.86f + 0.14f * alpha;
      Put(*t, x, y, shade, shade, std::min(1.0f, shade + 0.03f), alpha * 0.85f);
    }
  return t;
}

TexturePtr RippleTexture(int size) {
  TexturePtr t = Blank("Effects/Ripples", size, size);
  TilingNoise a(4, 21), b(8, 22);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float u = static_cast<float>(x) / size, v = static_cast<float>(y) / size;
      float n = a.At(u, v) * 0.6f + b.At(u, v) * 0.4f;
      // Bright crests where the noise crosses its middle: lines of light on the water.
      float crest = 1 - std::clamp(std::fabs(n - 0.5f) * 9, 0.0f, 1.0f);
      // On a crest this reaches 1.17 and Put cuts it to 1, which widens the bright line; away from
      // crests it rests at 0.82.
      float s = 0.82f + 0.35f * crest;
      Put(*t, x, y, s, s, s, 1);
    }
  return t;
}

TexturePtr ButtonTexture(unsigned rgb, int size) {
  TexturePtr t = Blank("Effects/Button", size, size);
  const float r = ((rgb >> 16) & 255) / 255.0f, g = ((rgb >> 8) & 255) / 255.0f, b = (rgb & 255) / 255.0f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      int edge = std::min(std::min(x, y), std::min(size - 1 - x, size - 1 - y));
      // The outer three pixels form the rim; inside, the colour fades with y from full to about
      // three quarters.
      float k = edge < 3 ? 1.35f : 1.0f - 0.25f * static_cast<float>(y) / size;
      Put(*t, x, y, r * k, g * k, b * k, 1);
    }
  return t;
}

}  // namespace racer
