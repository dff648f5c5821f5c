// Flat-shaded low-poly geometry for the cars: planar polygons with their own
// normals, gathered into submeshes (one per material), and the few solids the
// car builder needs (boxes, prisms, tubes).
#pragma once
#include <string>
#include <vector>

#include "engine/render.h"

namespace racer {

class FacetBuilder {
 public:
  explicit FacetBuilder(int submeshes) : subs_(submeshes) {}

  // A planar polygon; `outward` says which side is the front. `alpha`, when
  // given, is a vertex alpha per point (the neon glow fades with it).
  void Polygon(int sub, const std::vector<Vec3>& pts, Vec3 outward, const std::vector<float>& alpha = {});
  void Quad(int sub, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward) { Polygon(sub, {a, b, c, d}, outward); }
  void Box(int sub, Vec3 centre, Vec3 size);
  // A side profile in (z, y) swept across x from x0 to x1, with end caps.
  void PrismX(int sub, const std::vector<Vec2>& zy, float x0, float x1);
  // A tube of `sides` faces from a to b (capped).
  void Tube(int sub, Vec3 a, Vec3 b, float radius, int sides = 8);
  bool empty() const;
  MeshPtr Finish(const std::string& name);

 private:
  Mesh mesh_;
  std::vector<std::vector<uint32_t>> subs_;
};

// A convex planar polygon with every edge moved inwards by d.
std::vector<Vec3> Inset(const std::vector<Vec3>& pts, Vec3 normal, float d);

}  // namespace racer
