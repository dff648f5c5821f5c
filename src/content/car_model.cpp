/*
 * Builds a low-poly car from flat polygons, in metres, with z forward, y up and the ground at y =
 * 0. The Add functions hand planar outlines to a FacetBuilder, which finds a normal, cuts each
 * outline into triangles and files them under a submesh; Finish turns the result into one mesh.
 * Finished meshes are registered by name, so a later car looks them up instead of building them
 * again. The order of each submesh enum has to match the material list passed to Part, since only
 * the index links the two.
 */
#include "content/car_model.h"

#include <array>
#include <cmath>

#include "engine/engine.h"

namespace racer {

namespace {

// ---- flat-shaded geometry ------------------------------------------------------------

// Ear clipping of a simple polygon; returns index triples.
std::vector<std::array<int, 3>> Triangulate(const std::vector<Vec2>& p) {
  // Works on a list of the corners still left. Each pass cuts off one convex corner with no other
  // corner in its triangle, so n points give n - 2 triangles: 32 for the 34 points of the body's
  // side. The wheel arches make that side concave, and a plain fan from one corner would fill them
  // in.
  std::vector<std::array<int, 3>> out;
  const int n = static_cast<int>(p.size());
  if (n < 3) return out;
  float area = 0;
  for (int i = 0; i < n; ++i) {
    const Vec2 a = p[i], b = p[(i + 1) % n];
    area += a.x * b.y - b.x * a.y;
  }
  std::vector<int> idx(n);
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
  for (size_t i = 1; i + 1 < idx.size(); ++i) out.push_back({idx[0], idx[i], idx[i + 1]});
  return out;
}

// Planar polygons, each with its own vertices and face normal, gathered into
// submeshes (one per material).
class FacetBuilder {
 public:
  explicit FacetBuilder(int submeshes) : subs_(submeshes) {}

