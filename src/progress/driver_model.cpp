/*
 * Describes the driver, the wears and the weapons as lists of coloured triangles built from a few
 * simple solids. The solids pass their triangles through Add, which settles the winding, so
 * corners can be listed without care for direction. Body and wear pieces are given relative to
 * their bone's pivot, Rig tells how the pivots chain, and Outfits supplies the body's colours and
 * pattern. DriverFigure hangs the pieces on bone objects, while Posed works through the same chain
 * itself and returns one list in model space. WeaponFaces uses no bone.
 */
#include "progress/driver_model.h"

#include <cmath>

namespace racer::driver {

namespace {

constexpr float kPi = 3.14159265f;

P3 operator+(P3 a, P3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
P3 operator-(P3 a, P3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
P3 operator*(P3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
P3 Cross(P3 a, P3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(P3 a, P3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Adds a face of a convex solid around `centre`, wound so that it faces away
// from the centre (clockwise seen from outside, as the renderer wants).
void Add(Faces& out, P3 a, P3 b, P3 c, P3 centre, uint32_t rgb) {
  P3 mid = (a + b + c) * (1.f / 3.f);
  // The cross product must point away from the centre. With the centre at the origin, (1,0,0),
  // (0,1,0), (0,0,1) gives (1,1,1) and stays as it is; with the last two exchanged it gives
  // (-1,-1,-1) and they are swapped back. MeshOf takes its normals from the same product, so this
  // order also decides the lighting. The centre has to lie inside the solid.
  if (Dot(Cross(b - a, c - a), mid - centre) < 0) std::swap(b, c);
  out.push_back({a, b, c, rgb});
}

// A box whose bottom (y = y0) is w0 x d0 and top (y = y1) w1 x d1, centred on
// x = cx, z = cz: limbs and the torso taper with it.
void Tapered(Faces& out, float cx, float cz, float y0, float y1, float w0, float d0, float w1, float d1,
             uint32_t rgb) {
  P3 v[8];
  for (int i = 0; i < 8; ++i) {
    bool top = i >= 4;
    float w = (top ? w1 : w0) * .5f, d = (top ? d1 : d0) * .5f;
    int k = i % 4;
    // Corners 0 to 3 go round the bottom and 4 to 7 round the top, starting at -x, -z. Corner 6,
    // for example, has k = 2 and is the top one at +x, +z, straight above corner 2.
    v[i] = {cx + (k == 1 || k == 2 ? w : -w), top ? y1 : y0, cz + (k >= 2 ? d : -d)};
  }
  P3 centre{cx, (y0 + y1) * .5f, cz};
  // Each row goes round the edge of its quad, so the cut from the first to the third corner is a
  // true diagonal. A quad has two parallel edges whatever the taper, so it is flat and its two
  // triangles share a normal.
  const int quads[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  for (auto& q : quads) {
    Add(out, v[q[0]], v[q[1]], v[q[2]], centre, rgb);
    Add(out, v[q[0]], v[q[2]], v[q[3]], centre, rgb);
  }
}

// Here c is the middle of the box, while Tapered takes its bottom and top: a sole at y -0.495 and
// 0.02 high runs from -0.505 to -0.485.
void Box(Faces& out, P3 c, P3 size, uint32_t rgb) {
  Tapered(out, c.x, c.z, c.y - size.y * .5f, c.y + size.y * .5f, size.x, size.z, size.x, size.z, rgb);
}

// A prism of `sides` along an axis (0 x, 1 y, 2 z) from `from` to `to` (on
// that axis, through the point c), radius r0 at `from` and r1 at `to`.
void Prism(Faces& out, P3 c, int axis, float from, float to, float r0, float r1, int sides, uint32_t rgb,
           float turn = 0) {
  auto at = [&](float along, float u, float v) {
    P3 p = c;
    // The position along the axis replaces that coordinate of c instead of adding to it. On axis 2
    // a c.z of 0.03 has no effect, and a prism from -0.08 to 0.16 spans just those z values.
    if (axis == 0) p = {along, c.y + u, c.z + v};
    else if (axis == 1) p = {c.x + u, along, c.z + v};
    else p = {c.x + u, c.y + v, along};
    return p;
  };
  P3 centre = at((from + to) * .5f, 0, 0);
  P3 bottom = at(from, 0, 0), top = at(to, 0, 0);
  for (int i = 0; i < sides; ++i) {
    // Eight sides give steps of 45 degrees; turn shifts the first corner away from the u axis.
    float a0 = turn + 2 * kPi * i / sides, a1 = turn + 2 * kPi * (i + 1) / sides;
    P3 p0 = at(from, r0 * std::cos(a0), r0 * std::sin(a0)), p1 = at(from, r0 * std::cos(a1), r0 * std::sin(a1));
    P3 q0 = at(to, r1 * std::cos(a0), r1 * std::sin(a0)), q1 = at(to, r1 * std::cos(a1), r1 * std::sin(a1));
    // Each side adds two wall triangles and one in each end cap, so an 8-sided prism has 32 faces.
    Add(out, p0, p1, q1, centre, rgb);
    Add(out, p0, q1, q0, centre, rgb);
    Add(out, bottom, p0, p1, centre, rgb);
    Add(out, top, q0, q1, centre, rgb);
  }
}

// A low-poly ellipsoid: latitude bands of `sides` faces. `keep` may drop
// faces (a helmet's opening) by their centre on the unit sphere.
template <class Keep>
void Ellipsoid(Faces& out, P3 c, P3 r, int bands, int sides, uint32_t rgb, Keep keep) {
  auto at = [&](int band, int side) {
    // Band 0 starts at the bottom pole and the last band ends at the top one; 6 bands are 30
    // degrees each.
    float lat = kPi * band / bands - kPi * .5f, lon = 2 * kPi * side / sides;
    return P3{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
  };
  auto place = [&](P3 u) { return P3{c.x + u.x * r.x, c.y + u.y * r.y, c.z + u.z * r.z}; };
  for (int b = 0; b < bands; ++b)
    for (int s = 0; s < sides; ++s) {
      P3 u00 = at(b, s), u01 = at(b, s + 1), u10 = at(b + 1, s), u11 = at(b + 1, s + 1);
      P3 mid = (u00 + u01 + u10 + u11) * .25f;
      // keep sees the mean of the four corners before radius and position are applied, so its test
      // doesn't depend on the ellipsoid's size.
      if (!keep(mid)) continue;
      // At a pole two corners of the quad fall together, so one of its triangles would have no
      // area. The bottom band skips this one and the top band the next, which leaves 100 faces for
      // 6 bands of 10 sides.
      if (b > 0) Add(out, place(u00), place(u01), place(u11), c, rgb);
      if (b < bands - 1) Add(out, place(u00), place(u11), place(u10), c, rgb);
    }
}
void Ellipsoid(Faces& out, P3 c, P3 r, int bands, int sides, uint32_t rgb) {
  Ellipsoid(out, c, r, bands, sides, rgb, [](P3) { return true; });
}

// Rotation of a point by Euler degrees, applied z, then x, then y (the
// engine's order), so posed pictures match the posed figure in the game.
P3 Turn(P3 p, P3 deg) {
  auto rot = [](P3 v, int axis, float d) {
    float a = d * kPi / 180.f, cs = std::cos(a), sn = std::sin(a);
    if (axis == 0) return P3{v.x, v.y * cs - v.z * sn, v.y * sn + v.z * cs};
    if (axis == 1) return P3{v.x * cs + v.z * sn, v.y, -v.x * sn + v.z * cs};
    return P3{v.x * cs - v.y * sn, v.x * sn + v.y * cs, v.z};
  };
  // The innermost call runs first, and the order matters. Turning (1,0,0) by 90 about z and 90
  // about x gives (0,1,0), then (0,0,1); with x first it would end at (0,1,0).
  return rot(rot(rot(p, 2, deg.z), 0, deg.x), 1, deg.y);
}

constexpr uint32_t kEye = 0x1B1F3A, kMouth = 0x9A3A3A, kWhite = 0xF4F6FF, kDark = 0x23263A;

}  // namespace

// A bone's place in the list is the number its children use as parent, and pivots are relative to
// that parent. Parents must come first, because Build and Posed go through the list once. The leg
// lengths agree with the shoes: the knee is at 0.985 - 0.04 - 0.44 = 0.505, and the sole ends
// 0.505 below it, at y 0.
const std::array<BoneInfo, kBones>& Rig() {
  static const std::array<BoneInfo, kBones> rig{{
      {"Hips", -1, {0, 0.985f, 0}},
      {"Torso", 0, {0, 0.02f, 0}},
      {"Head", 1, {0, 0.6f, 0}},
      {"ArmL", 1, {-0.25f, 0.5f, 0}},
      {"ForearmL", 3, {0, -0.3f, 0}},
      {"ArmR", 1, {0.25f, 0.5f, 0}},
      {"ForearmR", 5, {0, -0.3f, 0}},
      {"LegL", 0, {-0.1f, -0.04f, 0}},
      {"ShinL", 7, {0, -0.44f, 0}},
      {"LegR", 0, {0.1f, -0.04f, 0}},
      {"ShinR", 9, {0, -0.44f, 0}},
  }};
  return rig;
}

// A skin id is a position in these lists and is what the store keeps, so inserting or reordering
// outfits would change what a saved id puts on. The lists are static, so the returned reference
// stays valid.
const std::vector<Outfit>& Outfits(Line line) {
  // skin, hair, shirt, trim, pants, shoes, pattern
  static const std::vector<Outfit> korvo{
      {"Classic", 0xF2C29B, 0x3B2A20, 0x2A8BFF, 0xFFFFFF, 0x1B2366, 0xF4F6FF, 1},
      {"Sunset", 0xE8B48C, 0x6B2F1A, 0xFF8A1F, 0xFF4FA3, 0x4A2458, 0xFFC928, 3},
      {"Neon", 0xF2C29B, 0x111111, 0x121636, 0x22D3FF, 0x121636, 0x22D3FF, 2},
      {"Carbon", 0xC98E6A, 0x151515, 0x2C3150, 0x7D86AD, 0x1A1C28, 0x4C5478, 4},
      {"Gold Rush", 0xF2C29B, 0xD08A00, 0xFFC928, 0x8A5200, 0x3A2A10, 0xFFEA8A, 1},
      {"Phantom", 0xD9D2E9, 0xEDEDF5, 0x5B22B8, 0xC79BFF, 0x24123F, 0x9B4DFF, 2},
  };
  static const std::vector<Outfit> run{
      {"Driver", 0xF2C29B, 0x4A3020, 0x3DDC6E, 0x0B6630, 0x2C3150, 0xF4F6FF, 0},
      {"Track Red", 0xE8B48C, 0x1E1410, 0xFF3D5A, 0xFFFFFF, 0x7E0A24, 0xFFFFFF, 2},
      {"Aurora", 0xF2C29B, 0xC79BFF, 0x22D3FF, 0x9CFF8A, 0x064F8C, 0x8AEBFF, 3},
      {"Deep Sea", 0x8D5A3B, 0x101010, 0x0F2E8A, 0x22D3FF, 0x070A24, 0x2A8BFF, 1},
      {"Pink Bolt", 0xF2C29B, 0xFF4FA3, 0xFF4FA3, 0xFFEA8A, 0x2D3A96, 0xFFC928, 4},
  };
  static const std::vector<Outfit> velm{
      {"Rookie", 0xF2C29B, 0x6B4A2A, 0xB4BBD8, 0x4C5478, 0x33429F, 0x7D86AD, 0},
      {"Dawn", 0xE8B48C, 0xD9530B, 0xFFB54D, 0xFFFFFF, 0x9A3206, 0xFFEA8A, 1},
      {"Blaze", 0xC98E6A, 0x1E1410, 0xC8163A, 0xFF8A1F, 0x2C3150, 0xFF8A1F, 3},
      {"Storm", 0xF2C29B, 0x7D86AD, 0x4C5478, 0x8AEBFF, 0x1B2366, 0x22D3FF, 2},
  };
  switch (line) {
    case Line::Korvo: return korvo;
    case Line::Run: return run;
    case Line::Velm: return velm;
  }
  // Reached only by a Line value outside the three cases.
  return run;
}

const Outfit& OutfitOf(Line line, int id) {
  const auto& list = Outfits(line);
  // An id out of range quietly gives the line's first outfit; Dress does its own check because it
  // also logs.
  return id >= 0 && id < static_cast<int>(list.size()) ? list[static_cast<size_t>(id)] : list.front();
}

std::vector<Piece> BodyPieces(const Outfit& o) {
  std::vector<Piece> out;
  // The reference points into the vector, and the next call may move its elements. Finish one
  // piece's faces before starting the next.
  auto piece = [&](Bone b, const char* name) -> Faces& {
    out.push_back({b, name, {}});
    return out.back().faces;
  };
  // Pelvis and belt.
  Faces& hips = piece(Bone::Hips, "Pelvis");
  Tapered(hips, 0, 0, -0.12f, 0.04f, 0.32f, 0.2f, 0.33f, 0.21f, o.pants);
  Box(hips, {0, 0.03f, 0}, {0.345f, 0.04f, 0.22f}, kDark);

  Faces& torso = piece(Bone::Torso, "Chest");
  Tapered(torso, 0, 0, 0, 0.56f, 0.33f, 0.2f, 0.44f, 0.24f, o.shirt);
  // The skin's pattern, a little proud of the shirt.
  switch (o.pattern) {
    // The patterns follow the shirt's taper. At y 0.3 the shirt is 0.33 + 0.11 * 0.3 / 0.56, about
    // 0.389 wide, and this band is 0.405, so it stands out about 0.008 on each side. Surfaces at
    // the same depth would flicker, so a change to the chest's size needs these numbers changed
    // too.
    case 1: Tapered(torso, 0, 0, 0.3f, 0.4f, 0.405f, 0.233f, 0.425f, 0.238f, o.trim); break;
    // The stripe stops 0.005 short of the shirt's bottom and top, which keeps its ends out of the
    // shirt's own end faces.
    case 2: Tapered(torso, 0, 0, 0.005f, 0.555f, 0.1f, 0.208f, 0.1f, 0.248f, o.trim); break;
    // Covers the left part of the chest, with an inner edge that leans from x -0.0125 at the
    // bottom to 0.0225 at the top.
    case 3: Tapered(torso, -0.0925f, 0, 0.005f, 0.555f, 0.16f, 0.208f, 0.23f, 0.248f, o.trim); break;
    case 4:
      Box(torso, {0, 0.36f, 0.118f}, {0.16f, 0.16f, 0.012f}, o.trim);
      // The smaller box is in the shirt's colour and ends 0.003 further forward, so it looks like
      // a bar cut out of the trim square.
      Box(torso, {0, 0.36f, 0.124f}, {0.035f, 0.11f, 0.006f}, o.shirt);
      break;
    default: break;
  }
  // The neck starts inside the chest, which ends at 0.56, and reaches into the face, which starts
  // at 0.6 + 0.02, so no gap shows at either end.
  Prism(torso, {0, 0, 0}, 1, 0.5f, 0.64f, 0.07f, 0.065f, 8, o.skin);  // neck

  // A blocky head, as blocky as the cars: flat faces read in any light.
  Faces& head = piece(Bone::Head, "Face");
  Tapered(head, 0, 0.005f, 0.02f, 0.3f, 0.21f, 0.22f, 0.24f, 0.25f, o.skin);
  Box(head, {0, 0.32f, -0.005f}, {0.26f, 0.05f, 0.27f}, o.hair);              // hair: top,
  Tapered(head, 0, -0.11f, 0.1f, 0.33f, 0.25f, 0.05f, 0.26f, 0.07f, o.hair);  // back,
  Box(head, {0, 0.285f, 0.125f}, {0.245f, 0.04f, 0.02f}, o.hair);             // fringe
  Box(head, {-0.045f, 0.16f, 0.125f}, {0.035f, 0.045f, 0.012f}, kEye);
  Box(head, {0.045f, 0.16f, 0.125f}, {0.035f, 0.045f, 0.012f}, kEye);
  Box(head, {0, 0.075f, 0.12f}, {0.06f, 0.016f, 0.012f}, kMouth);
  Box(head, {-0.12f, 0.15f, 0}, {0.03f, 0.06f, 0.05f}, o.skin);  // ears
  Box(head, {0.12f, 0.15f, 0}, {0.03f, 0.06f, 0.05f}, o.skin);

  for (int side = 0; side < 2; ++side) {
    bool left = side == 0;
    Faces& arm = piece(left ? Bone::ArmL : Bone::ArmR, left ? "SleeveL" : "SleeveR");
    // Limbs begin a little above their pivot, inside the part they hang from, which helps to keep
    // the joint closed when it turns. The sleeve ends at -0.3, where the forearm has its pivot.
    Tapered(arm, 0, 0, -0.3f, 0.05f, 0.1f, 0.1f, 0.13f, 0.13f, o.shirt);
    Tapered(arm, 0, 0, -0.3f, -0.24f, 0.105f, 0.105f, 0.11f, 0.11f, o.trim);  // cuff
    Faces& fore = piece(left ? Bone::ForearmL : Bone::ForearmR, left ? "HandL" : "HandR");
    Tapered(fore, 0, 0, -0.25f, 0.01f, 0.075f, 0.075f, 0.09f, 0.09f, o.skin);
    Box(fore, {0, -0.31f, 0.005f}, {0.085f, 0.11f, 0.07f}, o.skin);
    Faces& leg = piece(left ? Bone::LegL : Bone::LegR, left ? "ThighL" : "ThighR");
    Tapered(leg, 0, 0, -0.45f, 0.02f, 0.12f, 0.13f, 0.15f, 0.17f, o.pants);
    Faces& shin = piece(left ? Bone::ShinL : Bone::ShinR, left ? "ShinL" : "ShinR");
    Tapered(shin, 0, 0, -0.4f, 0.01f, 0.1f, 0.11f, 0.12f, 0.13f, o.pants);
    Box(shin, {0, -0.45f, 0.04f}, {0.13f, 0.1f, 0.26f}, o.shoes);
    Box(shin, {0, -0.495f, 0.045f}, {0.135f, 0.02f, 0.265f}, kDark);  // sole
  }
  return out;
}

const char* WearName(Wear wear) {
  switch (wear) {
    case Wear::Helmet: return "Helmet";
    case Wear::Gloves: return "Gloves";
    case Wear::Jacket: return "Jacket";
    case Wear::Goggles: return "Goggles";
    case Wear::Balloon: return "Balloon";
    case Wear::Shaker: return "Shaker";
  }
  return "Wear";
}

// The body stays drawn under a wear, so each covering has to be larger than what it covers: a
// glove is 0.105 wide over a hand of 0.085. Names and colours are fixed, whatever the outfit.
std::vector<Piece> WearPieces(Wear wear) {
  std::vector<Piece> out;
  auto piece = [&](Bone b, std::string name) -> Faces& {
    out.push_back({b, std::move(name), {}});
    return out.back().faces;
  };
  switch (wear) {
    // The shell is 0.29 to 0.31 wide and ends at 0.37, which encloses the hair at 0.26 wide and
    // 0.345 high.
    case Wear::Helmet: {
      Faces& f = piece(Bone::Head, "Helmet");
      // A full-face racing helmet, its dark visor over the eyes.
      Tapered(f, 0, 0, -0.03f, 0.37f, 0.29f, 0.31f, 0.31f, 0.32f, 0xFF8A1F);
      Tapered(f, 0, 0, 0.3f, 0.375f, 0.08f, 0.325f, 0.07f, 0.3f, 0xFFFFFF);   // crest stripe
      Box(f, {0, 0.17f, 0.16f}, {0.25f, 0.11f, 0.02f}, 0x064F8C);              // visor
      Box(f, {0, 0.205f, 0.171f}, {0.21f, 0.02f, 0.006f}, 0x8AEBFF);           // its shine
      Box(f, {0, 0.02f, 0.16f}, {0.12f, 0.04f, 0.02f}, 0x23263A);              // chin vent
      break;
    }
    case Wear::Gloves:
      for (int side = 0; side < 2; ++side) {
        Faces& f = piece(side ? Bone::ForearmR : Bone::ForearmL, side ? "GloveR" : "GloveL");
        Box(f, {0, -0.31f, 0.005f}, {0.105f, 0.13f, 0.09f}, 0x23263A);
        Tapered(f, 0, 0, -0.25f, -0.16f, 0.11f, 0.11f, 0.1f, 0.1f, 0xFF3D5A);  // cuff
        Box(f, {0, -0.3f, 0.052f}, {0.07f, 0.03f, 0.01f}, 0xFF3D5A);
      }
      break;
    case Wear::Jacket: {
      Faces& f = piece(Bone::Torso, "Jacket");
      Tapered(f, 0, 0, -0.02f, 0.55f, 0.37f, 0.24f, 0.48f, 0.28f, 0x1A55D6);
      Tapered(f, 0, 0, 0.05f, 0.53f, 0.49f, 0.12f, 0.49f, 0.12f, 0x1A55D6);
      // The stripe goes right through the chest. Its depth of 0.285 is just over the jacket's
      // largest, 0.28, so it shows in front and behind.
      Tapered(f, 0.13f, 0, 0.0f, 0.54f, 0.05f, 0.285f, 0.05f, 0.285f, 0xFF8A1F);  // racing stripe
      Tapered(f, 0, 0, 0.5f, 0.6f, 0.36f, 0.26f, 0.3f, 0.22f, 0x0F2E8A);         // collar
      Box(f, {-0.12f, 0.4f, 0.14f}, {0.08f, 0.05f, 0.01f}, 0xFFC928);            // badge
      for (int side = 0; side < 2; ++side) {
        // The sleeves are pieces of their own on the arm bones, so they swing with the arms. The
        // jacket's body is finished by now, as f may no longer be valid after this call.
        Faces& s = piece(side ? Bone::ArmR : Bone::ArmL, side ? "JacketSleeveR" : "JacketSleeveL");
        Tapered(s, 0, 0, -0.32f, 0.07f, 0.125f, 0.125f, 0.16f, 0.16f, 0x1A55D6);
        Tapered(s, 0, 0, -0.33f, -0.26f, 0.13f, 0.13f, 0.13f, 0.13f, 0xFF8A1F);
      }
      break;
    }
    case Wear::Goggles: {
      Faces& f = piece(Bone::Head, "Goggles");
      Tapered(f, 0, 0.005f, 0.15f, 0.19f, 0.255f, 0.265f, 0.256f, 0.266f, 0x23263A);  // strap
      for (int side = 0; side < 2; ++side) {
        float x = side ? 0.055f : -0.055f;
        // A turn of 0.39 is about half of the 45 degree step, which puts flat sides rather than
        // corners at the top, bottom and sides of the frame.
        Prism(f, {x, 0.165f, 0}, 2, 0.12f, 0.16f, 0.05f, 0.05f, 8, 0xFFC928, 0.39f);   // frame
        // The lens is narrower than its frame but ends 0.007 further forward; otherwise the
        // frame's front cap would hide it.
        Prism(f, {x, 0.165f, 0}, 2, 0.13f, 0.167f, 0.038f, 0.038f, 8, 0x22D3FF, 0.39f);  // lens
      }
      break;
    }
    case Wear::Balloon: {
      Faces& f = piece(Bone::ForearmL, "Balloon");
      // Runs from y -0.33, inside the hand, to 0.45, just inside the balloon, whose lowest point
      // is 0.62 - 0.2 = 0.42.
      Box(f, {0, 0.06f, 0.02f}, {0.008f, 0.78f, 0.008f}, 0xF4F6FF);               // string
      Ellipsoid(f, {0, 0.62f, 0.02f}, {0.17f, 0.2f, 0.17f}, 6, 10, 0xFF4FA3);
      Prism(f, {0, 0, 0.02f}, 1, 0.4f, 0.44f, 0.015f, 0.035f, 6, 0xFF4FA3);       // knot
      Box(f, {-0.06f, 0.7f, 0.15f}, {0.05f, 0.07f, 0.02f}, 0xFFB0D8);              // shine
      break;
    }
    case Wear::Shaker: {
      Faces& f = piece(Bone::ForearmR, "Shaker");
      // A dice cup with a die on its rim.
      Prism(f, {0, 0, 0.07f}, 1, -0.42f, -0.22f, 0.05f, 0.065f, 10, 0x9B4DFF);
      Prism(f, {0, 0, 0.07f}, 1, -0.24f, -0.21f, 0.07f, 0.07f, 10, 0xFFC928);
      Box(f, {0, -0.175f, 0.07f}, {0.06f, 0.06f, 0.06f}, kWhite);
      Box(f, {0, -0.175f, 0.101f}, {0.014f, 0.014f, 0.004f}, 0xC8163A);
      break;
    }
  }
  return out;
}

// Weapons have a space of their own: barrels point along +z, the grip hangs below the origin and
// its top is at y 0.01. Ids other than 0 to 3, negative ones too, give the last weapon.
Faces WeaponFaces(int id) {
  Faces f;
  switch (id) {
    case 0:  // Blaster: a chunky toy pistol
      Box(f, {0, 0.05f, 0.02f}, {0.07f, 0.09f, 0.24f}, 0xFF8A1F);
      Prism(f, {0, 0.06f, 0}, 2, 0.14f, 0.26f, 0.025f, 0.025f, 8, 0x2C3150);
      Prism(f, {0, 0.06f, 0}, 2, 0.25f, 0.29f, 0.034f, 0.034f, 8, 0x22D3FF);
      Tapered(f, 0, -0.06f, -0.12f, 0.01f, 0.055f, 0.07f, 0.06f, 0.08f, 0x2C3150);  // grip
      Box(f, {0, 0.11f, 0.0f}, {0.03f, 0.03f, 0.12f}, 0xFFC928);
      break;
    case 1:  // Repeater: a drum under a long body
      Box(f, {0, 0.05f, 0.05f}, {0.08f, 0.1f, 0.36f}, 0x2A8BFF);
      Prism(f, {0, 0.06f, 0}, 2, 0.22f, 0.4f, 0.026f, 0.026f, 8, 0x2C3150);
      // The drum lies across the weapon, along x, and its top at 0.035 overlaps the body, which
      // starts at y 0.
      Prism(f, {0, -0.04f, 0.08f}, 0, -0.05f, 0.05f, 0.075f, 0.075f, 10, 0xFFC928);  // drum
      Tapered(f, 0, -0.08f, -0.13f, 0.01f, 0.055f, 0.07f, 0.06f, 0.08f, 0x1B2366);
      Box(f, {0, 0.05f, -0.17f}, {0.06f, 0.08f, 0.1f}, 0x1B2366);                   // stock
      break;
    case 2:  // Scatter: two wide barrels and a pump
      Box(f, {0, 0.05f, -0.02f}, {0.09f, 0.09f, 0.3f}, 0x9A3206);
      Prism(f, {-0.025f, 0.08f, 0}, 2, 0.1f, 0.45f, 0.028f, 0.028f, 8, 0x4C5478);
      Prism(f, {0.025f, 0.08f, 0}, 2, 0.1f, 0.45f, 0.028f, 0.028f, 8, 0x4C5478);
      Box(f, {0, 0.02f, 0.26f}, {0.1f, 0.05f, 0.12f}, 0xFF8A1F);                    // pump
      Tapered(f, 0, -0.12f, -0.1f, 0.01f, 0.06f, 0.07f, 0.07f, 0.08f, 0x9A3206);
      Box(f, {0, 0.03f, -0.24f}, {0.07f, 0.1f, 0.16f}, 0x9A3206);
      break;
    case 3:  // Longshot: a long barrel and a scope
      Box(f, {0, 0.05f, 0}, {0.07f, 0.08f, 0.36f}, 0x0B6630);
      Prism(f, {0, 0.055f, 0}, 2, 0.18f, 0.62f, 0.018f, 0.018f, 8, 0x2C3150);
      Prism(f, {0, 0.15f, 0.03f}, 2, -0.08f, 0.16f, 0.03f, 0.03f, 8, 0x23263A);    // scope
      Prism(f, {0, 0.15f, 0.03f}, 2, 0.15f, 0.17f, 0.036f, 0.036f, 8, 0x22D3FF);
      Box(f, {0, 0.1f, 0.03f}, {0.02f, 0.05f, 0.03f}, 0x23263A);
      Tapered(f, 0, -0.05f, -0.11f, 0.01f, 0.05f, 0.06f, 0.055f, 0.07f, 0x23263A);
      // The stock spans z -0.38 to -0.18 and so meets the back end of the body.
      Tapered(f, 0, -0.28f, -0.04f, 0.08f, 0.06f, 0.2f, 0.06f, 0.2f, 0x3DDC6E);   // stock
      break;
    default:  // Storm: six barrels round a core, and a box magazine
      Box(f, {0, 0.06f, -0.04f}, {0.12f, 0.12f, 0.3f}, 0x5B22B8);
      for (int i = 0; i < 6; ++i) {
        float a = 2 * kPi * i / 6;
        // The barrels stand 60 degrees apart on a circle of radius 0.035, which also puts
        // neighbours 0.035 apart. With a radius of 0.014 each, a gap of 0.007 remains between
        // them.
        Prism(f, {0.035f * std::cos(a), 0.06f + 0.035f * std::sin(a), 0}, 2, 0.1f, 0.42f, 0.014f, 0.014f, 6,
              0x4C5478);
      }
      Prism(f, {0, 0.06f, 0}, 2, 0.12f, 0.15f, 0.06f, 0.06f, 10, 0xFFC928);
      Prism(f, {0, 0.06f, 0}, 2, 0.36f, 0.39f, 0.055f, 0.055f, 10, 0xFFC928);
      Box(f, {0, -0.06f, 0.02f}, {0.07f, 0.14f, 0.1f}, 0x22D3FF);                   // magazine
      Tapered(f, 0, -0.14f, -0.14f, 0.01f, 0.06f, 0.07f, 0.07f, 0.08f, 0x24123F);
      break;
  }
  return f;
}

Pose RestPose() { return Pose{}; }

Pose ShowcasePose() {
  Pose p{};
  // A negative turn about z swings a hanging left arm towards -x, away from the body, so the right
  // side takes the opposite sign.
  p[static_cast<int>(Bone::ArmL)] = {0, 0, -12};
  p[static_cast<int>(Bone::ArmR)] = {0, 0, 12};
  // A negative turn about x brings the hanging forearm towards +z, the side the face is on.
  p[static_cast<int>(Bone::ForearmL)] = {-10, 0, 0};
  p[static_cast<int>(Bone::ForearmR)] = {-10, 0, 0};
  p[static_cast<int>(Bone::LegL)] = {0, 0, -3};
  p[static_cast<int>(Bone::LegR)] = {0, 0, 3};
  return p;
}

Faces Posed(const std::vector<Piece>& pieces, const Pose& pose) {
  // Each bone's placement in model space: a chain of pivots and turns.
  struct Frame {
    P3 origin;
    std::vector<P3> turns;  // innermost last
  };
  const auto& rig = Rig();
  std::array<Frame, kBones> frames;
  for (int b = 0; b < kBones; ++b) {
    const BoneInfo& info = rig[static_cast<size_t>(b)];
    if (info.parent < 0) {
      // The root has no parent to turn it, so its pivot is already its place in model space.
      frames[static_cast<size_t>(b)] = {info.pivot, {pose[static_cast<size_t>(b)]}};
      continue;
    }
    const Frame& parent = frames[static_cast<size_t>(info.parent)];
    P3 offset = info.pivot;
    // The pivot is moved by the parent's turns, nearest bone first and the hips last, but not by
    // the bone's own turn, which happens about that pivot. At rest the left forearm starts at y
    // 0.985 + 0.02 + 0.5 - 0.3 = 1.205.
    for (auto it = parent.turns.rbegin(); it != parent.turns.rend(); ++it) offset = Turn(offset, *it);
    Frame f{parent.origin + offset, parent.turns};
    f.turns.push_back(pose[static_cast<size_t>(b)]);
    frames[static_cast<size_t>(b)] = f;
  }
  Faces out;
  for (const Piece& piece : pieces) {
    const Frame& f = frames[static_cast<size_t>(piece.bone)];
    auto place = [&](P3 p) {
      // Here the bone's own turn is included and comes first, then those of its ancestors; the
      // origin is added once all turns are done.
      for (auto it = f.turns.rbegin(); it != f.turns.rend(); ++it) p = Turn(p, *it);
      return f.origin + p;
    };
    // Turning and moving keep a triangle's winding, so the faces need no second pass through Add.
    for (const Face& face : piece.faces) out.push_back({place(face.a), place(face.b), place(face.c), face.rgb});
  }
  return out;
}

}  // namespace racer::driver
