// Signed-distance shapes: negative inside, positive outside, in pixels.
// Shapes combine with | (union), & (intersection) and - (cut away); each
// carries a conservative bounding box so drawing only visits pixels it can
// touch.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "geometry.h"

namespace racer::art {

class Shape {
 public:
  using Fn = std::function<float(Vec2)>;
  Shape() = default;
  Shape(Fn fn, Box bounds) : fn_(std::make_shared<Fn>(std::move(fn))), bounds_(bounds) {}

  float operator()(Vec2 p) const { return fn_ ? (*fn_)(p) : 1e9f; }
  const Box& bounds() const { return bounds_; }
  bool valid() const { return static_cast<bool>(fn_); }

  Shape operator|(const Shape& o) const;
  Shape operator&(const Shape& o) const;
  Shape operator-(const Shape& o) const;
  Shape& operator|=(const Shape& o) { return *this = *this | o; }
  Shape& operator-=(const Shape& o) { return *this = *this - o; }

  Shape Grow(float r) const;          // moves the edge outwards (rounds corners)
  Shape Outline(float width) const;   // a band of `width` centred on the edge
  Shape Move(Vec2 d) const;
  Shape Turn(float degrees, Vec2 pivot) const;  // clockwise
  Shape Scale(float s, Vec2 pivot) const;
  Shape ScaleXY(Vec2 s, Vec2 pivot) const;       // approximate distance
  Shape Shear(float k, float pivotY) const;      // x += k*(y-pivotY), for italics
  Shape MirrorX(float axisX) const;              // the mirror image, not a union
  // Maps a shape drawn in a 100x100 square onto the parallelogram o, o+u, o+v
  // (faces of boxes in perspective). Distances are approximate.
  Shape OntoFace(Vec2 o, Vec2 u, Vec2 v) const;

 private:
  std::shared_ptr<Fn> fn_;
  Box bounds_;
};

Shape Circle(Vec2 c, float r);
Shape Ellipse(Vec2 c, Vec2 radii);
Shape Rect(Box b, float radius = 0);
// Radii per corner: top-left, top-right, bottom-right, bottom-left.
Shape Rect4(Box b, float tl, float tr, float br, float bl);
Shape Ring(Vec2 c, float r, float width);
Shape Capsule(Vec2 a, Vec2 b, float radius);
Shape Polyline(const std::vector<Vec2>& points, float radius);  // open stroke, round joints
Shape Polygon(std::vector<Vec2> points);                        // any simple polygon
Shape Star(Vec2 c, float outer, float inner, int points, float rotationDeg = 0);
Shape RegularPolygon(Vec2 c, float r, int sides, float rotationDeg = 0);
// A stroke along a circle from a0 to a1 (compass degrees, clockwise) with round caps.
Shape Arc(Vec2 c, float r, float a0, float a1, float width);
// Pie wedge of a disc between compass angles a0 and a1 (a1 > a0, span < 360).
Shape Pie(Vec2 c, float r, float a0, float a1);
// The half of the plane on the side of the line through p that `normal` points to.
Shape HalfPlane(Vec2 p, Vec2 normal);
// Pie wedge without an outer radius (used to split rings and discs).
Shape Wedge(Vec2 c, float a0, float a1);

}  // namespace racer::art