  // Adds one flat face. The points may run either way round, as outward settles the facing, but
  // they must lie in one plane and follow the edge in order. alpha is either empty, for fully
  // opaque, or holds one value per point. sub is used as an index unchecked, so it has to be below
  // the count given to the constructor.
  void Polygon(int sub, const std::vector<Vec3>& pts, Vec3 outward, const std::vector<float>& alpha = {}) {
    if (pts.size() < 3) return;
    // Newell's normal, turned to the side the caller calls outside.
    Vec3 n{};
    for (size_t i = 0; i < pts.size(); ++i) {
      Vec3 a = pts[i], b = pts[(i + 1) % pts.size()];
      n += Vec3{(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)};
    }
    n = n.Normalized();
    // A real normal has length 1, so a shorter one means the points enclose no area; leaving here
    // keeps stray vertices out of the mesh.
    if (n.Length() < 0.5f) return;
    if (Dot(n, outward) < 0) n = -n;
    // u and v span the face's plane. The cross product with the y axis shrinks to nothing for a
    // face looking straight up or down, so beyond 0.9 the x axis takes its place.
    Vec3 u = std::fabs(n.y) < 0.9f ? Cross(Vec3{0, 1, 0}, n).Normalized() : Cross(Vec3{1, 0, 0}, n).Normalized();
    Vec3 v = Cross(n, u);
    std::vector<Vec2> flat;
    for (Vec3 p : pts) flat.push_back({Dot(p, u), Dot(p, v)});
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
  void Quad(int sub, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward) { Polygon(sub, {a, b, c, d}, outward); }
  void Box(int sub, Vec3 c, Vec3 size) {
    Vec3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis)
      for (float s : {-1.0f, 1.0f}) {
        Vec3 n{}, t1{}, t2{};
        (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = s;
        (axis == 0 ? t1.y : axis == 1 ? t1.z : t1.x) = 1;
        (axis == 0 ? t2.z : axis == 1 ? t2.x : t2.y) = 1;
        // f is the centre of the face, and a and b are half its two edges, so the four corners are
        // f plus or minus both.
        Vec3 f = c + Scale(n, h), a = Scale(t1, h), b = Scale(t2, h);
        Quad(sub, f - a - b, f + a - b, f + a + b, f - a + b, n);
      }
  }
  // Moves the vertex data out, so a builder can be finished once only. Submeshes go in by index,
  // empty ones too, which keeps the numbers aligned with the material list.
  MeshPtr Finish(const std::string& name) {
    auto m = std::make_shared<Mesh>(std::move(mesh_));
    m->name = name;
    for (auto& s : subs_) m->AddSubMesh(s);
    m->RecalculateBounds();
    return m;
  }

 private:
  Mesh mesh_;
  std::vector<std::vector<uint32_t>> subs_;
};

// A convex planar polygon with every edge moved inwards by d.
std::vector<Vec3> Inset(const std::vector<Vec3>& pts, Vec3 normal, float d) {
  const size_t n = pts.size();
  Vec3 centre{};
  for (Vec3 p : pts) centre += p / static_cast<float>(n);
  std::vector<Vec3> out;
  for (size_t i = 0; i < n; ++i) {
    Vec3 prev = pts[(i + n - 1) % n], p = pts[i], next = pts[(i + 1) % n];
    auto inward = [&](Vec3 a, Vec3 b) {
      // The cross product gives a perpendicular within the plane, and the centre decides its sign.
      // That holds only while the centre lies inside of every edge, hence the need for a convex
      // polygon.
      Vec3 w = Cross(normal, b - a).Normalized();
      return Dot(w, centre - a) < 0 ? -w : w;
    };
    Vec3 i1 = inward(prev, p), i2 = inward(p, next);
    // Moving by (i1 + i2) * d / k shifts both edges by exactly d. At a square corner the dot
    // product is 0, so the point moves d along each edge normal. A very sharp corner would bring k
    // close to 0 and throw the point far away; holding it at 0.2 limits the move to about 3.2 d.
    float k = 1 + Dot(i1, i2);
    out.push_back(p + (i1 + i2) * (d / std::max(k, 0.2f)));
  }
  return out;
}

// ---- the car's shape ------------------------------------------------------------------------

constexpr float kHalfWidth = 0.88f;   // body sides
constexpr float kBevel = 0.05f;       // rounded-over edge of the body
constexpr float kWheelX = 0.80f;
constexpr float kWheelZ = 1.35f;
constexpr float kWheelHalfWidth = 0.13f;
constexpr float kArchRadius = 0.41f;
constexpr float kSill = 0.26f;

enum BodySub { kPaint, kTrim };

struct OutlinePoint {
  Vec2 p;     // (z, y)
  bool arch;  // the edge to the next point lines a wheel arch
};

// The side silhouette, nose to tail over the top, then back under the sills
// and over the two wheel arches.
std::vector<OutlinePoint> BodyOutline() {
  std::vector<OutlinePoint> o;
  auto add = [&](float z, float y, bool arch = false) { o.push_back({{z, y}, arch}); };
  add(2.12f, 0.30f);
  add(2.18f, 0.40f);
  add(2.18f, 0.64f);
  add(2.10f, 0.74f);
  add(1.60f, 0.84f);
  add(0.85f, 0.93f);
  add(-1.55f, 0.97f);
  add(-1.98f, 1.00f);  // a lip spoiler on the boot
  add(-2.12f, 0.92f);
  add(-2.16f, 0.80f);
  add(-2.16f, 0.42f);
  add(-2.08f, 0.28f);
  // Lines one arch from back to front: a foot on the sill, nine points from 180 degrees down to 0,
  // then the front foot. That last point leaves the arch flag off because its edge runs along the
  // underside, to the next arch or the nose.
  auto arch = [&](float zc) {
    const int steps = 8;
    add(zc - kArchRadius, kSill, true);
    for (int i = 0; i <= steps; ++i) {
      float th = kPi * (1 - static_cast<float>(i) / steps);
      add(zc + std::cos(th) * kArchRadius, kCarWheelRadius + std::sin(th) * kArchRadius, true);
    }
    add(zc + kArchRadius, kSill);
  };
  // The rear arch comes first: the outline has reached the tail and now runs forward, and the
  // other order would make it cross itself.
  arch(-kWheelZ);
  arch(kWheelZ);
  return o;
}

Vec3 At(float x, Vec2 zy) { return {x, zy.y, zy.x}; }

void AddBody(FacetBuilder& b) {
  // The sides are flat at x = 0.88 and -0.88. A copy of the silhouette, pushed out by the bevel,
  // sits at x = 0.83 and -0.83, and strips joining the two outlines soften the edge all the way
  // round.
  std::vector<OutlinePoint> o = BodyOutline();
  const size_t n = o.size();
  float area = 0;
  for (size_t i = 0; i < n; ++i) {
    Vec2 a = o[i].p, c = o[(i + 1) % n].p;
    area += a.x * c.y - c.x * a.y;
  }
  // Outward normals of the silhouette's edges and corners, in (z, y).
  auto edgeNormal = [&](size_t i) {
    Vec2 d = o[(i + 1) % n].p - o[i].p;
    // Which side is outside depends on the running direction, so the sign of the area picks it. A
    // bottom edge going forward, (1, 0), gives (0, -1), straight down.
    Vec2 nn = area > 0 ? Vec2{d.y, -d.x} : Vec2{-d.y, d.x};
    return nn / std::max(nn.Length(), 1e-6f);
  };
  std::vector<Vec2> grown(n);
  for (size_t i = 0; i < n; ++i) {
    Vec2 nn = edgeNormal((i + n - 1) % n) + edgeNormal(i);
    grown[i] = o[i].p + nn / std::max(nn.Length(), 1e-6f) * kBevel;
  }
  // Sides: the silhouette itself.
  for (float s : {-1.0f, 1.0f}) {
    std::vector<Vec3> side;
    for (const OutlinePoint& q : o) side.push_back(At(s * kHalfWidth, q.p));
    b.Polygon(kPaint, side, {s, 0, 0});
  }
  // Around it: a bevel from each side, then the band across the top.
  const float inner = kHalfWidth - kBevel;
  for (size_t i = 0; i < n; ++i) {
    size_t j = (i + 1) % n;
    Vec2 en = edgeNormal(i);
    // Trim covers the arches and whatever faces mostly down. The slanted edge under the nose has a
    // normal with y of about -0.51 and stays painted, while the underside between the arches, at
    // -1, turns dark.
    const int sub = o[i].arch || en.y < -0.6f ? kTrim : kPaint;
    Vec3 out3{0, en.y, en.x};
    b.Quad(sub, At(kHalfWidth, o[i].p), At(kHalfWidth, o[j].p), At(inner, grown[j]), At(inner, grown[i]),
           out3 + Vec3{0.7f, 0, 0});
    b.Quad(sub, At(-kHalfWidth, o[i].p), At(-kHalfWidth, o[j].p), At(-inner, grown[j]), At(-inner, grown[i]),
           out3 + Vec3{-0.7f, 0, 0});
    b.Quad(sub, At(inner, grown[i]), At(inner, grown[j]), At(-inner, grown[j]), At(-inner, grown[i]), out3);
  }
  // Dark sills between the arches, grille and intakes at the nose, a panel at the tail.
  for (float s : {-1.0f, 1.0f}) {
    float x = s * (kHalfWidth + 0.004f);
    float z0 = -kWheelZ + kArchRadius + 0.02f, z1 = kWheelZ - kArchRadius - 0.02f;
    b.Quad(kTrim, {x, kSill, z0}, {x, kSill, z1}, {x, 0.36f, z1}, {x, 0.36f, z0}, {s, 0, 0});
  }
  // The grown outline reaches no further than 2.23 at the nose and -2.21 at the tail. Another 4 mm
  // puts the panels just in front of the paint, so the surfaces do not flicker through each other.
  const float nose = 2.18f + kBevel + 0.004f, tail = -2.16f - kBevel - 0.004f;
  b.Quad(kTrim, {-0.40f, 0.44f, nose}, {0.40f, 0.44f, nose}, {0.40f, 0.58f, nose}, {-0.40f, 0.58f, nose}, {0, 0, 1});
  b.Quad(kTrim, {-0.70f, 0.33f, nose - 0.01f}, {0.70f, 0.33f, nose - 0.01f}, {0.70f, 0.39f, nose - 0.005f},
         {-0.70f, 0.39f, nose - 0.005f}, {0, 0, 1});
  b.Quad(kTrim, {-0.42f, 0.62f, tail}, {0.42f, 0.62f, tail}, {0.42f, 0.74f, tail}, {-0.42f, 0.74f, tail}, {0, 0, -1});
  b.Quad(kTrim, {-0.72f, 0.36f, tail}, {0.72f, 0.36f, tail}, {0.72f, 0.46f, tail}, {-0.72f, 0.46f, tail}, {0, 0, -1});
  // Side mirrors on short stalks.
  for (float s : {-1.0f, 1.0f}) {
    b.Box(kPaint, {s * 0.95f, 1.05f, 0.66f}, {0.12f, 0.09f, 0.16f});
    b.Box(kTrim, {s * 0.86f, 1.0f, 0.68f}, {0.08f, 0.03f, 0.05f});
  }
}

// The cabin: a roof on four pillars, each window framed in paint with the
// dark interior behind tinted glass.
void AddCabin(FacetBuilder& body, FacetBuilder& glass) {
  // The base lies slightly below the body's top, which with its bevel rises from about 0.98 to
  // 1.02 under the cabin, so no gap shows.
  const float yBase = 0.96f, yRoof = 1.36f;
  const float wBase = 0.80f, wRoof = 0.64f;
  const float zFront = 0.85f, zRear = -1.50f, zRoofFront = 0.02f, zRoofRear = -0.92f;
  auto P = [](float x, float y, float z) { return Vec3{x, y, z}; };
  const Vec3 fl = P(-wBase, yBase, zFront), fr = P(wBase, yBase, zFront), rl = P(-wBase, yBase, zRear),
             rr = P(wBase, yBase, zRear);
  const Vec3 tfl = P(-wRoof, yRoof, zRoofFront), tfr = P(wRoof, yRoof, zRoofFront), trl = P(-wRoof, yRoof, zRoofRear),
             trr = P(wRoof, yRoof, zRoofRear);
  body.Quad(kPaint, tfl, tfr, trr, trl, {0, 1, 0});

  // Makes one window in layers: painted quads between the face and its inset copy, a dark polygon
  // filling the inset, and a pane 6 mm in front of that in the separate glass mesh. The face must
  // be flat and convex, as Inset relies on it.
  auto window = [&](std::vector<Vec3> face, Vec3 outward, float frame) {
    Vec3 n = Cross(face[1] - face[0], face[2] - face[0]).Normalized();
    if (Dot(n, outward) < 0) n = -n;
    std::vector<Vec3> in = Inset(face, n, frame);
    for (size_t i = 0; i < face.size(); ++i) {
      size_t j = (i + 1) % face.size();
      body.Quad(kPaint, face[i], face[j], in[j], in[i], n);
    }
    body.Polygon(kTrim, in, n);
    std::vector<Vec3> pane;
    for (Vec3 p : in) pane.push_back(p + n * 0.006f);
    glass.Polygon(0, pane, n);
  };
  window({fl, fr, tfr, tfl}, {0, 0.6f, 1}, 0.06f);
  window({rr, rl, trl, trr}, {0, 0.6f, -1}, 0.07f);
  // Side windows, split by the middle pillar.
  auto lerp = [](Vec3 a, Vec3 b, float t) { return a + (b - a) * t; };
  for (float s : {-1.0f, 1.0f}) {
    Vec3 f = s > 0 ? fr : fl, r = s > 0 ? rr : rl, tf = s > 0 ? tfr : tfl, tr = s > 0 ? trr : trl;
    // The fractions differ because the roof is shorter than the base: 0.52 of the base gives z =
    // -0.372 and 0.42 of the roof gives z = -0.375, so the pillar stands almost upright.
    Vec3 mb = lerp(f, r, 0.52f), mt = lerp(tf, tr, 0.42f);
    window({f, mb, mt, tf}, {s, 0, 0}, 0.05f);
    window({mb, r, tr, mt}, {s, 0, 0}, 0.05f);
  }
}

enum LightSub { kHead, kTail };

void AddLights(FacetBuilder& b) {
  // The lamps sit 4 mm further out than the trim panels AddBody places at the nose and tail.
  const float nose = 2.18f + kBevel + 0.008f, tail = -2.16f - kBevel - 0.008f;
  for (float s : {-1.0f, 1.0f}) {
    float a = s * 0.46f, c = s * 0.80f;
    b.Quad(kHead, {a, 0.51f, nose}, {c, 0.51f, nose}, {c, 0.63f, nose}, {a, 0.61f, nose}, {0, 0, 1});
    float d = s * 0.47f, e = s * 0.79f;
    b.Quad(kTail, {d, 0.65f, tail}, {e, 0.65f, tail}, {e, 0.75f, tail}, {d, 0.75f, tail}, {0, 0, -1});
  }
}

// A tube of light along the sills and a glow on the ground that fades out
// from under the car: vertex alpha carries the fall-off.
void AddNeon(FacetBuilder& b) {
  for (float s : {-1.0f, 1.0f}) b.Box(0, {s * 0.74f, 0.19f, 0}, {0.03f, 0.03f, 3.0f});
  b.Box(0, {0, 0.19f, 2.0f}, {1.4f, 0.03f, 0.03f});
  b.Box(0, {0, 0.19f, -2.0f}, {1.4f, 0.03f, 0.03f});
  const float y = 0.012f;
  const float ix = 0.72f, iz = 1.85f, spread = 0.75f;
  // Inner rectangle at full strength, a ring of quads out to nothing.
  b.Polygon(0, {{-ix, y, -iz}, {ix, y, -iz}, {ix, y, iz}, {-ix, y, iz}}, {0, 1, 0}, {0.75f, 0.75f, 0.75f, 0.75f});
  const int steps = 6;  // per rounded corner
  std::vector<Vec3> innerRing, outerRing;
  const Vec2 corners[4] = {{ix, iz}, {-ix, iz}, {-ix, -iz}, {ix, -iz}};
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i <= steps; ++i) {
      float th = (c + static_cast<float>(i) / steps) * kPi / 2;
      Vec2 k = corners[c];
      innerRing.push_back({k.x, y, k.y});
      outerRing.push_back({k.x + std::cos(th) * spread, y, k.y + std::sin(th) * spread});
    }
  // Of the 28 strips, 24 fan out around the corners and 4 run along the straight sides. Alpha 0.75
  // on the inner edge matches the rectangle, so no seam shows, and 0 on the outer edge lets the
  // glow die away.
  for (size_t i = 0; i < innerRing.size(); ++i) {
    size_t j = (i + 1) % innerRing.size();
    std::vector<Vec3> q{innerRing[i], outerRing[i], outerRing[j], innerRing[j]};
    // Corners repeat an inner point: those quads are triangles.
    if ((innerRing[i] - innerRing[j]).Length() < 1e-5f) q = {innerRing[i], outerRing[i], outerRing[j]};
    std::vector<float> alpha = q.size() == 4 ? std::vector<float>{0.75f, 0, 0, 0.75f} : std::vector<float>{0.75f, 0, 0};
    b.Polygon(0, q, {0, 1, 0}, alpha);
  }
}

enum WheelSub { kTyre, kRim, kHub };

// A wheel on the x axis, its rim facing +x.
void AddWheel(FacetBuilder& b) {
  const int seg = 20;
  const float R = kCarWheelRadius, hw = kWheelHalfWidth, shoulder = 0.03f;
  const float rimR = 0.235f, lipR = 0.21f;
  auto ring = [&](float x, float r, int i) {
    float a = 2 * kPi * i / seg;
    return Vec3{x, std::cos(a) * r, std::sin(a) * r};
  };
  for (int i = 0; i < seg; ++i) {
    int j = i + 1;
    float mid = 2 * kPi * (i + 0.5f) / seg;
    Vec3 radial{0, std::cos(mid), std::sin(mid)};
    // Tread and its rounded shoulders.
    b.Quad(kTyre, ring(-hw + shoulder, R, i), ring(hw - shoulder, R, i), ring(hw - shoulder, R, j),
           ring(-hw + shoulder, R, j), radial);
    for (float s : {-1.0f, 1.0f}) {
      b.Quad(kTyre, ring(s * (hw - shoulder), R, i), ring(s * hw, R - shoulder, i), ring(s * hw, R - shoulder, j),
             ring(s * (hw - shoulder), R, j), radial + Vec3{s, 0, 0});
      // Sidewalls down to the rim; the inner one closes the wheel.
      float to = s > 0 ? rimR : 0.0f;
      if (to > 0)
        b.Quad(kTyre, ring(s * hw, R - shoulder, i), ring(s * hw, to, i), ring(s * hw, to, j),
               ring(s * hw, R - shoulder, j), {s, 0, 0});
      else
        b.Polygon(kTyre, {ring(s * hw, R - shoulder, i), ring(s * hw, R - shoulder, j), {s * hw, 0, 0}}, {s, 0, 0});
    }
    // Rim: a lip, the barrel going in, a dark well behind the spokes.
    const float xLip = hw + 0.002f, xWell = hw - 0.07f;
    b.Quad(kRim, ring(xLip, rimR, i), ring(xLip, lipR, i), ring(xLip, lipR, j), ring(xLip, rimR, j), {1, 0, 0});
    b.Quad(kRim, ring(xLip, lipR, i), ring(xWell, lipR, i), ring(xWell, lipR, j), ring(xLip, lipR, j), -radial);
    b.Polygon(kHub, {ring(xWell, lipR, i), ring(xWell, lipR, j), {xWell, 0, 0}}, {1, 0, 0});
  }
  // Five spokes, each a raised bar with sloped sides.
  const float xSpoke = hw - 0.02f, depth = 0.025f;
  for (int k = 0; k < 5; ++k) {
    float a = 2 * kPi * k / 5;
    Vec3 d{0, std::cos(a), std::sin(a)}, p{0, -std::sin(a), std::cos(a)};
    // The spoke ends 5 mm beyond the barrel's 0.21, which buries its tip instead of leaving a
    // slit. Its full width narrows from 0.09 at the hub to 0.06 at the rim.
    const float r0 = 0.05f, r1 = lipR + 0.005f, w0 = 0.045f, w1 = 0.03f;
    Vec3 x{xSpoke, 0, 0}, back{xSpoke - depth, 0, 0};
    Vec3 a0 = x + d * r0 - p * w0, a1 = x + d * r1 - p * w1, b1 = x + d * r1 + p * w1, b0 = x + d * r0 + p * w0;
    b.Quad(kRim, a0, a1, b1, b0, {1, 0, 0});
    b.Quad(kRim, a0, a1, back + d * r1 - p * (w1 + 0.012f), back + d * r0 - p * (w0 + 0.012f), -p + Vec3{0.5f, 0, 0});
    b.Quad(kRim, b0, b1, back + d * r1 + p * (w1 + 0.012f), back + d * r0 + p * (w0 + 0.012f), p + Vec3{0.5f, 0, 0});
  }
  // Hub cap.
  std::vector<Vec3> cap;
  for (int i = 0; i < 10; ++i) cap.push_back(ring(hw + 0.004f, 0.065f, i * seg / 10));
  b.Polygon(kRim, cap, {1, 0, 0});
}

// Returns the registered mesh of that name, or builds and registers it. The name alone is the key,
// so two shapes must not share one, and subs must cover the submesh indices that build uses.
MeshPtr SharedMesh(const std::string& name, void (*build)(FacetBuilder&), int subs) {
  if (MeshPtr m = Mesh::Find(name)) return m;
  FacetBuilder b(subs);
  build(b);
  MeshPtr m = b.Finish(name);
  Mesh::Register(name, m);
  return m;
}

GameObject* Part(Engine& engine, const char* name, Transform* parent, MeshPtr mesh, std::vector<MaterialPtr> mats) {
  GameObject* g = engine.CreateObject(name, false, parent);
  g->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
  g->AddComponent<MeshRenderer>()->sharedMaterials = std::move(mats);
  return g;
}

}  // namespace

// Cars built from one CarMaterials share its materials, so a colour set on one shows on all of
// them; a car with its own paint needs its own set. The style does not reach lamps, tyres and
// trim, whose colours are fixed here.
CarMaterials MakeCarMaterials(const CarStyle& style) {
  CarMaterials m;
  m.body = Material::Create("Racer/CarPaint", "Car Body");
  m.body->SetColor(style.body);
  m.body->SetFloat("_Metallic", 0);  // the grey of "_ReflectionColor" says how metallic
  m.body->SetColor("_ReflectionColor", Color(style.metallic, style.metallic, style.metallic, 1));
  m.body->SetFloat("_ReflectionStrength", style.gloss);
  m.rims = Material::Create("Racer/CarPaint", "Car Rims");
  m.rims->SetColor(style.rims);
  m.rims->SetFloat("_Metallic", 0.9f);
  m.rims->SetColor("_ReflectionColor", Color(0.8f, 0.8f, 0.8f, 1));
  m.rims->SetFloat("_ReflectionStrength", 0.6f);
  m.glass = Material::Create("Racer/Glass", "Car Glass");
  m.glass->SetColor(style.glass);
  m.lights = Material::Create("Racer/Unlit", "Car Headlights");
  m.lights->SetColor(Color(1.0f, 0.97f, 0.88f, 1));
  m.tailLights = Material::Create("Racer/Unlit", "Car Tail Lights");
  m.tailLights->SetColor(Color(0.86f, 0.05f, 0.07f, 1));
  m.neon = Material::Create("Racer/Neon", "Car Neon");
  m.neon->SetColor(style.neon);
  m.neon->SetFloat("_Intensity", 1.6f);
  m.tyres = Material::Create("Racer/Standard", "Car Tyres");
  m.tyres->SetColor(Color(0.06f, 0.06f, 0.065f, 1));
  m.tyres->SetFloat("_Glossiness", 0.15f);
  m.trim = Material::Create("Racer/Standard", "Car Trim");
  m.trim->SetColor(Color(0.05f, 0.05f, 0.06f, 1));
  m.trim->SetFloat("_Glossiness", 0.35f);
  return m;
}

CarModel BuildCarModel(Engine& engine, const CarMaterials& mats, Transform* parent) {
  MeshPtr body = Mesh::Find("Car/Body"), glass = Mesh::Find("Car/Glass");
  // Both are rebuilt if either is absent, since AddCabin writes its frames into the body and its
  // panes into the glass in one go.
  if (!body || !glass) {
    FacetBuilder b(2), g(1);
    AddBody(b);
    AddCabin(b, g);
    body = b.Finish("Car/Body");
    glass = g.Finish("Car/Glass");
    Mesh::Register("Car/Body", body);
    Mesh::Register("Car/Glass", glass);
  }
  MeshPtr lights = SharedMesh("Car/Lights", AddLights, 2);
  MeshPtr neon = SharedMesh("Car/Neon", AddNeon, 1);
  MeshPtr wheel = SharedMesh("Car/Wheel", AddWheel, 3);

  CarModel car;
  car.materials = mats;
  car.root = engine.CreateObject("Car", false, parent);
  Transform* t = car.root->transform();
  Part(engine, "Body", t, body, {mats.body, mats.trim});
  Part(engine, "Glass", t, glass, {mats.glass});
  Part(engine, "Lights", t, lights, {mats.lights, mats.tailLights});
  Part(engine, "Neon", t, neon, {mats.neon});
  struct W {
    const char* name;
    float x, z;
  };
  for (W w : {W{"WheelFL", -kWheelX, kWheelZ}, W{"WheelFR", kWheelX, kWheelZ}, W{"WheelRL", -kWheelX, -kWheelZ},
              W{"WheelRR", kWheelX, -kWheelZ}}) {
    GameObject* g = Part(engine, w.name, t, wheel, {mats.tyres, mats.rims, mats.trim});
    // The wheel mesh is centred on its axle, so lifting it by its radius sets the tread on y = 0.
    g->transform()->SetLocalPosition({w.x, kCarWheelRadius, w.z});
    // One mesh with its rim towards +x serves both sides. The half turn also points the left
    // wheels' local x axis the opposite way from the right wheels', which matters to code that
    // rolls them.
    if (w.x < 0) g->transform()->SetLocalEulerAngles({0, 180, 0});  // rim outwards
    car.wheels.push_back(g);
  }
  return car;
}

}  // namespace racer
