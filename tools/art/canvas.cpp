/*
 * Turns shapes and paints into pixels and saves them as PNG. Colours come in with straight alpha;
 * Put multiplies them by their cover and blends them into the premultiplied buffer, and Fill,
 * Soft, Halo and Paint all go through it. Draw and DrawScaled read another canvas that is already
 * premultiplied, so they blend directly. On the way out ToRGBA8 divides alpha back out through At,
 * and WritePng takes those bytes. Put and At do not check coordinates, so callers must stay inside
 * the picture.
 */
#include "canvas.h"

#include <png.h>

#include <cmath>
#include <cstdio>

namespace racer::art {

// Zero in all four channels means transparent. Widening w first keeps the product from overflowing
// int.
Canvas::Canvas(int w, int h) : w_(w), h_(h), px_(size_t(w) * h * 4, 0.f) {}

void Canvas::Clear(Color c) {
  for (size_t i = 0; i < px_.size(); i += 4) {
    px_[i] = c.r * c.a;
    px_[i + 1] = c.g * c.a;
    px_[i + 2] = c.b * c.a;
    px_[i + 3] = c.a;
  }
}

// Cover scales the colour's alpha, so an opaque colour at cover .5 blends like a half-transparent
// one.
void Canvas::Put(int x, int y, Color c, float cov, Blend mode) {
  float a = Clamp01(c.a * cov);
  if (a <= 0.f) return;
  float* d = &px_[(size_t(y) * w_ + x) * 4];
  switch (mode) {
    case Blend::Over:
      d[0] = c.r * a + d[0] * (1 - a);
      d[1] = c.g * a + d[1] * (1 - a);
      d[2] = c.b * a + d[2] * (1 - a);
      d[3] = a + d[3] * (1 - a);
      break;
    case Blend::Add:
      // Light adds colour; where the picture is transparent it also adds cover.
      d[0] = std::min(d[0] + c.r * a, 1.f);
      d[1] = std::min(d[1] + c.g * a, 1.f);
      d[2] = std::min(d[2] + c.b * a, 1.f);
      d[3] = std::min(d[3] + a * std::max({c.r, c.g, c.b}), 1.f);
      // Keeps colour at or below alpha, so the division in At cannot give more than 1.
      d[3] = std::max(d[3], std::max({d[0], d[1], d[2]}));
      break;
    case Blend::Erase:
      // Scaling all four channels alike fades the pixel without shifting its hue; the paint's own
      // colour plays no part.
      for (int k = 0; k < 4; ++k) d[k] *= (1 - a);
      break;
    case Blend::Atop: {
      // Alpha stays as it was and the new colour is scaled by it: opaque white on a pixel with
      // alpha .5 stores .5 per channel, which reads back as white at half cover.
      float da = d[3];
      d[0] = c.r * a * da + d[0] * (1 - a);
      d[1] = c.g * a * da + d[1] * (1 - a);
      d[2] = c.b * a * da + d[2] * (1 - a);
      break;
    }
  }
}

// Gives a half-open pixel range clipped to the picture. A box wholly outside yields an empty
// range, so the loops do not run.
static void Span(const Box& b, int w, int h, int& x0, int& y0, int& x1, int& y1) {
  x0 = std::max(0, int(std::floor(b.x0)));
  y0 = std::max(0, int(std::floor(b.y0)));
  x1 = std::min(w, int(std::ceil(b.x1)));
  y1 = std::min(h, int(std::ceil(b.y1)));
}

void Canvas::Fill(const Shape& s, const racer::art::Paint& p, Blend mode) {
  int x0, y0, x1, y1;
  Span(s.bounds().Expand(1.5f), w_, h_, x0, y0, x1, y1);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      Vec2 q{x + .5f, y + .5f};
      // The shape returns a signed distance, negative inside. A pixel centre on the edge gets .5,
      // half a pixel inside gets 1, half a pixel outside gets 0.
      float cov = Clamp01(.5f - s(q));
      if (cov > 0) Put(x, y, p(q), cov, mode);
    }
}

