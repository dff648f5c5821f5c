/*
 * Builds paints as closures that own copies of their colours and stops, so a Paint can outlive its
 * arguments. Linear and Radial reduce a position to one number, and Sample turns that into a
 * colour.
 */
#include "paint.h"

namespace racer::art {

// Positions before the first stop or after the last take the end colours. With stops at 0, .45 and
// 1, t = .225 is an even mix of the first two. Two stops at one position make a hard edge.
Color Sample(const std::vector<Stop>& s, float t) {
  if (s.empty()) return {};
  if (t <= s.front().at) return s.front().color;
  for (size_t i = 1; i < s.size(); ++i) {
    if (t <= s[i].at) {
      float span = s[i].at - s[i - 1].at;
      return MixColor(s[i - 1].color, s[i].color, span > 0 ? (t - s[i - 1].at) / span : 1.f);
    }
  }
  return s.back().color;
}

Paint Solid(Color c) {
  return [c](Vec2) { return c; };
}

Paint Linear(Vec2 a, Vec2 b, std::vector<Stop> stops) {
  Vec2 d = b - a;
  float l2 = Dot(d, d);
  // Projects p onto the line, giving 0 at a and 1 at b. If a and b coincide, t is 0 everywhere.
  return [a, d, l2, stops](Vec2 p) { return Sample(stops, l2 > 0 ? Dot(p - a, d) / l2 : 0.f); };
}

Paint Linear(Vec2 a, Vec2 b, Color from, Color to) { return Linear(a, b, {{0, from}, {1, to}}); }

Paint Radial(Vec2 c, Vec2 radii, std::vector<Stop> stops) {
  // t is 1 on the oval's rim, so neither radius may be zero.
  return [c, radii, stops](Vec2 p) { return Sample(stops, Length((p - c) / radii)); };
}

Paint Radial(Vec2 c, float r, std::vector<Stop> stops) { return Radial(c, {r, r}, std::move(stops)); }

Paint Radial(Vec2 c, float r, Color inner, Color outer) { return Radial(c, {r, r}, {{0, inner}, {1, outer}}); }

Paint Faded(Paint p, float k) {
  return [p, k](Vec2 q) { return p(q).Fade(k); };
}

}  // namespace racer::art
