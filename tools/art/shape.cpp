/*
 * Builds shapes as distance functions paired with a bounding box: negative inside, zero on the
 * edge, positive outside. Primitives compute the distance from geometry; operators and transforms
 * wrap copies of their operands in a new closure, so a result does not depend on the shapes it
 * came from. Transforms apply the inverse to the query point and the forward change to the box.
 * The two must be kept in step, because drawing code also reads the box, for instance to place
 * gradients.
 */
#include "shape.h"

#include <cmath>

namespace racer::art {

// The smaller distance wins, so a point at 3 from one shape and -2 from the other counts as
// inside.
Shape Shape::operator|(const Shape& o) const {
  auto a = *this, b = o;
  return Shape([a, b](Vec2 p) { return std::min(a(p), b(p)); }, bounds_.Union(o.bounds_));
}
// The larger distance wins, so a point must be inside both. Outside a corner the value can be less
// than the true distance, so growing the result keeps that corner sharp.
Shape Shape::operator&(const Shape& o) const {
  auto a = *this, b = o;
  return Shape([a, b](Vec2 p) { return std::max(a(p), b(p)); }, bounds_.Intersect(o.bounds_));
}
// Negating o swaps its inside and outside. Cutting cannot enlarge a shape, so the box stays as it
// was.
Shape Shape::operator-(const Shape& o) const {
  auto a = *this, b = o;
  return Shape([a, b](Vec2 p) { return std::max(a(p), -b(p)); }, bounds_);
}
// Lowering all distances by r moves the edge outwards. A negative r shrinks the shape but keeps
// the box, which is then merely loose.
Shape Shape::Grow(float r) const {
  auto a = *this;
  return Shape([a, r](Vec2 p) { return a(p) - r; }, bounds_.Expand(std::max(r, 0.f)));
}
// Half the width falls on each side of the edge: width 4 on a circle of radius 10 covers radii 8
// to 12.
Shape Shape::Outline(float width) const {
  auto a = *this;
  float h = width * .5f;
  return Shape([a, h](Vec2 p) { return std::fabs(a(p)) - h; }, bounds_.Expand(h));
}
Shape Shape::Move(Vec2 d) const {
  auto a = *this;
  return Shape([a, d](Vec2 p) { return a(p - d); }, bounds_.Move(d));
}
Shape Shape::Turn(float degrees, Vec2 pivot) const {
  auto a = *this;
  // Bounds of the turned box: the turned box's corners.
  Vec2 cs[4] = {{bounds_.x0, bounds_.y0}, {bounds_.x1, bounds_.y0}, {bounds_.x1, bounds_.y1}, {bounds_.x0, bounds_.y1}};
  // Starts inverted, so the first corner replaces it entirely and the origin is not pulled in.
  Box b{1e9f, 1e9f, -1e9f, -1e9f};
  for (auto c : cs) {
    Vec2 q = pivot + Rotate(c - pivot, degrees);
    b = b.Union({q.x, q.y, q.x, q.y});
  }
  return Shape([a, degrees, pivot](Vec2 p) { return a(pivot + Rotate(p - pivot, -degrees)); }, b);
}
Shape Shape::Scale(float s, Vec2 pivot) const {
  auto a = *this;
  Box b{pivot.x + (bounds_.x0 - pivot.x) * s, pivot.y + (bounds_.y0 - pivot.y) * s,
        pivot.x + (bounds_.x1 - pivot.x) * s, pivot.y + (bounds_.y1 - pivot.y) * s};
  // The point is shrunk back for the lookup and the distance scaled up again, so it stays in
  // pixels: with s = 2, a point 6 pixels out reads 3, then 6. s must be positive.
  return Shape([a, s, pivot](Vec2 p) { return a(pivot + (p - pivot) / s) * s; }, b);
}
Shape Shape::ScaleXY(Vec2 s, Vec2 pivot) const {
  auto a = *this;
  Box b{pivot.x + (bounds_.x0 - pivot.x) * s.x, pivot.y + (bounds_.y0 - pivot.y) * s.y,
        pivot.x + (bounds_.x1 - pivot.x) * s.x, pivot.y + (bounds_.y1 - pivot.y) * s.y};
  // One number cannot correct two different stretches; the smaller factor avoids overstating the
  // distance. Both factors must be positive.
  float k = std::min(s.x, s.y);
  return Shape([a, s, pivot, k](Vec2 p) { return a(pivot + (p - pivot) / s) * k; }, b);
}
Shape Shape::Shear(float k, float pivotY) const {
  auto a = *this;
  // Rows shift sideways by k times their height from pivotY. With k = .2, pivotY = 100 and a box
  // from 0 to 100, the top moves by -20 and the bottom by 0.
  float dy0 = (bounds_.y0 - pivotY) * k, dy1 = (bounds_.y1 - pivotY) * k;
  Box b{bounds_.x0 + std::min(dy0, dy1), bounds_.y0, bounds_.x1 + std::max(dy0, dy1), bounds_.y1};
  // Shear stretches distances by up to sqrt(1+k^2); dividing keeps edges crisp.
  float norm = std::sqrt(1.f + k * k);
  return Shape([a, k, pivotY, norm](Vec2 p) { return a({p.x - k * (p.y - pivotY), p.y}) / norm; }, b);
}
Shape Shape::MirrorX(float axisX) const {
  auto a = *this;
  // Mirroring swaps left and right, so the old x1 gives the new x0: about axis 64, 70..100 becomes
  // 28..58.
  Box b{2 * axisX - bounds_.x1, bounds_.y0, 2 * axisX - bounds_.x0, bounds_.y1};
  return Shape([a, axisX](Vec2 p) { return a({2 * axisX - p.x, p.y}); }, b);
}

// Maps a 100x100 drawing onto the parallelogram with corner o and sides u and v, so (50, 50) lands
// in its middle. u and v must not be parallel, since det is a divisor. The box covers just the
// face, so the drawing should stay within 0..100.
Shape Shape::OntoFace(Vec2 o, Vec2 u, Vec2 v) const {
  auto a = *this;
  float det = Cross(u, v);
  // Area over the longer side is the parallelogram's smaller height; dividing by 100 turns drawing
  // units into pixels. Sides of 200 and 100 at right angles give 1.
  float k = std::fabs(det) / std::max(Length(u), Length(v)) / 100.f;
  Box b{1e9f, 1e9f, -1e9f, -1e9f};
  for (Vec2 q : {o, o + u, o + v, o + u + v}) b = b.Union({q.x, q.y, q.x, q.y});
  return Shape(
      [a, o, u, v, det, k](Vec2 p) {
        Vec2 w = p - o;
        Vec2 local{Cross(w, v) / det * 100.f, Cross(u, w) / det * 100.f};
        return a(local) * k;
      },
      b);
}

Shape Circle(Vec2 c, float r) {
  return Shape([c, r](Vec2 p) { return Length(p - c) - r; }, Box::Around(c, {r, r}));
}

Shape Ellipse(Vec2 c, Vec2 radii) {
  // Good-enough ellipse distance: exact on the axes, close elsewhere for the
  // mild aspect ratios pictures use.
  return Shape(
      [c, radii](Vec2 p) {
        Vec2 q = (p - c) / radii;
        float k0 = Length(q);
        float k1 = Length(q / radii);
        // With radii (20, 10), a point 30 to the right has k0 = 1.5 and k1 = .075, giving 10. At
        // the centre k1 is 0, so the smaller radius is used.
        return k1 > 0 ? k0 * (k0 - 1.f) / k1 : -std::min(radii.x, radii.y);
      },
      Box::Around(c, radii));
}

Shape Rect(Box b, float radius) { return Rect4(b, radius, radius, radius, radius); }

Shape Rect4(Box b, float tl, float tr, float br, float bl) {
  Vec2 c = b.centre(), h = b.half();
  return Shape(
      [c, h, tl, tr, br, bl](Vec2 p) {
        Vec2 q = p - c;
        // The quadrant picks the corner radius; negative y is the top.
        float r = q.x < 0 ? (q.y < 0 ? tl : bl) : (q.y < 0 ? tr : br);
        // Capped at half the shorter side: radius 50 on a 60x40 box becomes 20.
        r = std::min(r, std::min(h.x, h.y));
        Vec2 d = Abs(q) - h + Vec2{r, r};
        // The first term measures outside the box shrunk by r, the second inside it. For a 100x60
        // box with r = 10, a point 55 right of the centre has d = (15, -20) and gives 15 + 0 - 10
        // = 5.
        return Length(Max(d, 0.f)) + std::min(std::max(d.x, d.y), 0.f) - r;
      },
      b);
}

Shape Ring(Vec2 c, float r, float width) { return Circle(c, r).Outline(width); }

static float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 pa = p - a, ba = b - a;
  float l2 = Dot(ba, ba);
  // Clamping makes points beyond an end measure to that end, which gives Capsule its round caps. A
  // segment of no length is treated as a point.
  float h = l2 > 0 ? Clamp01(Dot(pa, ba) / l2) : 0.f;
  return Length(pa - ba * h);
}

