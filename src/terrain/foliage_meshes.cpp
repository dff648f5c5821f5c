/*
 * Builds two tree meshes from simple solids and registers them with their material under fixed
 * names. The solids are broken into single triangles, which one routine orients and appends with
 * their normal and colour. The finished mesh gets its bounds last, once all its vertices are in.
 */
#include "foliage_meshes.h"

#include <cmath>

#include "engine/render/material.h"

namespace racer {

namespace {

constexpr float kTau = 6.2831853f;

// Flat-shaded triangles, each facing away from `inside`.
class Builder {
 public:
  explicit Builder(const char* name) : mesh_(std::make_shared<Mesh>(name)) {}

  // The winding gives the normal; if that points towards `inside`, two corners are swapped and the
  // normal is negated with them, so callers may pass corners in either order. `inside` must lie
  // behind the face.
  void Triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 inside, Color color) {
    Vec3 n = Cross(b - a, c - a).Normalized();
    if (Dot(n, (a + b + c) / 3.0f - inside) < 0) {
      std::swap(b, c);
      n = n * -1.0f;
    }
    // Corners are never shared between triangles: each needs its own face's normal for the flat
    // look.
    for (Vec3 p : {a, b, c}) {
      mesh_->triangles.push_back(static_cast<uint32_t>(mesh_->vertices.size()));
      mesh_->vertices.push_back(p);
      mesh_->normals.push_back(n);
      mesh_->colors.push_back(color);
    }
  }

  // An open prism of `sides` from radius r0 at y0 to r1 at y1 (r1 0: a cone),
  // with a floor when `closed`.
  void Frustum(int sides, float r0, float r1, float y0, float y1, Color color, bool closed, float twist = 0) {
    Vec3 axis{0, (y0 + y1) * 0.5f, 0};
    for (int i = 0; i < sides; ++i) {
      float a = twist + kTau * i / sides, b = twist + kTau * (i + 1) / sides;
      Vec3 p0{r0 * std::cos(a), y0, r0 * std::sin(a)}, p1{r0 * std::cos(b), y0, r0 * std::sin(b)};
      Vec3 q0{r1 * std::cos(a), y1, r1 * std::sin(a)}, q1{r1 * std::cos(b), y1, r1 * std::sin(b)};
      Triangle(p0, p1, q1, axis, color);
      // With r1 at 0, q0 and q1 are the same point and this triangle would have no area, hence no
      // usable normal.
      if (r1 > 0) Triangle(p0, q1, q0, axis, color);
      // The reference point is one unit above the floor, which makes the floor face down.
      if (closed) Triangle(p0, p1, {0, y0, 0}, {0, y0 + 1, 0}, color);
    }
  }

  // A faceted ball: `rings` bands of `sides` quads, squashed by `squash`.
  void Ball(Vec3 centre, float radius, float squash, int sides, int rings, Color light, Color dark) {
    // Ring 0 is the top pole and ring `rings` the bottom one. Odd rings are turned by 0.3 radians,
    // so the facets are staggered.
    auto at = [&](int ring, int side) {
      float v = 3.14159265f * ring / rings, u = kTau * side / sides + (ring % 2) * 0.3f;
      return centre + Vec3{radius * std::sin(v) * std::cos(u), radius * squash * std::cos(v), radius * std::sin(v) * std::sin(u)};
    };
    for (int r = 0; r < rings; ++r)
      for (int s = 0; s < sides; ++s) {
        // The upper bands catch the light: lighter leaves on top.
        Color c = r < rings / 2 ? light : dark;
        Vec3 a = at(r, s), b = at(r, s + 1), d = at(r + 1, s), e = at(r + 1, s + 1);
        // At the top pole a and b coincide, and at the bottom pole d and e do, so the end bands
        // get one triangle per side. 7 sides and 5 rings make 56 triangles.
        if (r > 0) Triangle(a, b, e, centre, c);
        if (r + 1 < rings) Triangle(a, e, d, centre, c);
      }
  }

  MeshPtr Done() {
    mesh_->RecalculateBounds();
    return mesh_;
  }

 private:
  MeshPtr mesh_;
};

}  // namespace

// The trunk's open top at 3.6 is hidden in the main ball, which reaches down to 5.4 - 2.7 * 0.8 =
// 3.24.
MeshPtr MakeBigTreeMesh() {
  Builder b(kBigTreeMesh);
  const Color bark = Color::Hex(0x6B4A2B), leaves = Color::Hex(0x5A9E3A), shade = Color::Hex(0x3F7A2C);
  b.Frustum(6, 0.38f, 0.24f, 0, 3.6f, bark, false);
  b.Frustum(5, 0.16f, 0.05f, 2.8f, 4.6f, bark, false, 0.9f);  // a bough into the crown
  b.Ball({0, 5.4f, 0}, 2.7f, 0.8f, 7, 5, leaves, shade);
  b.Ball({1.2f, 4.7f, 0.6f}, 1.7f, 0.85f, 6, 4, leaves, shade);
  b.Ball({-1.0f, 6.3f, -0.7f}, 1.6f, 0.85f, 6, 4, leaves, shade);
  return b.Done();
}

// Each cone starts below the tip of the one beneath (2.8 under 4.0, 4.3 under 5.4), so no gap
// shows. They have floors because a fir can be seen from below.
MeshPtr MakeFirTreeMesh() {
  Builder b(kFirTreeMesh);
  const Color bark = Color::Hex(0x5A3C22), needles = Color::Hex(0x2F6B3A), tip = Color::Hex(0x3C8048);
  b.Frustum(5, 0.26f, 0.16f, 0, 1.6f, bark, false);
  b.Frustum(8, 2.1f, 0, 1.2f, 4.0f, needles, true);
  b.Frustum(8, 1.6f, 0, 2.8f, 5.4f, needles, true, 0.4f);
  b.Frustum(7, 1.1f, 0, 4.3f, 6.9f, tip, true, 0.2f);
  return b.Done();
}

// Each name is looked up separately, so a repeated call keeps what is already registered and adds
// just what is absent.
void RegisterFoliageMeshes() {
  if (!Mesh::Find(kBigTreeMesh)) Mesh::Register(kBigTreeMesh, MakeBigTreeMesh());
  if (!Mesh::Find(kFirTreeMesh)) Mesh::Register(kFirTreeMesh, MakeFirTreeMesh());
  if (!Material::Find(kFoliageMaterial)) {
    MaterialPtr m = Material::Create("Racer/Standard", kFoliageMaterial);
    m->SetFloat("_Glossiness", 0.06f);
    Material::Register(kFoliageMaterial, m);
  }
}

}  // namespace racer