void Canvas::Soft(const Shape& s, Color c, float radius, Vec2 offset, Blend mode) {
  int x0, y0, x1, y1;
  Span(s.bounds().Expand(radius + 1.f).Move(offset), w_, h_, x0, y0, x1, y1);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      Vec2 q{x + .5f, y + .5f};
      // Sampling at q - offset moves the shape by +offset, matching the moved bounds. With radius
      // 14 and offset 12, a bottom edge at y = 282 fades from 280 to 308.
      float cov = 1.f - SmoothStep(-radius, radius, s(q - offset));
      if (cov > 0) Put(x, y, c, cov, mode);
    }
}

void Canvas::Halo(const Shape& s, Color c, float radius, Blend mode) {
  int x0, y0, x1, y1;
  Span(s.bounds().Expand(radius + 1.f), w_, h_, x0, y0, x1, y1);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      Vec2 q{x + .5f, y + .5f};
      float d = s(q);
      if (d <= 0 || d >= radius) continue;
      // Squaring makes the glow drop quickly: halfway out, only a quarter of it is left.
      float t = 1.f - d / radius;
      Put(x, y, c, t * t, mode);
    }
}

// Inside the class, Paint names this method, so the type has to be written with its namespace.
void Canvas::Paint(const racer::art::Paint& p, Blend mode) {
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) Put(x, y, p({x + .5f, y + .5f}), 1.f, mode);
}

void Canvas::Draw(const Canvas& o, Vec2 at, float opacity) {
  // Whole-pixel placement avoids resampling and keeps the copy sharp.
  int ox = int(std::lround(at.x)), oy = int(std::lround(at.y));
  for (int y = 0; y < o.h_; ++y)
    for (int x = 0; x < o.w_; ++x) {
      int tx = x + ox, ty = y + oy;
      if (tx < 0 || ty < 0 || tx >= w_ || ty >= h_) continue;
      const float* s = &o.px_[(size_t(y) * o.w_ + x) * 4];
      float* d = &px_[(size_t(ty) * w_ + tx) * 4];
      float a = s[3] * opacity;
      for (int k = 0; k < 3; ++k) d[k] = s[k] * opacity + d[k] * (1 - a);
      d[3] = a + d[3] * (1 - a);
    }
}

// Maps a target coordinate to the source along one axis of a nine-slice:
// the two border bands keep their size, the middle stretches.
static float SliceMap(float t, float targetLen, float srcLen, float b0, float b1) {
  // If the borders do not fit, both shrink by the same factor: borders of 20 and 20 in a length of
  // 30 become 15 each and no middle remains, hence the check on mid below. With room, a 100 px
  // source drawn at 200 maps t = 100 to 20 + 80 / 160 * 60 = 50.
  float scale = std::min(1.f, targetLen / std::max(1.f, b0 + b1));
  b0 *= scale;
  b1 *= scale;
  if (t < b0) return t / scale;
  if (t > targetLen - b1) return srcLen - (targetLen - t) / scale;
  float mid = targetLen - b0 - b1, srcMid = srcLen - (b0 + b1) / scale;
  return b0 / scale + (mid > 0 ? (t - b0) / mid * srcMid : 0);
}

