// The built-in primitives: "Cube", "Sphere", "Plane", "Quad", "Cylinder".
#include <cmath>
#include <utility>

#include "engine/render/mesh.h"

namespace racer {

namespace {

// Builders for the primitives. Faces are given with their outward normal.
struct PrimitiveBuilder {
  Mesh& m;
  // Each face gets four vertices of its own, so a cube's sides keep flat normals. The corners must
  // run in order around the edge, as the two triangles split the face from a to c.
  void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {  // a b c d around the face
    uint32_t base = static_cast<uint32_t>(m.vertices.size());
    for (Vec3 p : {a, b, c, d}) {
      m.vertices.push_back(p);
      m.normals.push_back(n);
    }
    m.uv.insert(m.uv.end(), {Vec2{0, 0}, Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}});
    Tri(base, base + 1, base + 2, n);
    Tri(base, base + 2, base + 3, n);
  }
  // Takes the corners in either order: b and c swap when the cross product points against
  // `outward`. For (0,0,0), (1,0,0), (0,0,1) it is (0,-1,0), so an upward normal swaps them. Only
  // the sign counts, so `outward` need not have unit length.
  void Tri(uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
    Vec3 f = Cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
    if (Dot(f, outward) < 0) std::swap(b, c);
    m.triangles.insert(m.triangles.end(), {a, b, c});
  }
};

MeshPtr MakeCube() {
  auto m = std::make_shared<Mesh>("Cube");
  PrimitiveBuilder b{*m};
  const float h = 0.5f;
  for (int axis = 0; axis < 3; ++axis)
    for (float s : {-1.0f, 1.0f}) {
      Vec3 n{}, u{}, v{};
      (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = s;
      (axis == 0 ? u.y : axis == 1 ? u.z : u.x) = 1;
      (axis == 0 ? v.z : axis == 1 ? v.x : v.y) = 1;
      Vec3 c = n * h;
      // u cross v points along the positive axis, so for s = -1 the corners run the other way
      // round and Tri turns both triangles.
      b.Quad(c - u * h - v * h, c + u * h - v * h, c + u * h + v * h, c - u * h + v * h, n);
    }
  m->RecalculateBounds();
  return m;
}

// `cells` must be at least 1, as it divides. Each side has one more vertex than cells: 10 cells
// give 121 vertices and 200 triangles.
MeshPtr MakeGrid(const char* name, float size, int cells, bool upFacing) {
  auto m = std::make_shared<Mesh>(name);
  Vec3 n = upFacing ? Vec3{0, 1, 0} : Vec3{0, 0, -1};
  for (int j = 0; j <= cells; ++j)
    for (int i = 0; i <= cells; ++i) {
      float u = static_cast<float>(i) / cells, v = static_cast<float>(j) / cells;
      float x = (u - 0.5f) * size, y = (v - 0.5f) * size;
      m->vertices.push_back(upFacing ? Vec3{x, 0, y} : Vec3{x, y, 0});
      m->normals.push_back(n);
      m->uv.push_back({u, v});
    }
  PrimitiveBuilder b{*m};
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i) {
      // A row is cells + 1 vertices long: with 10 cells, i = 2 and j = 1 give a = 13, c = 14, d =
      // 24, e = 25.
      uint32_t a = j * (cells + 1) + i, c = a + 1, d = a + cells + 1, e = d + 1;
      b.Tri(a, d, e, n);
      b.Tri(a, e, c, n);
    }
  m->RecalculateBounds();
  return m;
}

MeshPtr MakeSphere() {
  auto m = std::make_shared<Mesh>("Sphere");
  const int rings = 16, segments = 24;
  // The last column repeats the first one's positions with u = 1, so the texture does not run
  // backwards across the closing strip.
  for (int r = 0; r <= rings; ++r)
    for (int s = 0; s <= segments; ++s) {
      float v = static_cast<float>(r) / rings, u = static_cast<float>(s) / segments;
      float th = v * kPi, ph = u * 2 * kPi;
      Vec3 n{std::sin(th) * std::cos(ph), -std::cos(th), std::sin(th) * std::sin(ph)};
      m->vertices.push_back(n * 0.5f);
      m->normals.push_back(n);
      m->uv.push_back({u, v});
    }
  PrimitiveBuilder b{*m};
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      uint32_t a = r * (segments + 1) + s, c = a + 1, d = a + segments + 1, e = d + 1;
      Vec3 out = m->normals[a] + m->normals[e];
      // At r = 0 a and c are both the bottom pole, and in the last ring d and e are both the top
      // one, so the triangle without area is left out.
      if (r > 0) b.Tri(a, d, c, out);
      if (r < rings - 1) b.Tri(c, d, e, out);
    }
  m->RecalculateBounds();
  return m;
}

MeshPtr MakeCylinder() {
  auto m = std::make_shared<Mesh>("Cylinder");
  const int segments = 24;
  const float r = 0.5f, h = 1.0f;
  PrimitiveBuilder b{*m};
  for (int s = 0; s < segments; ++s) {
    float a0 = 2 * kPi * s / segments, a1 = 2 * kPi * (s + 1) / segments;
    Vec3 p0{std::cos(a0) * r, 0, std::sin(a0) * r}, p1{std::cos(a1) * r, 0, std::sin(a1) * r};
    uint32_t base = static_cast<uint32_t>(m->vertices.size());
    // Side with smooth normals.
    for (auto [p, y] : {std::pair{p0, -h}, std::pair{p1, -h}, std::pair{p1, h}, std::pair{p0, h}}) {
      m->vertices.push_back({p.x, y, p.z});
      // Points straight out from the axis, so neighbouring segments agree on the normal though
      // they share no vertices.
      m->normals.push_back(Vec3{p.x, 0, p.z}.Normalized());
      m->uv.push_back({static_cast<float>(s) / segments, y > 0 ? 1.0f : 0.0f});
    }
    Vec3 out = Vec3{p0.x + p1.x, 0, p0.z + p1.z};
    b.Tri(base, base + 1, base + 2, out);
    b.Tri(base, base + 2, base + 3, out);
    for (float y : {-h, h}) {  // caps
      uint32_t c = static_cast<uint32_t>(m->vertices.size());
      Vec3 n{0, y > 0 ? 1.0f : -1.0f, 0};
      for (Vec3 p : {Vec3{0, y, 0}, Vec3{p0.x, y, p0.z}, Vec3{p1.x, y, p1.z}}) {
        m->vertices.push_back(p);
        m->normals.push_back(n);
        m->uv.push_back({p.x + 0.5f, p.z + 0.5f});
      }
      b.Tri(c, c + 1, c + 2, n);
    }
  }
  m->RecalculateBounds();
  return m;
}

}  // namespace

// Names match exactly; an unknown one gives null. Each call builds a new mesh.
MeshPtr Mesh::CreatePrimitive(const std::string& name) {
  if (name == "Cube") return MakeCube();
  if (name == "Plane") return MakeGrid("Plane", 10, 10, true);
  if (name == "Quad") return MakeGrid("Quad", 1, 1, false);
  if (name == "Sphere") return MakeSphere();
  if (name == "Cylinder") return MakeCylinder();
  return nullptr;
}

}  // namespace racer
