// The shapes an image draws: plain quads, nine-slice frames and filled
// (progress) shapes, in an element's local rectangle, mapped to the screen.
#pragma once
#include "engine/math.h"
#include "engine/ui.h"
#include "backends/ui_batch.h"

namespace racer {

// Local rectangle coordinates to screen pixels (rotation and scale included).
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 operator()(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  static Affine2 FromMat4(const Mat4& m) {
    return {m.at(0, 0), m.at(1, 0), m.at(0, 1), m.at(1, 1), m.at(0, 3), m.at(1, 3)};
  }
  float scaleX() const { return std::sqrt(a * a + b * b); }
  float scaleY() const { return std::sqrt(c * c + d * d); }
  bool axisAligned() const { return std::fabs(b) < 1e-4f && std::fabs(c) < 1e-4f; }
};

// Texture coordinates of a rectangle: (u0, v0) bottom left, (u1, v1) top right.
struct UvRect {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  Vec2 At(float s, float t) const { return {u0 + (u1 - u0) * s, v0 + (v1 - v0) * t}; }
};

void AddRectQuad(UiBatch& batch, const Affine2& m, Rect r, const UvRect& uv, uint32_t color);

// Nine-slice: corners keep their size, edges stretch one way, the centre
// both. border is left, bottom, right, top in local units; borders wider
// than the rectangle shrink in proportion. inner is the uv of the centre.
void AddSliced(UiBatch& batch, const Affine2& m, Rect r, const float border[4], const UvRect& outer,
               const UvRect& inner, uint32_t color);

// Filled: the part of the rectangle given by the fill amount. Horizontal
// grows from the left (origin 0) or right (1), vertical from the bottom (0)
// or top (1); radial sweeps clockwise from the bottom (0), right (1), top
// (2) or left (3).
void AddFilled(UiBatch& batch, const Affine2& m, Rect r, const UvRect& uv, FillMethod method, int origin,
               float amount, uint32_t color);

// The largest rectangle of the given aspect (width / height) inside r,
// placed by the pivot as the element's own rectangle is.
Rect FitAspect(Rect r, Vec2 pivot, float aspect);

}  // namespace racer
