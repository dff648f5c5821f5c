// Plane geometry for the picture generator: points, boxes, angles.
// Pictures use image coordinates: x right, y down, origin at the top-left.
#pragma once
#include <algorithm>
#include <cmath>

namespace racer::art {

inline constexpr float kPi = 3.14159265358979f;

// Serves as point, offset and pair of per-axis factors, which is why two vectors can be multiplied
// or divided component by component. Dot and Cross are the products that mix the axes.
struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
  constexpr Vec2 operator/(Vec2 o) const { return {x / o.x, y / o.y}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
};

inline float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
// Positive when b lies clockwise of a on screen, since y points down: (1,0) with (0,1) gives 1.
// Swapping the arguments flips the sign.
inline float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
inline float Length(Vec2 v) { return std::sqrt(Dot(v, v)); }
inline Vec2 Abs(Vec2 v) { return {std::fabs(v.x), std::fabs(v.y)}; }
inline Vec2 Max(Vec2 v, float m) { return {std::max(v.x, m), std::max(v.y, m)}; }
// A zero vector comes back as zero instead of being divided by its length.
inline Vec2 Normalize(Vec2 v) {
  float l = Length(v);
  return l > 0 ? v / l : Vec2{0, 0};
}
inline Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }

inline float Radians(float degrees) { return degrees * kPi / 180.f; }

// Compass-style angle: 0 degrees points up (12 o'clock), angles grow clockwise.
// Designers think of dials and wheels this way, so every angle in the
// generator uses it.
inline Vec2 Dir(float degrees) {
  float r = Radians(degrees);
  // 0 gives (0,-1), 90 gives (1,0) and 180 gives (0,1).
  return {std::sin(r), -std::cos(r)};
}
inline Vec2 Polar(Vec2 centre, float radius, float degrees) { return centre + Dir(degrees) * radius; }
inline float AngleOf(Vec2 v) {  // inverse of Dir, in [0, 360)
  // The arguments are x and -y, not the usual y and x, to match Dir. atan2 gives negative angles
  // for the left half, so (-1,0) yields -90 and is returned as 270.
  float a = std::atan2(v.x, -v.y) * 180.f / kPi;
  return a < 0 ? a + 360.f : a;
}

// Rotates v clockwise (on screen) by degrees.
inline Vec2 Rotate(Vec2 v, float degrees) {
  // Agrees with Dir: turning (0,-1) by 90 gives (1,0).
  float r = Radians(degrees), c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

inline float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
// t is not clamped, so values outside 0..1 go past a or b. Lerp behaves the same way.
inline float Mix(float a, float b, float t) { return a + (b - a) * t; }
// Eases from 0 to 1 with a level start and end: a quarter of the way gives about .16, half gives
// .5. e0 and e1 must differ, as their gap is a divisor.
inline float SmoothStep(float e0, float e1, float x) {
  float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3.f - 2.f * t);
}

struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // Large but finite, so arithmetic on it stays finite and intersecting it with an ordinary box
  // returns that box.
  static Box Everything() { return {-1e9f, -1e9f, 1e9f, 1e9f}; }
  static Box Around(Vec2 c, Vec2 half) { return {c.x - half.x, c.y - half.y, c.x + half.x, c.y + half.y}; }
  static Box Sized(float x, float y, float w, float h) { return {x, y, x + w, y + h}; }
  float width() const { return x1 - x0; }
  float height() const { return y1 - y0; }
  Vec2 centre() const { return {(x0 + x1) * .5f, (y0 + y1) * .5f}; }
  Vec2 half() const { return {(x1 - x0) * .5f, (y1 - y0) * .5f}; }
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  Box Expand(float m) const { return {x0 - m, y0 - m, x1 + m, y1 + m}; }
  // The order is left, top, right, bottom, unlike the left, bottom, right, top of nine-slice
  // borders.
  Box Inset(float l, float t, float r, float b) const { return {x0 + l, y0 + t, x1 - r, y1 - b}; }
  Box Inset(float m) const { return Expand(-m); }
  Box Move(Vec2 d) const { return {x0 + d.x, y0 + d.y, x1 + d.x, y1 + d.y}; }
  // Does not treat empty boxes specially: a default Box pulls in the origin. To gather points,
  // start from an inverted box, with huge minimums and hugely negative maximums.
  Box Union(const Box& o) const {
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
  }
  // Boxes that do not meet give an inverted result, which empty() recognises: spans 10..20 and
  // 30..40 give x0 30 and x1 20.
  Box Intersect(const Box& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
};

}  // namespace racer::art
