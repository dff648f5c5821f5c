// The body, cabin, lamps, neon, doors and plate of a car from its shape.
#include <cmath>

#include "garage/car_geometry.h"
#include "garage/car_meshes.h"

namespace racer {

namespace {

// The side faces keep the plain outline at full half width, while the outline grown by this amount
// runs across the middle. Nose, tail and deck therefore lie this far outside the profile, and
// whatever is laid on them from noseZ(), tailZ() or TopAt() has to add it or it ends up inside the
// paint.
constexpr float kBevel = 0.05f;  // rounded-over edge of the body

struct OutlinePoint {
  Vec2 p;     // (z, y)
  bool arch;  // the edge to the next point lines a wheel arch
};

// The side silhouette: the profile nose to tail over the top, then back
// under the sills and over the two wheel arches.
std::vector<OutlinePoint> BodyOutline(const CarShape& s) {
  std::vector<OutlinePoint> o;
  auto add = [&](float z, float y, bool arch = false) { o.push_back({{z, y}, arch}); };
  for (Vec2 p : s.profile) add(p.x, p.y);
  // Appends 11 points from z = zc - r to zc + r, tail towards nose. The rear arch must be added
  // before the front one to keep the outline a single loop that does not cross itself. The wheel
  // centre sits at the wheel radius, which puts the ground at y = 0.
  auto arch = [&](float zc) {
    const int steps = 8;
    const float r = s.archRadius, yc = s.wheelRadius;
    // The arch meets the sill where its circle crosses the sill height.
    add(zc - r, s.sill, true);
    // The angle falls from pi to 0: i = 0 is the arch's rear end, i = 4 its crown at yc + r, i = 8
    // its front end. With a wheel centre no higher than the sill, the end points coincide with the
    // sill points and leave zero-length edges, which the normals in AddBody allow for.
    for (int i = 0; i <= steps; ++i) {
      float th = kPi * (1 - static_cast<float>(i) / steps);
      add(zc + std::cos(th) * r, std::max(s.sill, yc + std::sin(th) * r), true);
    }
    // Not flagged as arch, because the edge that starts here is the sill after the rear arch, or
    // the closing edge to the first profile point after the front one.
    add(zc + r, s.sill);
  };
  arch(s.wheelRear);
  arch(s.wheelFront);
  return o;
}

Vec3 At(float x, Vec2 zy) { return {x, zy.y, zy.x}; }

void AddBody(FacetBuilder& b, const CarDesign& car) {
  const CarShape& s = car.shape;
  std::vector<OutlinePoint> o = BodyOutline(s);
  const size_t n = o.size();
  // Sums to twice the signed area of the outline in (z, y). Its sign gives the winding, so edge
  // normals point outwards for either direction of travel. Nose to tail over the top gives a
  // positive area, and a roof edge with d = (-1, 0) gets the normal (0, 1), straight up.
  float area = 0;
  for (size_t i = 0; i < n; ++i) {
    Vec2 a = o[i].p, c = o[(i + 1) % n].p;
    area += a.x * c.y - c.x * a.y;
  }
  auto edgeNormal = [&](size_t i) {
    Vec2 d = o[(i + 1) % n].p - o[i].p;
    Vec2 nn = area > 0 ? Vec2{d.y, -d.x} : Vec2{-d.y, d.x};
    return nn / std::max(nn.Length(), 1e-6f);
  };
  std::vector<Vec2> grown(n);
  // Each vertex moves kBevel along the bisector of its two edges' normals, so at a sharp corner
  // the edges themselves move out by less. The lower bounds on the lengths turn a zero-length edge
  // or two opposed normals into a zero vector instead of dividing by zero.
  for (size_t i = 0; i < n; ++i) {
    Vec2 nn = edgeNormal((i + n - 1) % n) + edgeNormal(i);
    grown[i] = o[i].p + nn / std::max(nn.Length(), 1e-6f) * kBevel;
  }
  const float hw = s.halfWidth;
  for (float side : {-1.0f, 1.0f}) {
    std::vector<Vec3> face;
    for (const OutlinePoint& q : o) face.push_back(At(side * hw, q.p));
    b.Polygon(kSubPaint, face, {side, 0, 0});
  }
  const float inner = hw - kBevel;
  // Each outline edge gives three quads: a bevel on either side, from the face at hw to the grown
  // outline at inner, and a strip across the car between them. They reuse the same corner
  // positions, so the shell closes without gaps.
  for (size_t i = 0; i < n; ++i) {
    size_t j = (i + 1) % n;
    Vec2 en = edgeNormal(i);
    // The underside is dark like the arches. The normal has unit length, so y below -0.6 means the
    // edge faces more than about 37 degrees downwards.
    const int sub = o[i].arch || en.y < -0.6f ? kSubTrim : kSubPaint;
    Vec3 out3{0, en.y, en.x};
    b.Quad(sub, At(hw, o[i].p), At(hw, o[j].p), At(inner, grown[j]), At(inner, grown[i]), out3 + Vec3{0.7f, 0, 0});
    b.Quad(sub, At(-hw, o[i].p), At(-hw, o[j].p), At(-inner, grown[j]), At(-inner, grown[i]), out3 + Vec3{-0.7f, 0, 0});
    b.Quad(sub, At(inner, grown[i]), At(inner, grown[j]), At(-inner, grown[j]), At(-inner, grown[i]), out3);
  }
  // Dark sills between the arches; grille and intake at the nose, a panel at the tail.
  for (float side : {-1.0f, 1.0f}) {
    // Held 0.004 off the body side, since two surfaces in one plane would flicker against each
    // other.
    float x = side * (hw + 0.004f);
    float z0 = s.wheelRear + s.archRadius + 0.02f, z1 = s.wheelFront - s.archRadius - 0.02f;
    b.Quad(kSubTrim, {x, s.sill, z0}, {x, s.sill, z1}, {x, s.sill + 0.1f, z1}, {x, s.sill + 0.1f, z0}, {side, 0, 0});
  }
  const float nose = s.noseZ() + kBevel + 0.004f, tail = s.tailZ() - kBevel - 0.004f;
  // Half the grille's width. It stops 0.04 short of the headlamps' inner edges and is capped so
  // that the grille spans at most half the car.
  const float gw = std::min(s.headX0 - 0.04f, hw * 0.5f);
  b.Quad(kSubTrim, {-gw, s.headY0 - 0.06f, nose}, {gw, s.headY0 - 0.06f, nose}, {gw, s.headY1, nose},
         {-gw, s.headY1, nose}, {0, 0, 1});
  const float iy = s.profile.front().y + 0.04f;
  b.Quad(kSubTrim, {-hw * 0.8f, iy, nose - 0.01f}, {hw * 0.8f, iy, nose - 0.01f}, {hw * 0.8f, iy + 0.07f, nose - 0.005f},
         {-hw * 0.8f, iy + 0.07f, nose - 0.005f}, {0, 0, 1});
  const float ty = s.profile.back().y + 0.08f;
  b.Quad(kSubTrim, {-hw * 0.82f, ty, tail}, {hw * 0.82f, ty, tail}, {hw * 0.82f, ty + 0.1f, tail},
         {-hw * 0.82f, ty + 0.1f, tail}, {0, 0, -1});
  // Side mirrors on short stalks, at the foot of the windscreen.
  const CarCabin& c = s.cabin;
  for (float side : {-1.0f, 1.0f}) {
    // AddMirrors in car_builder.cpp places the mirror glass from these same numbers. The housing
    // is 0.16 deep around zFront - 0.2, so its back face is at zFront - 0.28 and the glass sits
    // 0.004 behind that. Move or resize both together.
    b.Box(kSubPaint, {side * (hw + 0.07f), c.yBase + 0.09f, c.zFront - 0.2f}, {0.12f, 0.09f, 0.16f});
    b.Box(kSubTrim, {side * (hw + 0.0f), c.yBase + 0.04f, c.zFront - 0.18f}, {0.08f, 0.03f, 0.05f});
  }
  // The doors' openings: dark behind the door panels, seen when they open.
  const DoorFrame d = DoorOf(car);
  for (float side : {-1.0f, 1.0f}) {
    // Between the body side and the door: this is 0.002 out, while the closed door's painted skin
    // from CarDoorMesh stands 0.012 out and covers it.
    float x = side * (hw + 0.002f);
    b.Quad(kSubTrim, {x, d.yBottom, d.zRear}, {x, d.yBottom, d.zFront}, {x, d.yTop, d.zFront}, {x, d.yTop, d.zRear},
           {side, 0, 0});
  }
  // An open load bed: a dark floor sunk into the deck, rails along its sides.
  if (s.bedFront != s.bedRear) {
    // The deck height is sampled only at the middle of the bed, so the floor is level and fits a
    // deck that is level there too. Leaving 0.07 on each side makes room for the rails, which fill
    // the width from w to inner.
    const float y = s.TopAt((s.bedFront + s.bedRear) / 2) + kBevel + 0.003f, w = inner - 0.07f;
    b.Quad(kSubTrim, {-w, y, s.bedRear}, {w, y, s.bedRear}, {w, y, s.bedFront}, {-w, y, s.bedFront}, {0, 1, 0});
    for (float side : {-1.0f, 1.0f})
      b.Box(kSubPaint, {side * (w + 0.035f), y + 0.02f, (s.bedFront + s.bedRear) / 2},
            {0.07f, 0.05f, std::fabs(s.bedFront - s.bedRear)});
    b.Box(kSubTrim, {0, y + 0.01f, s.bedRear + 0.04f}, {2 * w, 0.03f, 0.05f});
  }
}

// The cabin: a roof on four pillars, each window framed in paint with the
// dark interior behind tinted glass.
void AddCabin(FacetBuilder& body, FacetBuilder& glass, const CarCabin& c) {
  auto P = [](float x, float y, float z) { return Vec3{x, y, z}; };
  const Vec3 fl = P(-c.wBase, c.yBase, c.zFront), fr = P(c.wBase, c.yBase, c.zFront), rl = P(-c.wBase, c.yBase, c.zRear),
             rr = P(c.wBase, c.yBase, c.zRear);
  const Vec3 tfl = P(-c.wRoof, c.yRoof, c.zRoofFront), tfr = P(c.wRoof, c.yRoof, c.zRoofFront),
             trl = P(-c.wRoof, c.yRoof, c.zRoofRear), trr = P(c.wRoof, c.yRoof, c.zRoofRear);
  body.Quad(kSubPaint, tfl, tfr, trr, trl, {0, 1, 0});
  // The normal comes from the first three corners and is flipped to agree with `outward`, so
  // callers may list corners in either direction. The face has to be flat, since one normal serves
  // the frame, the dark backing and the pane.
  auto window = [&](std::vector<Vec3> face, Vec3 outward, float frame) {
    Vec3 n = Cross(face[1] - face[0], face[2] - face[0]).Normalized();
    if (Dot(n, outward) < 0) n = -n;
    std::vector<Vec3> in = Inset(face, n, frame);
    for (size_t i = 0; i < face.size(); ++i) {
      size_t j = (i + 1) % face.size();
      body.Quad(kSubPaint, face[i], face[j], in[j], in[i], n);
    }
    body.Polygon(kSubTrim, in, n);
    std::vector<Vec3> pane;
    // The pane floats just in front of the dark backing and goes to the separate glass mesh, so it
    // can have its own material.
    for (Vec3 p : in) pane.push_back(p + n * 0.006f);
    glass.Polygon(0, pane, n);
  };
  window({fl, fr, tfr, tfl}, {0, 0.6f, 1}, 0.06f);
  window({rr, rl, trl, trr}, {0, 0.6f, -1}, 0.07f);
  auto lerp = [](Vec3 a, Vec3 b, float t) { return a + (b - a) * t; };
  for (float s : {-1.0f, 1.0f}) {
    Vec3 f = s > 0 ? fr : fl, r = s > 0 ? rr : rl, tf = s > 0 ? tfr : tfl, tr = s > 0 ? trr : trl;
    // The split points lie on the base and roof lines, so both side windows stay in one plane.
    // Taking 0.5 along the base but 0.45 along the roof makes the pillar between them lean.
    Vec3 mb = lerp(f, r, 0.5f), mt = lerp(tf, tr, 0.45f);
    window({f, mb, mt, tf}, {s, 0, 0}, 0.05f);
    window({mb, r, tr, mt}, {s, 0, 0}, 0.05f);
  }
}

// The registry key of a mesh. Two designs with the same name would get each other's meshes, so
// names must be unique.
std::string Named(const CarDesign& car, const std::string& piece) { return "Cars/" + car.name + "/" + piece; }

// Builds a mesh once per name and hands out the registered one afterwards. `build` does not run on
// a hit, so a design changed under the same name keeps its old mesh.
template <class F>
MeshPtr Shared(const std::string& name, int subs, F&& build) {
  if (MeshPtr m = Mesh::Find(name)) return m;
  FacetBuilder b(subs);
  build(b);
  MeshPtr m = b.Finish(name);
  Mesh::Register(name, m);
  return m;
}

}  // namespace

// The one source of the door's rectangle: the dark opening, the door mesh, and the hinge and
// marker positions all take it from here and so stay aligned.
DoorFrame DoorOf(const CarDesign& car) {
  const CarShape& s = car.shape;
  // The hinge goes behind the foot of the windscreen or behind the front wheel arch, whichever is
  // further back.
  const float zFront = std::min(s.cabin.zFront - 0.05f, s.wheelFront - s.archRadius - 0.08f);
  // Half the cabin's base length within limits: a cabin 2.0 long gives a door of 1.0, one 3.0 long
  // is held to 1.25.
  const float length = std::clamp((s.cabin.zFront - s.cabin.zRear) * 0.5f, 0.8f, 1.25f);
  return {zFront, zFront - length, s.sill + 0.06f, s.cabin.yBase - 0.04f};
}

// Body and glass are built together, because AddCabin fills both builders in one pass. Only the
// body's name is looked up, so the two must always be registered as a pair.
MeshPtr CarBodyMesh(const CarDesign& car) {
  const std::string name = Named(car, "Body");
  if (MeshPtr m = Mesh::Find(name)) return m;
  FacetBuilder b(2), g(1);
  AddBody(b, car);
  AddCabin(b, g, car.shape.cabin);
  MeshPtr body = b.Finish(name), glass = g.Finish(Named(car, "Glass"));
  Mesh::Register(name, body);
  Mesh::Register(Named(car, "Glass"), glass);
  return body;
}

MeshPtr CarGlassMesh(const CarDesign& car) {
  // Called for its side effect: it registers the glass if this car has not been built yet.
  CarBodyMesh(car);
  return Mesh::Find(Named(car, "Glass"));
}

MeshPtr CarLampMesh(const CarDesign& car) {
  return Shared(Named(car, "Lamps"), 2, [&](FacetBuilder& b) {
    const CarShape& s = car.shape;
    // 0.008 beyond the bevelled ends, against 0.004 for the grille and tail panel, so the lamps
    // lie in front of the trim.
    const float nose = s.noseZ() + kBevel + 0.008f, tail = s.tailZ() - kBevel - 0.008f;
    for (float side : {-1.0f, 1.0f}) {
      float a = side * s.headX0, c = side * s.headX1;
      b.Quad(kSubHead, {a, s.headY0, nose}, {c, s.headY0, nose}, {c, s.headY1, nose}, {a, s.headY1 - 0.01f, nose},
             {0, 0, 1});
      float d = side * s.tailX0, e = side * s.tailX1;
      b.Quad(kSubTail, {d, s.tailY0, tail}, {e, s.tailY0, tail}, {e, s.tailY1, tail}, {d, s.tailY1, tail}, {0, 0, -1});
    }
  });
}

MeshPtr CarNeonMesh(const CarDesign& car) {
  return Shared(Named(car, "Neon"), 1, [&](FacetBuilder& b) {
    const CarShape& s = car.shape;
    const float y = std::max(0.06f, s.sill - 0.07f);
    const float zf = s.noseZ() - 0.2f, zr = s.tailZ() + 0.2f, xw = s.halfWidth - 0.14f;
    for (float side : {-1.0f, 1.0f}) b.Box(0, {side * xw, y, (zf + zr) / 2}, {0.03f, 0.03f, zf - zr - 0.3f});
    b.Box(0, {0, y, zf - 0.15f}, {2 * xw - 0.2f, 0.03f, 0.03f});
    b.Box(0, {0, y, zr + 0.15f}, {2 * xw - 0.2f, 0.03f, 0.03f});
    // The glow is a flat patch just above the ground at y = 0. Its solid middle ends where the
    // tubes do, and `spread` is how far the light fades out beyond it.
    const float gy = 0.012f, ix = xw, iz = (zf - zr) / 2 - 0.15f, cz = (zf + zr) / 2, spread = 0.75f;
    b.Polygon(0, {{-ix, gy, cz - iz}, {ix, gy, cz - iz}, {ix, gy, cz + iz}, {-ix, gy, cz + iz}}, {0, 1, 0},
              {0.75f, 0.75f, 0.75f, 0.75f});
    const int steps = 6;
    std::vector<Vec3> innerRing, outerRing;
    const Vec2 corners[4] = {{ix, iz}, {-ix, iz}, {-ix, -iz}, {ix, -iz}};
    // Each corner contributes a quarter turn of 7 points, 28 in all. The inner point repeats while
    // the outer one sweeps round it. One corner's last angle equals the next one's first, so the
    // step between corners forms the straight side.
    for (int k = 0; k < 4; ++k)
      for (int i = 0; i <= steps; ++i) {
        float th = (k + static_cast<float>(i) / steps) * kPi / 2;
        Vec2 q = corners[k];
        innerRing.push_back({q.x, gy, cz + q.y});
        outerRing.push_back({q.x + std::cos(th) * spread, gy, cz + q.y + std::sin(th) * spread});
      }
    for (size_t i = 0; i < innerRing.size(); ++i) {
      size_t j = (i + 1) % innerRing.size();
      std::vector<Vec3> q{innerRing[i], outerRing[i], outerRing[j], innerRing[j]};
      // Within a corner the two inner points coincide, so a triangle replaces a quad that would
      // have an edge of no length. The alpha list must shrink with it, one value per vertex.
      if ((innerRing[i] - innerRing[j]).Length() < 1e-5f) q = {innerRing[i], outerRing[i], outerRing[j]};
      std::vector<float> alpha = q.size() == 4 ? std::vector<float>{0.75f, 0, 0, 0.75f} : std::vector<float>{0.75f, 0, 0};
      b.Polygon(0, q, {0, 1, 0}, alpha);
    }
  });
}

MeshPtr CarDoorMesh(const CarDesign& car, float side) {
  return Shared(Named(car, side < 0 ? "DoorL" : "DoorR"), kCarSubs, [&](FacetBuilder& b) {
    // The door as it hangs on its front hinge at the origin: the panel runs
    // back along -z, just outside the body side.
    const DoorFrame d = DoorOf(car);
    // Heights are the car's own, since BuildCar hangs the door at y = 0; only x and z are relative
    // to the hinge.
    const float len = d.zFront - d.zRear, t = 0.035f, x = side * 0.012f;
    const float y0 = d.yBottom - 0.005f, y1 = d.yTop + 0.005f;
    // Outer skin in paint; the dark box behind it shows the seam.
    b.Quad(kSubPaint, {x, y0 + 0.01f, -len + 0.01f}, {x, y0 + 0.01f, -0.01f}, {x, y1 - 0.01f, -0.01f},
           {x, y1 - 0.01f, -len + 0.01f}, {side, 0, 0});
    // Measured outwards from the body side, the box reaches from -0.025 to 0.01 and the skin lies
    // at 0.012, just clear of it.
    b.Box(kSubTrim, {-side * (t / 2 - 0.01f), (y0 + y1) / 2, -len / 2}, {t, y1 - y0, len});
    b.Box(kSubChrome, {side * 0.02f, y1 - 0.1f, -len + 0.18f}, {0.02f, 0.03f, 0.14f});
  });
}

MeshPtr CarPlateMesh(const CarDesign& car) {
  return Shared(Named(car, "Plate"), kCarSubs, [&](FacetBuilder& b) {
    b.Box(kSubTrim, {0, 0, 0.004f}, {0.54f, 0.15f, 0.012f});
    // The face lies at z = -0.004, outside the backing box, whose rear side is at -0.002. BuildCar
    // puts the text further back still, at -0.008.
    b.Quad(kSubLamp, {-0.25f, -0.06f, -0.004f}, {0.25f, -0.06f, -0.004f}, {0.25f, 0.06f, -0.004f},
           {-0.25f, 0.06f, -0.004f}, {0, 0, -1});
  });
}

}  // namespace racer
