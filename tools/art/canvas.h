// A picture being drawn: premultiplied RGBA floats, composited shape by shape.
#pragma once
#include <string>
#include <vector>

#include "paint.h"
#include "shape.h"

namespace racer::art {

enum class Blend {
  Over,   // normal painting
  Add,    // light: glows, bulbs, lens flares
  Erase,  // punches holes through what is already there
  Atop,   // paints only where the picture already has colour (highlights, shading)
};

class Canvas {
 public:
  Canvas(int w, int h);
  int width() const { return w_; }
  int height() const { return h_; }
  Box box() const { return {0, 0, float(w_), float(h_)}; }
  Vec2 centre() const { return {w_ * .5f, h_ * .5f}; }

  void Clear(Color c);
  // Anti-aliased fill: one pixel of soft edge, as a 1-pixel box filter would give.
  void Fill(const Shape& s, const Paint& p, Blend mode = Blend::Over);
  void Fill(const Shape& s, Color c, Blend mode = Blend::Over) { Fill(s, Solid(c), mode); }
  // Soft fill: the edge fades over `radius` on each side. Drop shadows and glows.
  void Soft(const Shape& s, Color c, float radius, Vec2 offset = {0, 0}, Blend mode = Blend::Over);
  // Glow that only shows outside the shape (halo around lights and lit frames).
  void Halo(const Shape& s, Color c, float radius, Blend mode = Blend::Add);
  // Paints a whole plane (backgrounds) with a paint.
  void Paint(const racer::art::Paint& p, Blend mode = Blend::Over);
  // Places another picture at an offset.
  void Draw(const Canvas& other, Vec2 at, float opacity = 1.f);
  // Draws another picture resampled into `target`, as the engine would draw
  // a sprite; with a border (left, bottom, right, top) it slices nine ways.
  void DrawScaled(const Canvas& other, Box target, const int border[4] = nullptr);

  // One pixel painted over with `c` at `coverage` (pictures rendered pixel
  // by pixel, as the driver's are).
  void PutPixel(int x, int y, Color c, float coverage) { Put(x, y, c, coverage, Blend::Over); }

  Color At(int x, int y) const;  // straight alpha
  // 8-bit straight-alpha RGBA, first row on top. `dither` breaks up banding
  // in large smooth gradients with an ordered pattern (deterministic).
  std::vector<unsigned char> ToRGBA8(bool dither) const;

 private:
  void Put(int x, int y, Color straight, float coverage, Blend mode);
  int w_, h_;
  std::vector<float> px_;  // premultiplied r, g, b, a
};

// Writes 8-bit RGBA (or RGB when every pixel is opaque) with libpng.
bool WritePng(const std::string& path, int w, int h, const std::vector<unsigned char>& rgba, std::string& error);

}  // namespace racer::art