Shape Capsule(Vec2 a, Vec2 b, float radius) {
  Box box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  return Shape([a, b, radius](Vec2 p) { return SegmentDistance(p, a, b) - radius; }, box.Expand(radius));
}

// Taking the nearest segment gives round joins. The line is open, so repeat the first point to
// close it; fewer than two points draw nothing.
Shape Polyline(const std::vector<Vec2>& pts, float radius) {
  Box box{1e9f, 1e9f, -1e9f, -1e9f};
  for (auto q : pts) box = box.Union({q.x, q.y, q.x, q.y});
  return Shape(
      [pts, radius](Vec2 p) {
        float d = 1e9f;
        for (size_t i = 0; i + 1 < pts.size(); ++i) d = std::min(d, SegmentDistance(p, pts[i], pts[i + 1]));
        return d - radius;
      },
      box.Expand(radius));
}

Shape Polygon(std::vector<Vec2> v) {
  Box box{1e9f, 1e9f, -1e9f, -1e9f};
  for (auto q : v) box = box.Union({q.x, q.y, q.x, q.y});
  // Exact distance to the edges, sign from the crossing count (works for
  // concave outlines too).
  return Shape(
      [v](Vec2 p) {
        // Needs at least one point, and neighbouring points must differ, the last and first
        // included, because each edge's squared length is a divisor. Distances stay squared until
        // the return.
        size_t n = v.size();
        float d = Dot(p - v[0], p - v[0]);
        float s = 1.f;
        for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
          Vec2 e = v[j] - v[i], w = p - v[i];
          Vec2 b = w - e * Clamp01(Dot(w, e) / Dot(e, e));
          d = std::min(d, Dot(b, b));
          // An edge crossing the point's row on one side flips the sign. Using >= at one end and <
          // at the other keeps a shared corner from counting twice.
          bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
          if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
        }
        return s * std::sqrt(d);
      },
      box);
}

