/*
 * Turns planar outlines into flat-shaded triangles and gathers them into one mesh with an index
 * list per submesh. The solids only work out corners and a rough outward direction; their faces
 * all end in Polygon, which alone appends to mesh_ and subs_, computes the normal and fixes the
 * winding. Finish moves the gathered data out, so it has to come last. Inset stands apart: it
 * returns moved points and touches no builder.
 */
#include "garage/car_geometry.h"

#include <array>
#include <cmath>

namespace racer {

namespace {

// Ear clipping of a simple polygon; returns index triples.
std::vector<std::array<int, 3>> Triangulate(const std::vector<Vec2>& p) {
  std::vector<std::array<int, 3>> out;
  const int n = static_cast<int>(p.size());
  if (n < 3) return out;
  float area = 0;
  for (int i = 0; i < n; ++i) {
    const Vec2 a = p[i], b = p[(i + 1) % n];
    area += a.x * b.y - b.x * a.y;
  }
  std::vector<int> idx(n);
  // Reversing a clockwise outline lets the ear test below read a positive cross product as a
  // convex corner; the triples still index the caller's order of points.
  for (int i = 0; i < n; ++i) idx[i] = area > 0 ? i : n - 1 - i;  // counter-clockwise
  auto cross = [](Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
  while (idx.size() > 3) {
    const int m = static_cast<int>(idx.size());
    bool clipped = false;
    for (int i = 0; i < m && !clipped; ++i) {
      int ia = idx[(i + m - 1) % m], ib = idx[i], ic = idx[(i + 1) % m];
      Vec2 a = p[ia], b = p[ib], c = p[ic];
      if (cross(a, b, c) <= 1e-9f) continue;  // reflex or flat corner
      bool inside = false;
      for (int j : idx) {
        if (j == ia || j == ib || j == ic) continue;
        if (cross(a, b, p[j]) >= 0 && cross(b, c, p[j]) >= 0 && cross(c, a, p[j]) >= 0) {
          inside = true;
          break;
        }
      }
      if (inside) continue;
      out.push_back({ia, ib, ic});
      idx.erase(idx.begin() + i);
      clipped = true;
    }
    if (!clipped) break;  // degenerate rest: fan it
  }
  // Also emits the last regular triangle: with three corners left this runs once, with four left
  // after a failed pass it gives two.
  for (size_t i = 1; i + 1 < idx.size(); ++i) out.push_back({idx[0], idx[i], idx[i + 1]});
  return out;
}

}  // namespace

void FacetBuilder::Polygon(int sub, const std::vector<Vec3>& pts, Vec3 outward, const std::vector<float>& alpha) {
  if (pts.size() < 3) return;
  // Newell's normal, turned to the side the caller calls outside.
  Vec3 n{};
  for (size_t i = 0; i < pts.size(); ++i) {
    Vec3 a = pts[i], b = pts[(i + 1) % pts.size()];
    n += Vec3{(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)};
  }
  n = n.Normalized();
  if (n.Length() < 0.5f) return;
  if (Dot(n, outward) < 0) n = -n;
  // The helper axis changes for nearly vertical normals, where a cross product with y would shrink
  // towards zero. u, v and n are right-handed: n = +z gives u = +x and v = +y.
  Vec3 u = std::fabs(n.y) < 0.9f ? Cross(Vec3{0, 1, 0}, n).Normalized() : Cross(Vec3{1, 0, 0}, n).Normalized();
  Vec3 v = Cross(n, u);
  std::vector<Vec2> flat;
  for (Vec3 p : pts) flat.push_back({Dot(p, u), Dot(p, v)});
  // Corners are not shared between polygons, since each polygon needs its own normal for hard
  // edges.
  uint32_t base = static_cast<uint32_t>(mesh_.vertices.size());
  for (size_t i = 0; i < pts.size(); ++i) {
    mesh_.vertices.push_back(pts[i]);
    mesh_.normals.push_back(n);
    mesh_.uv.push_back(flat[i]);
    mesh_.colors.push_back(Color(1, 1, 1, alpha.empty() ? 1.0f : alpha[i]));
  }
  for (auto t : Triangulate(flat)) {
    uint32_t a = base + t[0], b = base + t[1], c = base + t[2];
    // Front faces wind so that (b - a) x (c - a) points outwards.
    if (Dot(Cross(pts[t[1]] - pts[t[0]], pts[t[2]] - pts[t[0]]), n) < 0) std::swap(b, c);
    subs_[sub].insert(subs_[sub].end(), {a, b, c});
  }
}

void FacetBuilder::Box(int sub, Vec3 c, Vec3 size) {
  Vec3 h = size * 0.5f;
  for (int axis = 0; axis < 3; ++axis)
    for (float s : {-1.0f, 1.0f}) {
      Vec3 n{}, t1{}, t2{};
      (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = s;
      (axis == 0 ? t1.y : axis == 1 ? t1.z : t1.x) = 1;
      (axis == 0 ? t2.z : axis == 1 ? t2.x : t2.y) = 1;
      Vec3 f = c + Scale(n, h), a = Scale(t1, h), b = Scale(t2, h);
      Quad(sub, f - a - b, f + a - b, f + a + b, f - a + b, n);
    }
}

void FacetBuilder::PrismX(int sub, const std::vector<Vec2>& zy, float x0, float x1) {
  const size_t n = zy.size();
  if (n < 3) return;
  Vec2 centre{};
  for (Vec2 p : zy) centre = centre + p / static_cast<float>(n);
  std::vector<Vec3> a, b;
  for (Vec2 p : zy) {
    a.push_back({x0, p.y, p.x});
    b.push_back({x1, p.y, p.x});
  }
  // x0 may exceed x1: callers mirror a part by multiplying both with its side, and the caps then
  // swap direction.
  Polygon(sub, a, {x0 < x1 ? -1.0f : 1.0f, 0, 0});
  Polygon(sub, b, {x0 < x1 ? 1.0f : -1.0f, 0, 0});
  for (size_t i = 0; i < n; ++i) {
    size_t j = (i + 1) % n;
    // Sides face away from the average of the points, which has to lie on the inner side of each
    // edge, as in a convex outline.
    Vec2 mid = (zy[i] + zy[j]) * 0.5f - centre;
    Quad(sub, a[i], a[j], b[j], b[i], {0, mid.y, mid.x});
  }
}

void FacetBuilder::Tube(int sub, Vec3 a, Vec3 b, float radius, int sides) {
  Vec3 d = (b - a).Normalized();
  Vec3 u = std::fabs(d.y) < 0.9f ? Cross(d, Vec3{0, 1, 0}).Normalized() : Cross(d, Vec3{1, 0, 0}).Normalized();
  Vec3 v = Cross(d, u);
  std::vector<Vec3> ra, rb;
  for (int i = 0; i < sides; ++i) {
    float t = 2 * kPi * i / sides;
    Vec3 o = (u * std::cos(t) + v * std::sin(t)) * radius;
    ra.push_back(a + o);
    rb.push_back(b + o);
  }
  for (int i = 0; i < sides; ++i) {
    int j = (i + 1) % sides;
    float t = 2 * kPi * (i + 0.5f) / sides;
    Quad(sub, ra[i], ra[j], rb[j], rb[i], u * std::cos(t) + v * std::sin(t));
  }
  Polygon(sub, ra, -d);
  Polygon(sub, rb, d);
}

bool FacetBuilder::empty() const {
  for (auto& s : subs_)
    if (!s.empty()) return false;
  return true;
}

MeshPtr FacetBuilder::Finish(const std::string& name) {
  auto m = std::make_shared<Mesh>(std::move(mesh_));
  m->name = name;
  // Empty lists are added as well, to keep submesh numbers equal to the callers' sub values.
  for (auto& s : subs_) m->AddSubMesh(s);
  m->RecalculateBounds();
  return m;
}

std::vector<Vec3> Inset(const std::vector<Vec3>& pts, Vec3 normal, float d) {
  const size_t n = pts.size();
  Vec3 centre{};
  for (Vec3 p : pts) centre += p / static_cast<float>(n);
  std::vector<Vec3> out;
  for (size_t i = 0; i < n; ++i) {
    Vec3 prev = pts[(i + n - 1) % n], p = pts[i], next = pts[(i + 1) % n];
    auto inward = [&](Vec3 a, Vec3 b) {
      Vec3 w = Cross(normal, b - a).Normalized();
      return Dot(w, centre - a) < 0 ? -w : w;
    };
    Vec3 i1 = inward(prev, p), i2 = inward(p, next);
    float k = 1 + Dot(i1, i2);
    // Dividing by k moves both edges by d: at a right angle k = 1 and the corner goes d along each
    // inward direction, on a straight run k = 2 and it goes d once. The floor of 0.2 stops
    // needle-sharp corners from shooting far inwards.
    out.push_back(p + (i1 + i2) * (d / std::max(k, 0.2f)));
  }
  return out;
}

}  // namespace racer
