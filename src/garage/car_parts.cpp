// The add-on parts of a car, fitted to its dimensions: spoilers, bumpers,
// hoods, skirts, roof items, exhausts, and the wheels' tyres and rims.
#include <cmath>

#include "garage/car_geometry.h"
#include "garage/car_meshes.h"

namespace racer {

namespace {

// Added to the silhouette's height and to the nose's z before a part is placed there, so parts
// start this far outside the raw profile.
constexpr float kBevel = 0.05f;

// Looks the mesh up by name and runs build only when none is registered. The name therefore has to
// hold everything that changes the shape; two cars with one name would share meshes. A build that
// adds no triangle gives null and registers nothing, so the next call for it builds again.
template <class F>
MeshPtr Shared(const std::string& name, int subs, F&& build) {
  if (MeshPtr m = Mesh::Find(name)) return m;
  FacetBuilder b(subs);
  build(b);
  if (b.empty()) return nullptr;
  MeshPtr m = b.Finish(name);
  Mesh::Register(name, m);
  return m;
}

// ---- the wheels ---------------------------------------------------------------------

Vec3 Ring(float x, float r, float a) { return {x, std::cos(a) * r, std::sin(a) * r}; }

// Ring measures its angle from +y towards +z. Each pass makes one slice of 18 degrees: the tread,
// a bevelled shoulder on both sides, and the two side walls.
void AddTyre(FacetBuilder& b, float R, float hw, float rimR) {
  const int seg = 20;
  const float shoulder = 0.03f;
  for (int i = 0; i < seg; ++i) {
    float a0 = 2 * kPi * i / seg, a1 = 2 * kPi * (i + 1) / seg, mid = (a0 + a1) / 2;
    Vec3 radial{0, std::cos(mid), std::sin(mid)};
    b.Quad(0, Ring(-hw + shoulder, R, a0), Ring(hw - shoulder, R, a0), Ring(hw - shoulder, R, a1),
           Ring(-hw + shoulder, R, a1), radial);
    for (float s : {-1.0f, 1.0f}) {
      b.Quad(0, Ring(s * (hw - shoulder), R, a0), Ring(s * hw, R - shoulder, a0), Ring(s * hw, R - shoulder, a1),
             Ring(s * (hw - shoulder), R, a1), radial + Vec3{s, 0, 0});
      // Only the outer wall stops at rimR, leaving the opening the rim fills; the inner wall runs
      // to the axle as a closed disc.
      if (s > 0)
        b.Quad(0, Ring(hw, R - shoulder, a0), Ring(hw, rimR, a0), Ring(hw, rimR, a1), Ring(hw, R - shoulder, a1), {1, 0, 0});
      else
        b.Polygon(0, {Ring(-hw, R - shoulder, a0), Ring(-hw, R - shoulder, a1), {-hw, 0, 0}}, {-1, 0, 0});
    }
  }
}

// Rim: the lip, the barrel going in, a dark well, then the kind's face.
void AddRim(FacetBuilder& b, float R, float hw, const std::string& kind) {
  const int seg = 20;
  // 0.69 has to match the factor in CarTyreMesh, or the lip no longer meets the tyre's opening. A
  // wheelRadius of 0.34 gives rimR 0.2346 and lipR 0.2096.
  const float rimR = R * 0.69f, lipR = rimR - 0.025f;
  // With hw = 0.13 the lip is at x = 0.132, the well at 0.06 and the spokes' face between them at
  // 0.11.
  const float xLip = hw + 0.002f, xWell = hw - 0.07f;
  for (int i = 0; i < seg; ++i) {
    float a0 = 2 * kPi * i / seg, a1 = 2 * kPi * (i + 1) / seg, mid = (a0 + a1) / 2;
    Vec3 radial{0, std::cos(mid), std::sin(mid)};
    b.Quad(0, Ring(xLip, rimR, a0), Ring(xLip, lipR, a0), Ring(xLip, lipR, a1), Ring(xLip, rimR, a1), {1, 0, 0});
    b.Quad(0, Ring(xLip, lipR, a0), Ring(xWell, lipR, a0), Ring(xWell, lipR, a1), Ring(xLip, lipR, a1), -radial);
    b.Polygon(1, {Ring(xWell, lipR, a0), Ring(xWell, lipR, a1), {xWell, 0, 0}}, {1, 0, 0});
  }
  const float xFace = hw - 0.02f;
  // Makes count bars from r0 out to the barrel; w0 and w1 are half widths at the inner and outer
  // end. The flanks spread by 0.012 towards the back, so their outward hint leans to +x as they
  // do.
  auto spokes = [&](int count, float w0, float w1, float depth, float r0) {
    for (int k = 0; k < count; ++k) {
      float a = 2 * kPi * k / count;
      Vec3 d{0, std::cos(a), std::sin(a)}, p{0, -std::sin(a), std::cos(a)};
      const float r1 = lipR + 0.005f;
      Vec3 x{xFace, 0, 0}, back{xFace - depth, 0, 0};
      Vec3 a0 = x + d * r0 - p * w0, a1 = x + d * r1 - p * w1, b1 = x + d * r1 + p * w1, b0 = x + d * r0 + p * w0;
      b.Quad(0, a0, a1, b1, b0, {1, 0, 0});
      b.Quad(0, a0, a1, back + d * r1 - p * (w1 + 0.012f), back + d * r0 - p * (w0 + 0.012f), -p + Vec3{0.5f, 0, 0});
      b.Quad(0, b0, b1, back + d * r1 + p * (w1 + 0.012f), back + d * r0 + p * (w0 + 0.012f), p + Vec3{0.5f, 0, 0});
    }
  };
  auto cap = [&](float r, int n, int sub) {
    std::vector<Vec3> c;
    for (int i = 0; i < n; ++i) c.push_back(Ring(hw + 0.004f, r, 2 * kPi * i / n));
    b.Polygon(sub, c, {1, 0, 0});
  };
  if (kind == "mesh") {
    spokes(10, 0.018f, 0.012f, 0.02f, 0.05f);
    cap(0.055f, 10, 0);
  } else if (kind == "deep") {
    // A dish: a flat face with six dark holes, set back from the lip.
    std::vector<Vec3> face;
    // The dish lies at hw - 0.05, in front of the well at hw - 0.07; its holes are dark polygons
    // 0.004 in front of it, not openings.
    for (int i = 0; i < 18; ++i) face.push_back(Ring(xFace - 0.03f, lipR, 2 * kPi * i / 18));
    b.Polygon(0, face, {1, 0, 0});
    for (int k = 0; k < 6; ++k) {
      float a = 2 * kPi * (k + 0.5f) / 6;
      std::vector<Vec3> hole;
      for (int i = 0; i < 8; ++i) {
        float t = 2 * kPi * i / 8;
        Vec3 c = Ring(0, lipR * 0.62f, a) + Vec3{xFace - 0.026f, 0, 0};
        hole.push_back(c + Vec3{0, std::cos(t) * lipR * 0.2f, std::sin(t) * lipR * 0.2f});
      }
      b.Polygon(1, hole, {1, 0, 0});
    }
    cap(0.07f, 8, 0);
  } else if (kind == "offroad") {
    // Beadlock: a thick dark ring with bolts, eight square spokes.
    for (int i = 0; i < seg; ++i) {
      float a0 = 2 * kPi * i / seg, a1 = 2 * kPi * (i + 1) / seg;
      b.Quad(1, Ring(xLip + 0.012f, rimR + 0.01f, a0), Ring(xLip + 0.012f, lipR - 0.02f, a0),
             Ring(xLip + 0.012f, lipR - 0.02f, a1), Ring(xLip + 0.012f, rimR + 0.01f, a1), {1, 0, 0});
    }
    for (int k = 0; k < 12; ++k) {
      // This radius is the middle of the dark ring: with R = 0.34, (0.2346 + 0.2096) / 2 - 0.005 =
      // 0.2171. The bolt's centre is 0.008 in front of the ring and its half depth 0.006, so it
      // floats clear by 0.002.
      Vec3 c = Ring(xLip + 0.02f, (rimR + lipR) / 2 - 0.005f, 2 * kPi * k / 12);
      b.Box(0, c, {0.012f, 0.018f, 0.018f});
    }
    spokes(8, 0.03f, 0.03f, 0.03f, 0.06f);
    cap(0.075f, 8, 0);
  } else {  // "five"
    // Reached by every name not matched above, so an unknown kind still gets a rim.
    spokes(5, 0.045f, 0.03f, 0.025f, 0.05f);
    cap(0.065f, 10, 0);
  }
}

// ---- the body parts -------------------------------------------------------------------

// A profile (z, height above the body's top there) swept across x.
void OnTop(FacetBuilder& b, const CarShape& s, int sub, const std::vector<Vec2>& zh, float x0, float x1, float lift = 0) {
  // Each point takes the body's height at its own z, so a base follows a sloping deck. Callers
  // give base points -0.01, which sinks them just below TopAt + kBevel.
  std::vector<Vec2> zy;
  for (Vec2 p : zh) zy.push_back({p.x, s.TopAt(p.x) + kBevel + lift + p.y});
  b.PrismX(sub, zy, x0, x1);
}

// The anchor lies 0.2 ahead of the tail. Any kind other than lip and ducktail becomes a wing on
// struts, with gtwing the taller, wider and deeper version: for halfWidth 0.88 its half span is
// 0.91 instead of 0.82.
void Spoiler(FacetBuilder& b, const CarShape& s, const std::string& kind) {
  const float hw = s.halfWidth;
  const float z = s.tailZ() + 0.2f;
  const float y = s.TopAt(z) + kBevel;
  if (kind == "lip") {
    OnTop(b, s, kSubPaint, {{z + 0.12f, -0.01f}, {z - 0.14f, -0.01f}, {z - 0.17f, 0.06f}}, -hw + 0.1f, hw - 0.1f);
  } else if (kind == "ducktail") {
    OnTop(b, s, kSubPaint, {{z + 0.32f, -0.01f}, {z - 0.16f, -0.01f}, {z - 0.22f, 0.15f}, {z - 0.12f, 0.15f}},
          -hw + 0.06f, hw - 0.06f);
  } else {
    const bool gt = kind == "gtwing";
    const float h = gt ? 0.40f : 0.22f, span = gt ? hw + 0.03f : hw - 0.06f, chord = gt ? 0.36f : 0.28f;
    const float zb = z - (gt ? 0.05f : 0.0f);
    for (float side : {-1.0f, 1.0f}) {
      b.Box(kSubTrim, {side * (gt ? 0.5f : 0.55f), y + h / 2, zb}, {0.04f, h, 0.1f});
      b.PrismX(kSubTrim, {{zb + chord * 0.6f, y + h - 0.08f}, {zb - chord * 0.6f, y + h - 0.08f},
                          {zb - chord * 0.6f, y + h + 0.1f}, {zb + chord * 0.3f, y + h + 0.06f}},
               side * span, side * (span + 0.02f));
    }
    b.PrismX(kSubPaint, {{zb + chord / 2, y + h}, {zb - chord / 2, y + h + 0.02f}, {zb - chord / 2 - 0.02f, y + h + 0.07f},
                         {zb + chord / 2, y + h + 0.035f}},
             -span, span);
  }
}

void Bumper(FacetBuilder& b, const CarShape& s, const std::string& kind) {
  const float hw = s.halfWidth, n = s.noseZ() + kBevel, y0 = s.profile.front().y;
  if (kind == "splitter") {
    b.Box(kSubTrim, {0, y0 - 0.05f, n - 0.02f}, {2 * hw - 0.04f, 0.025f, 0.3f});
    for (float side : {-1.0f, 1.0f})
      b.PrismX(kSubTrim, {{n + 0.02f, y0 + 0.05f}, {n - 0.25f, y0 + 0.06f}, {n - 0.25f, y0 + 0.1f}},
               side * (hw + 0.005f), side * (hw + 0.03f));
  } else if (kind == "bullbar") {
    const float z = n + 0.14f, top = s.headY1 + 0.12f;
    for (float side : {-1.0f, 1.0f}) {
      b.Tube(kSubChrome, {side * 0.38f, y0 - 0.04f, z}, {side * 0.38f, top, z}, 0.03f);
      // n - 0.05 takes kBevel off again, so the stays end at the profile's own nose.
      b.Tube(kSubChrome, {side * 0.38f, top, z}, {side * 0.3f, top, n - 0.05f}, 0.025f);
      b.Tube(kSubChrome, {side * 0.38f, y0 + 0.04f, z}, {side * 0.38f, y0 + 0.04f, n - 0.05f}, 0.025f);
    }
    b.Tube(kSubChrome, {-0.38f, top, z}, {0.38f, top, z}, 0.03f);
    b.Tube(kSubChrome, {-0.5f, y0 + 0.1f, z + 0.02f}, {0.5f, y0 + 0.1f, z + 0.02f}, 0.032f);
    b.Box(kSubTrim, {0, (y0 + top) / 2, z}, {0.6f, 0.02f, 0.03f});
  } else if (kind == "rally") {
    b.PrismX(kSubTrim, {{n + 0.06f, y0 + 0.02f}, {n - 0.6f, y0 - 0.1f}, {n - 0.6f, y0 - 0.06f}, {n + 0.06f, y0 + 0.08f}},
             -hw + 0.15f, hw - 0.15f);
    for (float side : {-1.0f, 1.0f}) {
      Vec3 c{side * 0.3f, s.headY0 - 0.04f, n + 0.06f};
      b.Box(kSubTrim, c, {0.18f, 0.14f, 0.1f});
      // The box is 0.1 deep, so its front is 0.05 from the centre; the lens at 0.051 stays clear
      // of it and does not flicker.
      b.Quad(kSubLamp, c + Vec3{-0.07f, -0.055f, 0.051f}, c + Vec3{0.07f, -0.055f, 0.051f}, c + Vec3{0.07f, 0.055f, 0.051f},
             c + Vec3{-0.07f, 0.055f, 0.051f}, {0, 0, 1});
    }
  } else {  // "stock"
    b.PrismX(kSubTrim, {{n + 0.03f, y0 - 0.03f}, {n - 0.22f, y0 - 0.06f}, {n - 0.22f, y0 + 0.05f}, {n + 0.03f, y0 + 0.07f}},
             -hw + 0.04f, hw - 0.04f);
  }
}

void Hood(FacetBuilder& b, const CarShape& s, const std::string& kind) {
  const float z1 = s.noseZ() - 0.35f, z0 = s.cabin.zFront + 0.15f, zc = (z0 + z1) / 2;
  // A short hood gets no part, and Shared then returns null. The limit also keeps the bulge's
  // outline in order: its top corners take 0.12 and 0.15 off the ends, 0.27 in all, and would
  // cross on anything shorter than that.
  if (z1 - z0 < 0.3f) return;
  if (kind == "scoop") {
    OnTop(b, s, kSubPaint, {{zc + 0.28f, -0.01f}, {zc - 0.26f, -0.01f}, {zc - 0.26f, 0.13f}, {zc + 0.12f, 0.11f}}, -0.26f,
          0.26f);
    const float y = s.TopAt(zc + 0.12f) + kBevel;
    b.Quad(kSubTrim, {-0.22f, y + 0.01f, zc + 0.125f}, {0.22f, y + 0.01f, zc + 0.125f}, {0.22f, y + 0.1f, zc + 0.125f},
           {-0.22f, y + 0.1f, zc + 0.125f}, {0.2f, 0.3f, 1});
  } else if (kind == "vents") {
    for (float side : {-1.0f, 1.0f})
      for (int k = 0; k < 3; ++k) {
        float z = zc + 0.12f - k * 0.12f;
        OnTop(b, s, kSubTrim, {{z + 0.04f, -0.01f}, {z - 0.04f, -0.01f}, {z - 0.04f, 0.025f}}, side * 0.22f, side * 0.5f);
      }
  } else if (kind == "bulge") {
    OnTop(b, s, kSubPaint, {{z1, -0.01f}, {z0, -0.01f}, {z0 + 0.12f, 0.07f}, {z1 - 0.15f, 0.05f}}, -0.32f, 0.32f);
  }
  // "stock": the plain hood.
}

void Skirts(FacetBuilder& b, const CarShape& s, const std::string& kind) {
  const float hw = s.halfWidth;
  // Skirts fill the space between the arches less 0.03 at each end. The default wheels at 1.35 and
  // -1.35 with arch radius 0.41 give -0.91 to 0.91.
  const float z0 = s.wheelRear + s.archRadius + 0.03f, z1 = s.wheelFront - s.archRadius - 0.03f;
  for (float side : {-1.0f, 1.0f}) {
    if (kind == "sport" || kind == "wide") {
      b.Box(kSubPaint, {side * (hw + 0.025f), s.sill + 0.05f, (z0 + z1) / 2}, {0.07f, 0.16f, z1 - z0});
      b.Box(kSubTrim, {side * (hw + 0.04f), s.sill - 0.04f, (z0 + z1) / 2}, {0.06f, 0.04f, z1 - z0 + 0.02f});
    } else {
      b.Box(kSubTrim, {side * (hw + 0.01f), s.sill + 0.02f, (z0 + z1) / 2}, {0.04f, 0.07f, z1 - z0});
    }
    if (kind == "wide") {
      // Flares over both arches.
      for (float zc : {s.wheelFront, s.wheelRear}) {
        const int steps = 8;
        for (int i = 0; i < steps; ++i) {
          // Eight steps of 22.5 degrees from the front of the arch over its top to the rear,
          // around the hub at wheelRadius above the ground.
          float t0 = kPi * i / steps, t1 = kPi * (i + 1) / steps;
          float r = s.archRadius + 0.03f;
          Vec2 p0{zc + std::cos(t0) * r, s.wheelRadius + std::sin(t0) * r};
          Vec2 p1{zc + std::cos(t1) * r, s.wheelRadius + std::sin(t1) * r};
          // A step with either end below the sill is dropped whole, which keeps the flare above
          // the sill line. With a sill of 0.4 and the other defaults the first and last steps go.
          if (p0.y < s.sill || p1.y < s.sill) continue;
          Vec2 o0 = p0 + (p0 - Vec2{zc, s.wheelRadius}) * (0.07f / r);
          Vec2 o1 = p1 + (p1 - Vec2{zc, s.wheelRadius}) * (0.07f / r);
          b.PrismX(kSubTrim, {p0, p1, o1, o0}, side * (hw - 0.02f), side * (hw + 0.07f));
        }
      }
    }
  }
}

void Roof(FacetBuilder& b, const CarShape& s, const std::string& kind) {
  const CarCabin& c = s.cabin;
  const float y = c.yRoof, zf = c.zRoofFront, zr = c.zRoofRear, w = c.wRoof;
  if (kind == "rack") {
    for (float side : {-1.0f, 1.0f}) {
      b.Box(kSubTrim, {side * (w - 0.08f), y + 0.05f, (zf + zr) / 2}, {0.04f, 0.04f, zf - zr - 0.1f});
      b.Box(kSubTrim, {side * (w - 0.08f), y + 0.02f, zf - 0.1f}, {0.05f, 0.05f, 0.05f});
      b.Box(kSubTrim, {side * (w - 0.08f), y + 0.02f, zr + 0.1f}, {0.05f, 0.05f, 0.05f});
    }
    for (int k = 0; k < 3; ++k) {
      // The float product comes before the division, so k / 2 does not truncate: the default cabin
      // gives z = -0.77, -0.45 and -0.13.
      float z = zr + 0.15f + (zf - zr - 0.3f) * k / 2;
      b.Tube(kSubChrome, {-w + 0.05f, y + 0.085f, z}, {w - 0.05f, y + 0.085f, z}, 0.018f, 6);
    }
  } else if (kind == "lightbar") {
    const float z = zf - 0.08f;
    b.Box(kSubTrim, {0, y + 0.07f, z}, {2 * w - 0.1f, 0.11f, 0.09f});
    for (float side : {-1.0f, 1.0f}) b.Box(kSubTrim, {side * (w - 0.15f), y + 0.01f, z}, {0.05f, 0.05f, 0.06f});
    for (int k = 0; k < 4; ++k) {
      // Four lamps evenly from -w + 0.2 to w - 0.2: for w = 0.64 at about -0.44, -0.147, 0.147 and
      // 0.44. Each lens is 0.001 in front of the bar.
      float x = -w + 0.2f + (2 * w - 0.4f) * k / 3;
      b.Quad(kSubLamp, {x - 0.09f, y + 0.03f, z + 0.046f}, {x + 0.09f, y + 0.03f, z + 0.046f},
             {x + 0.09f, y + 0.11f, z + 0.046f}, {x - 0.09f, y + 0.11f, z + 0.046f}, {0, 0, 1});
    }
  } else if (kind == "scoop") {
    const float z = zf - 0.15f;
    b.PrismX(kSubPaint, {{z + 0.1f, y}, {z - 0.4f, y}, {z - 0.4f, y + 0.1f}, {z + 0.02f, y + 0.12f}}, -0.18f, 0.18f);
    b.Quad(kSubTrim, {-0.15f, y + 0.01f, z + 0.075f}, {0.15f, y + 0.01f, z + 0.075f}, {0.15f, y + 0.1f, z + 0.03f},
           {-0.15f, y + 0.1f, z + 0.03f}, {0, 0.3f, 1});
  } else if (kind == "fin") {
    const float z = zr + 0.2f;
    b.PrismX(kSubPaint, {{z + 0.22f, y}, {z - 0.08f, y}, {z - 0.06f, y + 0.09f}}, -0.035f, 0.035f);
  }
  // "clean": nothing on the roof.
}

// Pipes of an exhaust kind: (start, end) pairs.
std::vector<std::pair<Vec3, Vec3>> Pipes(const CarShape& s, const std::string& kind) {
  const float zt = s.tailZ(), y = s.profile.back().y + 0.05f;
  std::vector<std::pair<Vec3, Vec3>> p;
  // Starts 0.25 inside the tail and ends 0.1 behind it. Start and end must keep this order, since
  // ExhaustTips takes the second point as the place where flames leave and the difference as their
  // direction.
  auto rear = [&](float x) { p.push_back({{x, y, zt + 0.25f}, {x, y, zt - 0.1f}}); };
  if (kind == "twin") {
    rear(-0.5f), rear(0.5f);
  } else if (kind == "quad") {
    for (float x : {-0.6f, -0.44f, 0.44f, 0.6f}) rear(x);
  } else if (kind == "center") {
    rear(-0.07f), rear(0.07f);
  } else if (kind == "side") {
    for (float side : {-1.0f, 1.0f}) {
      const float x = side * (s.halfWidth + 0.07f);
      // Runs from behind the front arch to just ahead of the rear one, z = 0.84 to -0.86 with the
      // defaults, so it blows backwards like the rear pipes.
      p.push_back({{x, s.sill + 0.03f, s.wheelFront - s.archRadius - 0.1f}, {x, s.sill + 0.03f, s.wheelRear + s.archRadius + 0.08f}});
    }
  } else {  // "single"
    rear(0.5f);
  }
  return p;
}

}  // namespace

MeshPtr CarTyreMesh(const CarDesign& car) {
  const CarShape& s = car.shape;
  return Shared("Cars/" + car.name + "/Tyre", 1,
                [&](FacetBuilder& b) { AddTyre(b, s.wheelRadius, s.wheelHalfWidth, s.wheelRadius * 0.69f); });
}

MeshPtr CarRimMesh(const CarDesign& car, const std::string& kind) {
  const CarShape& s = car.shape;
  return Shared("Cars/" + car.name + "/Rim/" + kind, 2,
                [&](FacetBuilder& b) { AddRim(b, s.wheelRadius, s.wheelHalfWidth, kind); });
}

MeshPtr CarPartMesh(const CarDesign& car, int group, const std::string& kind) {
  const CarShape& s = car.shape;
  // Asks for all kCarSubs submeshes whatever the part uses, so one material order fits every part.
  // Wheels and unlisted groups reach default, add nothing and come back null.
  return Shared("Cars/" + car.name + "/" + PartGroupName(group) + "/" + kind, kCarSubs, [&](FacetBuilder& b) {
    switch (group) {
      case 1: Spoiler(b, s, kind); break;
      case 2: Bumper(b, s, kind); break;
      case 3: Hood(b, s, kind); break;
      case 5: Skirts(b, s, kind); break;
      case 6: Roof(b, s, kind); break;
      case 7:
        for (auto& [a, e] : Pipes(s, kind)) {
          b.Tube(kSubChrome, a, e, 0.045f, 10);
          // A dark disc of radius 0.032, set 0.002 past the end, passes for the pipe's bore. Its
          // ten corners use the same axes as Tube, so they line up with the pipe's.
          b.Polygon(kSubTrim, [&, a = a, e = e] {  // named copies: clang 14 cannot capture bindings
            std::vector<Vec3> ring;
            Vec3 d = (e - a).Normalized();
            Vec3 u = Cross(d, Vec3{0, 1, 0}).Normalized(), v = Cross(d, u);
            for (int i = 0; i < 10; ++i) {
              float t = 2 * kPi * i / 10;
              ring.push_back(e + d * 0.002f + (u * std::cos(t) + v * std::sin(t)) * 0.032f);
            }
            return ring;
          }(), e - a);
        }
        break;
      default: break;
    }
  });
}

// Reads the same Pipes list as the mesh, so flames sit on the visible ends. direction may be null;
// it receives one value for the whole kind, which is enough because the pipes of a kind run
// parallel.
std::vector<Vec3> ExhaustTips(const CarDesign& car, const std::string& kind, Vec3* direction) {
  std::vector<Vec3> tips;
  Vec3 dir{0, 0, -1};
  for (auto& [a, e] : Pipes(car.shape, kind)) {
    tips.push_back(e);
    dir = (e - a).Normalized();
  }
  if (direction) *direction = dir;
  return tips;
}

// One mesh serves all cars, so its name has no car in it.
MeshPtr FlameMesh() {
  return Shared("Cars/Flame", 1, [](FacetBuilder& b) {
    // A cone along +z with a soft tip: vertex alpha fades it out.
    const int seg = 10;
    for (int i = 0; i < seg; ++i) {
      float a0 = 2 * kPi * i / seg, a1 = 2 * kPi * (i + 1) / seg;
      Vec3 p0{std::cos(a0) * 0.5f, std::sin(a0) * 0.5f, 0}, p1{std::cos(a1) * 0.5f, std::sin(a1) * 0.5f, 0};
      // The outward hint leans towards +z as the cone's sides do. Alpha is 0.9 at the open base
      // and falls to 0 at the tip.
      b.Polygon(0, {p0, p1, {0, 0, 1}}, (p0 + p1) * 0.5f + Vec3{0, 0, 0.3f}, {0.9f, 0.9f, 0});
    }
  });
}

}  // namespace racer