// Outer and inner corners alternate, starting with an outer one that points up at rotation 0. Five
// points give ten corners, 36 degrees apart.
Shape Star(Vec2 c, float outer, float inner, int points, float rotationDeg) {
  std::vector<Vec2> v;
  for (int i = 0; i < points * 2; ++i)
    v.push_back(Polar(c, i % 2 ? inner : outer, rotationDeg + i * 180.f / points));
  return Polygon(v);
}

Shape RegularPolygon(Vec2 c, float r, int sides, float rotationDeg) {
  std::vector<Vec2> v;
  for (int i = 0; i < sides; ++i) v.push_back(Polar(c, r, rotationDeg + i * 360.f / sides));
  return Polygon(v);
}

static bool AngleWithin(float a, float a0, float a1) {
  float span = a1 - a0;
  // The added 720 keeps fmod's input positive for ordinary angles. Sweeps across 12 o'clock need
  // a1 above 360: for 330 to 390, angle 10 gives 40, within the span of 60.
  float t = std::fmod(a - a0 + 720.f, 360.f);
  return t <= span;
}

Shape Arc(Vec2 c, float r, float a0, float a1, float width) {
  float h = width * .5f;
  Vec2 e0 = Polar(c, r, a0), e1 = Polar(c, r, a1);
  return Shape(
      [c, r, a0, a1, h, e0, e1](Vec2 p) {
        if (AngleWithin(AngleOf(p - c), a0, a1)) return std::fabs(Length(p - c) - r) - h;
        // Outside the sweep the nearer end point counts, which rounds the ends. The box is still
        // that of the full ring.
        return std::min(Length(p - e0), Length(p - e1)) - h;
      },
      Box::Around(c, {r + h, r + h}));
}

Shape Wedge(Vec2 c, float a0, float a1) {
  // Distance to the two bounding rays; inside when the angle is within.
  Vec2 d0 = Dir(a0), d1 = Dir(a1);
  return Shape(
      [c, a0, a1, d0, d1](Vec2 p) {
        Vec2 q = p - c;
        // Clamping at 0 makes this a ray: points behind the corner measure to the corner itself.
        float dist0 = Length(q - d0 * std::max(Dot(q, d0), 0.f));
        float dist1 = Length(q - d1 * std::max(Dot(q, d1), 0.f));
        float d = std::min(dist0, dist1);
        return AngleWithin(AngleOf(q), a0, a1) ? -d : d;
      },
      Box::Everything());
}

// The intersection also cuts the wedge's endless box down to the circle's.
Shape Pie(Vec2 c, float r, float a0, float a1) { return Circle(c, r) & Wedge(c, a0, a1); }

Shape HalfPlane(Vec2 p0, Vec2 normal) {
  Vec2 n = Normalize(normal);
  // The normal points into the kept side: with p0 (0, 50) and normal (0, 1), the point (0, 60)
  // reads -10, inside. Its length does not matter, but it must not be zero.
  return Shape([p0, n](Vec2 p) { return -Dot(p - p0, n); }, Box::Everything());
}

}  // namespace racer::art
