#include "backends/ui_geometry.h"

#include <algorithm>
#include <cmath>

namespace racer {

namespace {

UiVertex Vert(const Affine2& m, Vec2 local, Vec2 uv, uint32_t color) {
  Vec2 p = m(local);
  return {p.x, p.y, uv.x, uv.y, color};
}

// A quad given by local corners and their texture coordinates.
void Cell(UiBatch& batch, const Affine2& m, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
          float v1, uint32_t color) {
  if (x1 - x0 <= 0 || y1 - y0 <= 0) return;
  batch.AddQuad(Vert(m, {x0, y0}, {u0, v0}, color), Vert(m, {x0, y1}, {u0, v1}, color),
                Vert(m, {x1, y1}, {u1, v1}, color), Vert(m, {x1, y0}, {u1, v0}, color));
}

}  // namespace

void AddRectQuad(UiBatch& batch, const Affine2& m, Rect r, const UvRect& uv, uint32_t color) {
  Cell(batch, m, r.x, r.y, r.x + r.width, r.y + r.height, uv.u0, uv.v0, uv.u1, uv.v1, color);
}

void AddSliced(UiBatch& batch, const Affine2& m, Rect r, const float border[4], const UvRect& outer,
               const UvRect& inner, uint32_t color) {
  float l = std::max(0.0f, border[0]), b = std::max(0.0f, border[1]);
  float rt = std::max(0.0f, border[2]), t = std::max(0.0f, border[3]);
  if (l + rt > r.width && l + rt > 0) {
    float k = r.width / (l + rt);
    l *= k;
    rt *= k;
  }
  if (b + t > r.height && b + t > 0) {
    float k = r.height / (b + t);
    b *= k;
    t *= k;
  }
  const float xs[4] = {r.x, r.x + l, r.x + r.width - rt, r.x + r.width};
  const float ys[4] = {r.y, r.y + b, r.y + r.height - t, r.y + r.height};
  const float us[4] = {outer.u0, inner.u0, inner.u1, outer.u1};
  const float vs[4] = {outer.v0, inner.v0, inner.v1, outer.v1};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      Cell(batch, m, xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1], color);
}

void AddFilled(UiBatch& batch, const Affine2& m, Rect r, const UvRect& uv, FillMethod method, int origin,
               float amount, uint32_t color) {
  amount = Clamp01(amount);
  if (amount <= 0) return;
  // Work in the unit square (s, t), then map to the rectangle and its uvs.
  auto vert = [&](float s, float t) {
    return Vert(m, {r.x + r.width * s, r.y + r.height * t}, uv.At(s, t), color);
  };
  auto unitQuad = [&](float s0, float t0, float s1, float t1) {
    if (s1 <= s0 || t1 <= t0) return;
    batch.AddQuad(vert(s0, t0), vert(s0, t1), vert(s1, t1), vert(s1, t0));
  };
  switch (method) {
    case FillMethod::Horizontal:
      if (origin == 1) unitQuad(1 - amount, 0, 1, 1);
      else unitQuad(0, 0, amount, 1);
      return;
    case FillMethod::Vertical:
      if (origin == 1) unitQuad(0, 1 - amount, 1, 1);
      else unitQuad(0, 0, 1, amount);
      return;
    case FillMethod::Radial360: break;
  }
  if (amount >= 1) {
    unitQuad(0, 0, 1, 1);
    return;
  }
  // The sweep starts pointing at the origin side and turns clockwise
  // (angles decrease). The shape is a fan from the centre through the
  // square's boundary: the start point, the corners passed, the end point.
  static constexpr float kStart[4] = {-90, 0, 90, 180};
  const float start = kStart[std::clamp(origin, 0, 3)];
  const float end = start - amount * 360.0f;
  auto boundary = [](float deg) {
    float rad = deg * kDeg2Rad;
    float dx = std::cos(rad), dy = std::sin(rad);
    float k = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
    return Vec2{0.5f + dx * k, 0.5f + dy * k};
  };
  std::vector<Vec2> rim{boundary(start)};
  // Corners sit at 45 + 90k degrees; take those strictly inside (end, start).
  float corner = std::floor((start - 45.0f) / 90.0f) * 90.0f + 45.0f;
  if (corner >= start) corner -= 90.0f;
  for (; corner > end; corner -= 90.0f) rim.push_back(boundary(corner));
  rim.push_back(boundary(end));
  uint32_t centre = batch.AddVertex(vert(0.5f, 0.5f));
  uint32_t prev = batch.AddVertex(vert(rim[0].x, rim[0].y));
  for (size_t i = 1; i < rim.size(); ++i) {
    uint32_t next = batch.AddVertex(vert(rim[i].x, rim[i].y));
    // Clockwise sweep: (centre, next, prev) keeps the usual winding.
    batch.AddTriangle(centre, next, prev);
    prev = next;
  }
}

Rect FitAspect(Rect r, Vec2 pivot, float aspect) {
  if (aspect <= 0 || r.width <= 0 || r.height <= 0) return r;
  float current = r.width / r.height;
  if (current > aspect) {
    float w = r.height * aspect;
    r.x += (r.width - w) * pivot.x;
    r.width = w;
  } else {
    float h = r.width / aspect;
    r.y += (r.height - h) * pivot.y;
    r.height = h;
  }
  return r;
}

}  // namespace racer