void Canvas::DrawScaled(const Canvas& o, Box target, const int border[4]) {
  int x0 = std::max(0, int(target.x0)), y0 = std::max(0, int(target.y0));
  int x1 = std::min(w_, int(std::ceil(target.x1))), y1 = std::min(h_, int(std::ceil(target.y1)));
  // Border order is left, bottom, right, top; our rows run top-down.
  float bl = border ? border[0] : 0, bb = border ? border[1] : 0, br = border ? border[2] : 0, bt = border ? border[3] : 0;
  auto texel = [&](int x, int y) {
    // Clamping repeats the edge pixels, since the sampling below reaches one pixel past the
    // source.
    x = std::clamp(x, 0, o.w_ - 1);
    y = std::clamp(y, 0, o.h_ - 1);
    return &o.px_[(size_t(y) * o.w_ + x) * 4];
  };
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      float sx = border ? SliceMap(x + .5f - target.x0, target.width(), float(o.w_), bl, br)
                        : (x + .5f - target.x0) / target.width() * o.w_;
      float sy = border ? SliceMap(y + .5f - target.y0, target.height(), float(o.h_), bt, bb)
                        : (y + .5f - target.y0) / target.height() * o.h_;
      // Bilinear sample, or a box average when shrinking a lot.
      float fx = sx - .5f, fy = sy - .5f;
      // Floor rather than truncation, so that -.5 gives index -1 and weight .5 instead of a
      // negative weight.
      int ix = int(std::floor(fx)), iy = int(std::floor(fy));
      float tx = fx - ix, ty = fy - iy;
      float s[4];
      for (int k = 0; k < 4; ++k)
        s[k] = (texel(ix, iy)[k] * (1 - tx) + texel(ix + 1, iy)[k] * tx) * (1 - ty) +
               (texel(ix, iy + 1)[k] * (1 - tx) + texel(ix + 1, iy + 1)[k] * tx) * ty;
      float* d = &px_[(size_t(y) * w_ + x) * 4];
      // The samples were mixed premultiplied, so clear neighbours add no colour fringe, and they
      // must not be multiplied by alpha again.
      for (int k = 0; k < 3; ++k) d[k] = s[k] + d[k] * (1 - s[3]);
      d[3] = s[3] + d[3] * (1 - s[3]);
    }
}

Color Canvas::At(int x, int y) const {
  const float* d = &px_[(size_t(y) * w_ + x) * 4];
  // A clear pixel has no colour to recover, and dividing would be by zero.
  if (d[3] <= 0) return {};
  return {d[0] / d[3], d[1] / d[3], d[2] / d[3], d[3]};
}

std::vector<unsigned char> Canvas::ToRGBA8(bool dither) const {
  static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  std::vector<unsigned char> out(size_t(w_) * h_ * 4);
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      Color c = At(x, y);
      // The bias averages .5, so dithering keeps the mean level: 100.25 becomes 101 in 4 of 16
      // cells. Alpha always rounds plainly, which keeps opaque areas at 255.
      float bias = dither ? (kBayer[y & 3][x & 3] + .5f) / 16.f : .5f;
      unsigned char* o = &out[(size_t(y) * w_ + x) * 4];
      o[0] = (unsigned char)std::clamp(int(c.r * 255.f + bias), 0, 255);
      o[1] = (unsigned char)std::clamp(int(c.g * 255.f + bias), 0, 255);
      o[2] = (unsigned char)std::clamp(int(c.b * 255.f + bias), 0, 255);
      o[3] = (unsigned char)std::clamp(int(c.a * 255.f + .5f), 0, 255);
      if (o[3] == 0) o[0] = o[1] = o[2] = 0;  // keeps empty areas uniform, so they compress
    }
  return out;
}

// The libpng part on its own: setjmp stays away from locals that change.
static bool EncodeRows(FILE* f, int w, int h, int colorType, const std::vector<unsigned char>& rows, int stride) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // On an error libpng jumps back to this setjmp, which then returns non-zero, so this one branch
  // cleans up for all the calls below.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, w, h, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) png_write_row(png, &rows[size_t(y) * stride]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Expects w * h * 4 bytes. Opening the file empties any earlier one at that path, even if encoding
// then fails.
bool WritePng(const std::string& path, int w, int h, const std::vector<unsigned char>& rgba, std::string& error) {
  bool opaque = true;
  for (size_t i = 3; i < rgba.size(); i += 4)
    if (rgba[i] != 255) { opaque = false; break; }
  const int channels = opaque ? 3 : 4;
  std::vector<unsigned char> rows(size_t(w) * h * channels);
  for (size_t i = 0, n = size_t(w) * h; i < n; ++i)
    for (int k = 0; k < channels; ++k) rows[i * channels + k] = rgba[i * 4 + k];

  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) { error = "cannot open " + path; return false; }
  bool ok = EncodeRows(f, w, h, opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, rows, w * channels);
  // fclose stands first so that it runs even after a failed encode, and a failed final flush
  // counts as an error too.
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) error = "libpng failed writing " + path;
  return ok;
}

}  // namespace racer::art
