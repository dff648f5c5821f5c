/*
 * Builds a flat driving map in code from simple meshes, and returns the lists and pointers that
 * mini-maps, level goals and effects work from. BuildDriveWorld sets the global light and fog,
 * registers one shader and one mesh by name, then runs a short-lived Builder that fills a
 * DriveWorld through a reference. The steps depend on their order: Roads() records each segment it
 * lays, and Town() and Country() later test candidate spots against that list to keep buildings
 * and trees off the tarmac. Throughout, the ground is y = 0 and the y of a Vec2 means world z.
 */
#include "content/drive_world.h"

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <utility>

#include "driving/collision_detector.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/render.h"

namespace racer {
namespace {

// The landmarks the levels drive to (x, z), with what stands there.
struct Landmark {
  const char* name;
  Vec2 at;
};
// Landmarks() picks what to build by comparing these names, so a renamed or new entry without its
// own branch becomes a plain hall. Roads() and NearLandmark() use only the positions.
constexpr Landmark kLandmarks[] = {
    {"FuelStation", {40, 60}},   {"CarPark", {-80, -60}},  {"Market", {120, -90}},   {"Farm", {-300, -150}},
    {"Windmill", {-220, 180}},   {"NorthBridge", {0, 320}}, {"WaterTower", {180, 240}}, {"Harbour", {300, -200}},
    {"Lighthouse", {360, -330}}, {"RepairShop", {240, 60}}, {"Hilltop", {-340, 340}}, {"Stadium", {-150, -300}},
};
constexpr float kRing = 300;
constexpr float kRoadWidth = 10;

// Most of the world is matte paint on flat faces, where light per vertex is
// light per pixel: lit in the vertex stage, a pixel pays only for the fog.
// Most of the drive's picture is drawn with it, and with it the mirrors'.
const char* const kMatteVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform vec4 _Color;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vVertexLight;
out float vViewDepth;
void main() {
  vec4 wp = uModel * vec4(aPos, 1.0);
  vec3 n = normalize(uNormalMatrix * aNormal);
  vWorldPos = wp.xyz;
  vNormal = n;
  vUv = aUv;
  vVertexLight = uLightColor * max(dot(n, uLightDir), 0.0);
  // Brighter from above than from below, as under a sky (the standard shader's ambient).
  vec3 ambient = uAmbient * (0.75 + 0.35 * n.y) + 0.15 * mix(uSkyBottom, uSkyTop, n.y * 0.5 + 0.5);
  vColor = vec4(_Color.rgb * aColor.rgb * (ambient + vVertexLight), 1.0);
  vViewDepth = -(uView * wp).z;
  gl_Position = uViewProj * wp;
}
)";
// The colour arrives already lit from the vertex stage. Fog stays per pixel because a large face
// can stretch from clear air into thick fog between its corners.
const char* const kMatteFragment = R"(
void main() { fragColor = vec4(Fog(vColor.rgb, vWorldPos), 1.0); }
)";
constexpr const char* kMatte = "Racer/Matte";
// Below this gloss a paint is matte; shinier ones keep their highlight.
constexpr float kMatteGloss = 0.5f;

// A tree's crown: a sphere of a few dozen faces. Two hundred trees of the
// engine's 720-triangle sphere were most of the world's triangles, mostly
// for crowns a few pixels across.
constexpr const char* kCrownMesh = "World/Crown";
// Builds a sphere of 8 rings of 11 points, one unit across, so a scale given to it reads directly
// as a size in metres. The result is 120 triangles: 10 at each pole ring and 20 in each of the
// five rings between.
void RegisterCrown() {
  if (Mesh::Find(kCrownMesh)) return;
  auto m = std::make_shared<Mesh>(kCrownMesh);
  const int rings = 7, segments = 10;
  // Both loops run one step past the last face. The extra column repeats the first column's
  // positions, so the last segment can use a + 1 without wrapping round.
  for (int r = 0; r <= rings; ++r)
    for (int s = 0; s <= segments; ++s) {
      const float th = kPi * static_cast<float>(r) / rings, ph = 2 * kPi * static_cast<float>(s) / segments;
      const Vec3 n{std::sin(th) * std::cos(ph), -std::cos(th), std::sin(th) * std::sin(ph)};
      m->vertices.push_back(n * 0.5f);
      m->normals.push_back(n);
    }
  // Front faces wind clockwise seen from outside: each triangle is turned
  // to face away from the centre.
  auto tri = [&](uint32_t a, uint32_t b, uint32_t c) {
    const Vec3 pa = m->vertices[a], pb = m->vertices[b], pc = m->vertices[c];
    // The sum of the corners points outward from the centre, which is the origin. A negative dot
    // product means the triangle's normal points inward, and swapping two corners flips it.
    if (Dot(Cross(pb - pa, pc - pa), pa + pb + pc) < 0) std::swap(b, c);
    m->triangles.insert(m->triangles.end(), {a, b, c});
  };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      // a and c are neighbours on ring r, d and e the points above them on ring r + 1. All points
      // of a pole ring coincide, so the triangle with two corners there would have no area and is
      // skipped.
      const uint32_t a = r * (segments + 1) + s, c = a + 1, d = a + segments + 1, e = d + 1;
      if (r > 0) tri(a, d, c);
      if (r < rings - 1) tri(c, d, e);
    }
  m->RecalculateBounds();
  Mesh::Register(kCrownMesh, m);
}

void RegisterMatte() {
  if (Shader::Find(kMatte)) return;
  Shader s;
  s.name = kMatte;
  s.properties = {ColorProperty("_Color", Color::White())};
  s.subShaders = {Shader::SubShader{{{"RenderType", "Opaque"}}}};
  s.vertexSource = kMatteVertex;
  s.fragmentSource = kMatteFragment;
  Shader::Register(s);
}

class Builder {
 public:
  Builder(Engine& engine, DriveWorld& world) : engine_(engine), world_(world) {}

  // Hands out one shared material per colour and alpha, so changing a returned material changes
  // every shape painted with it. Gloss picks the shader: 0.4 gives matte, while exactly 0.5
  // already gives the standard one.
  MaterialPtr Paint(unsigned hex, float gloss = 0.25f, float alpha = 1) {
    // The colour sits above eight bits of alpha: opaque 0x6FA857 becomes 0x6FA857FF. Alpha must
    // stay within 0 to 1, or it would spill into the colour bits.
    const uint64_t key = (static_cast<uint64_t>(hex) << 8) | static_cast<uint64_t>(alpha * 255);
    if (auto it = paints_.find(key); it != paints_.end()) return it->second;
    MaterialPtr m = Material::Create(gloss < kMatteGloss ? kMatte : "Racer/Standard", "World " + std::to_string(hex));
    m->SetColor(Color::Hex(hex, alpha));
    if (gloss >= kMatteGloss) m->SetFloat("_Glossiness", gloss);
    return paints_[key] = m;
  }

  // Makes something to look at only; a caller that wants it solid adds the collider. Position and
  // scale are local, so under a scaled parent they are fractions of that parent's size.
  GameObject* Shape(const char* mesh, const std::string& name, Transform* parent, Vec3 pos, Vec3 scale,
                    MaterialPtr mat, float yaw = 0, Vec3 euler = {}) {
    GameObject* g = engine_.CreateObject(name, false, parent);
    g->transform()->SetLocalPosition(pos);
    g->transform()->SetLocalEulerAngles({euler.x, yaw + euler.y, euler.z});
    g->transform()->SetLocalScale(scale);
    g->AddComponent<MeshFilter>()->sharedMesh = Mesh::Find(mesh);
    g->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(mat));
    return g;
  }
  // A solid box standing on the ground at (x, z).
  GameObject* Block(const std::string& name, Transform* parent, Vec2 at, Vec3 size, unsigned hex, float yaw = 0) {
    GameObject* g = Shape("Cube", name, parent, {at.x, size.y * 0.5f, at.y}, size, Paint(hex), yaw);
    g->AddComponent<BoxCollider>();
    return g;
  }

  void Ground() {
    GameObject* g = engine_.CreateObject("Ground", false, world_.root->transform());
    world_.ground = g;
    MaterialPtr grass = Material::Create("Racer/Ground", "Grass");
    grass->SetColor(Color::Hex(0x6FA857));
    grass->SetColor("_GridColor", Color(0.2f, 0.35f, 0.15f, 0.18f));
    grass->SetFloat("_GridSize", 20);
    grass->SetFloat("_GridWidth", 0.04f);
    grass->SetFloat("_Glossiness", 0.05f);
    grass->SetFloat("_FadeStart", 380);
    grass->SetFloat("_FadeEnd", 900);
    // After the rest of the opaque world: the grass shades only the ground
    // the roads, pads and buildings leave uncovered.
    grass->SetRenderQueue(kQueueGeometry + 450);
    // The plane mesh is 10 units across, so a half size of 500 gives a scale of 100 and a ground
    // 1000 m wide.
    Shape("Plane", "Surface", g->transform(), {}, {world_.halfSize / 5, 1, world_.halfSize / 5}, grass);
    auto* box = g->AddComponent<BoxCollider>();
    box->size = {world_.halfSize * 2, 2, world_.halfSize * 2};
    // Two metres thick and centred one metre down, the box has its top face exactly at y = 0,
    // level with the visible plane.
    box->center = {0, -1, 0};
    box->friction = 1;
  }

  void Road(Vec2 a, Vec2 b, float width = kRoadWidth) {
    world_.roads.push_back({a, b, width});
    Vec2 d = b - a;
    const float len = d.Length();
    if (len < 0.01f) return;
    // Yaw is measured from +z towards +x, hence x comes first: a road along +x gets 90 degrees.
    const float yaw = std::atan2(d.x, d.y) * kRad2Deg;
    Vec2 mid = (a + b) * 0.5f;
    Transform* roads = roads_;
    // The slab runs half a width past both ends, which fills the wedge-shaped gaps where ring
    // segments meet at an angle. Its top is at 0.02 and the dashes sit on it from 0.02 to 0.03, so
    // the two surfaces don't flicker.
    Shape("Cube", "Road", roads, {mid.x, 0.01f, mid.y}, {width, 0.02f, len + width}, Paint(0x3B3F47, 0.15f), yaw);
    // Dashes every 8 m along the middle.
    const int dashes = static_cast<int>(len / 8);
    // The dashes share out the whole length with half a gap at each end. A ring segment of 58.8 m
    // gets 7 dashes, 8.4 m apart. A road under 8 m gets none, so the division by zero is never
    // reached.
    for (int i = 0; i < dashes; ++i) {
      float t = (i + 0.5f) / dashes;
      Vec2 p = a + d * t;
      Shape("Cube", "Dash", roads, {p.x, 0.025f, p.y}, {0.25f, 0.01f, 3}, Paint(0xF2E6B8, 0.1f), yaw);
    }
  }

  void Roads() {
    roads_ = engine_.CreateObject("Roads", false, world_.root->transform())->transform();
    Road({0, -420}, {0, 420});
    Road({-420, 0}, {420, 0});
    const int n = 32;
    // Each of the 32 segments is a straight chord over 11.25 degrees. Its middle lies about 1.4 m
    // inside the true circle.
    for (int i = 0; i < n; ++i) {
      float a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
      Road({std::cos(a0) * kRing, std::sin(a0) * kRing}, {std::cos(a1) * kRing, std::sin(a1) * kRing});
    }
    // A spur from each landmark to the nearest road.
    for (const Landmark& l : kLandmarks) {
      Vec2 p = l.at;
      // The nearest points on the x = 0 road and on the z = 0 road. For the fuel station at (40,
      // 60) they are (0, 60), 40 m away, and (40, 0), 60 m away.
      Vec2 onX{0, p.y}, onZ{p.x, 0};
      float r = p.Length();
      // The nearest ring point lies on the line from the origin through the landmark. Close to the
      // origin that direction is undefined, so a fixed ring point stands in.
      Vec2 onRing = r > 1 ? p * (kRing / r) : Vec2{kRing, 0};
      Vec2 best = onX;
      for (Vec2 c : {onZ, onRing})
        if ((c - p).Length() < (best - p).Length()) best = c;
      // A landmark already on or beside a road needs no spur: NorthBridge at (0, 320) is 0 m from
      // the x = 0 road. Windmill is 15.7 m from the ring and gets one.
      if ((best - p).Length() > kRoadWidth) Road(best, p, 8);
    }
  }

  // A refuelling pad: a flat slab tagged "FuelFull", with a pump beside it.
  void Pad(Vec2 at, float yaw = 0) {
    world_.pads.push_back(at);
    Transform* pads = pads_;
    GameObject* pad = Shape("Cube", "FuelPad", pads, {at.x, 0.03f, at.y}, {8, 0.06f, 8}, Paint(0x2FBF71, 0.4f), yaw);
    pad->tag = CollisionDetector::kFuelTag;
    pad->AddComponent<BoxCollider>();
    // A child of the flattened slab, so its numbers are fractions: 0.6 of 0.06 m puts it 0.036 m
    // above the slab's centre, just clear of the top face.
    Shape("Cube", "Stripe", pad->transform(), {0, 0.6f, 0}, {0.9f, 0.1f, 0.9f}, Paint(0xF5F5F5, 0.3f));
    Transform* pump = Block("Pump", pads, at + Vec2{5.5f, 0}, {1, 1.8f, 0.8f}, 0xE0483C, yaw)->transform();
    Shape("Cube", "Screen", pump, {0, 0.25f, 0.51f}, {0.7f, 0.25f, 0.02f}, Paint(0x1E2A44, 0.8f));
  }

  void FuelStation(Vec2 at) {
    Transform* t = engine_.CreateObject("FuelStation", false, world_.root->transform())->transform();
    Pad(at + Vec2{-5, 0});
    Pad(at + Vec2{5, 0});
    for (Vec2 post : {Vec2{-11, -6}, Vec2{11, -6}, Vec2{-11, 6}, Vec2{11, 6}})
      Block("Post", t, at + post, {0.5f, 5, 0.5f}, 0xDADDE3);
    Shape("Cube", "Canopy", t, {at.x, 5.2f, at.y}, {24, 0.5f, 14}, Paint(0xE0483C, 0.4f));
    Block("Shop", t, at + Vec2{0, 16}, {14, 4, 8}, 0xF2F2F2);
  }

  void Ramp(Vec2 at, float yaw, float length = 12, float rise = 2.2f) {
    // For a length of 12 and a rise of 2.2 the pitch is about 10.4 degrees and the slab 12.2 m
    // long. The negated pitch lifts the local +z end, so yaw chooses the direction in which the
    // ramp climbs.
    const float pitch = std::atan2(rise, length) * kRad2Deg;
    Transform* t = engine_.CreateObject("Ramp", false, obstacles_)->transform();
    t->SetLocalPosition({at.x, 0, at.y});
    t->SetLocalEulerAngles({0, yaw, 0});
    const float slope = std::sqrt(length * length + rise * rise);
    // The slab's top face runs from the ground up to the lip.
    GameObject* slab = Shape("Cube", "Slab", t, {0, rise * 0.5f - 0.25f, 0}, {6, 0.5f, slope}, Paint(0xF2A531, 0.3f),
                             0, {-pitch, 0, 0});
    slab->AddComponent<BoxCollider>();
    Shape("Cube", "Stripe", slab->transform(), {0, 0.52f, 0}, {0.15f, 0.05f, 0.96f}, Paint(0x222222));
  }

  void Crates(Vec2 at, int n) {
    for (int i = 0; i < n; ++i) {
      // Rows of three, 1.4 m apart: crate 4 lands in column 1, row 1, and is turned by 68 degrees.
      Vec2 p = at + Vec2{static_cast<float>(i % 3) * 1.4f, static_cast<float>(i / 3) * 1.4f};
      Block("Crate", obstacles_, p, {1.2f, 1.2f, 1.2f}, 0xA8743F, static_cast<float>(i * 17));
    }
  }

  void Cones(Vec2 from, Vec2 step, int n) {
    for (int i = 0; i < n; ++i) {
      Vec2 p = from + step * static_cast<float>(i);
      GameObject* c = Shape("Cylinder", "Cone", obstacles_, {p.x, 0.4f, p.y}, {0.5f, 0.4f, 0.5f}, Paint(0xFF7A1A));
      // The cylinder mesh is two units high, so the box is too. With a y scale of 0.4 the cone is
      // 0.8 m tall, and its centre at 0.4 stands it on the ground.
      c->AddComponent<BoxCollider>()->size = {1, 2, 1};
    }
  }

  void Tree(Vec2 at, float size) {
    Transform* t = engine_.CreateObject("Tree", false, trees_)->transform();
    t->SetLocalPosition({at.x, 0, at.y});
    GameObject* trunk = Shape("Cylinder", "Trunk", t, {0, 1.2f * size, 0}, {0.5f * size, 1.2f * size, 0.5f * size},
                              Paint(0x7A5230));
    // Only the trunk is solid; a car can brush through the crown, which at size 1 hangs from 1.6 m
    // up to 5.2 m.
    trunk->AddComponent<BoxCollider>();
    Shape(kCrownMesh, "Crown", t, {0, 3.4f * size, 0}, {3.2f * size, 3.6f * size, 3.2f * size}, Paint(0x3E8E41, 0.1f));
  }

  // Measures from p to the closest point of each segment, with t clamped so that it can't run past
  // an end. The margin counts from the road's edge: 16 m from the middle of a 10 m road is near
  // for a margin of 12, since 16 < 5 + 12. A zero-length road counts as a point.
  bool NearRoad(Vec2 p, float margin) const {
    for (const MapRoad& r : world_.roads) {
      Vec2 d = r.to - r.from;
      float len2 = d.x * d.x + d.y * d.y;
      float t = len2 > 0 ? Clamp01(((p.x - r.from.x) * d.x + (p.y - r.from.y) * d.y) / len2) : 0;
      if ((r.from + d * t - p).Length() < r.width * 0.5f + margin) return true;
    }
    return false;
  }
  // Measured from the mark itself, not from the building, which may stand some metres off it;
  // margins must allow for that.
  bool NearLandmark(Vec2 p, float margin) const {
    for (const Landmark& l : kLandmarks)
      if ((l.at - p).Length() < margin) return true;
    return false;
  }

  void Town() {
    Transform* t = engine_.CreateObject("Town", false, world_.root->transform())->transform();
    const unsigned colours[] = {0xE8D8B0, 0xC9D6E8, 0xE8B8A8, 0xB8D8C0, 0xD8C8E8, 0xF0E0C8};
    int k = 0;
    for (float x = -70; x <= 70; x += 28)
      for (float z = -70; z <= 70; z += 28) {
        Vec2 p{x, z};
        // The grid lines at -14 and 14 pass the first two tests, but lie within 17 m of a main
        // road and fall to NearRoad(). That leaves rows and columns at 42 and 70 m either side of
        // the centre.
        if (std::fabs(x) < 14 || std::fabs(z) < 14 || NearLandmark(p, 30) || NearRoad(p, 12)) continue;
        // Heights cycle through 6, 12, 18, 9 and 15 m. k counts only the buildings placed, so
        // skipping a spot shifts the height and colour of those after it.
        float h = 6 + static_cast<float>((k * 7) % 5) * 3;
        GameObject* b = Block("Building", t, p, {14, h, 14}, colours[k % 6]);
        // The roof inherits the building's scale, so dividing by h cancels it: at any height the
        // roof is 1.2 m thick and rests on the walls.
        Shape("Cube", "Roof", b->transform(), {0, 0.5f + 0.6f / h, 0}, {1.05f, 1.2f / h, 1.05f}, Paint(0x8A4B3A));
        ++k;
      }
  }

  void Landmarks() {
    Transform* t = engine_.CreateObject("Landmarks", false, world_.root->transform())->transform();
    for (const Landmark& l : kLandmarks) {
      const std::string n = l.name;
      Vec2 a = l.at;
      // The group object stays at the origin, so the shapes under it take world positions.
      Transform* m = engine_.CreateObject(n, false, t)->transform();
      // Each stands a little off its mark, so the mark itself stays drivable.
      Vec2 off = a + Vec2{14, 10};
      if (n == "FuelStation") {
        FuelStation(a);
      } else if (n == "Windmill") {
        Block("Tower", m, off, {4, 14, 4}, 0xF2E6D0);
        // The sails turn on an unscaled rotor in front of the tower's top
        // (the drive's effects animate it).
        Transform* rotor = engine_.CreateObject("Rotor", false, m)->transform();
        // The tower's front face is 2 m from its centre, so 2.4 m holds the rotor clear of it. The
        // rotor is unscaled because scale would distort the blades as they turn.
        rotor->SetLocalPosition({off.x, 13.3f, off.y + 2.4f});
        Shape("Cube", "Hub", rotor, {0, 0, 0}, {1.2f, 1.2f, 0.8f}, Paint(0x555555));
        // Each blade is a 12 m bar through the hub, so four bars at 45 degree steps show eight
        // arms of 6 m.
        for (int i = 0; i < 4; ++i)
          Shape("Cube", "Blade", rotor, {0, 0, 0.3f}, {1.2f, 12, 0.15f}, Paint(0xFFFFFF), 0, {0, 0, i * 45.0f});
      } else if (n == "WaterTower") {
        for (Vec2 leg : {Vec2{-2, -2}, Vec2{2, -2}, Vec2{-2, 2}, Vec2{2, 2}}) Block("Leg", m, off + leg, {0.5f, 10, 0.5f}, 0x8C96A8);
        Shape("Cylinder", "Tank", m, {off.x, 12, off.y}, {6, 2.5f, 6}, Paint(0x6FA8FF, 0.5f));
      } else if (n == "Lighthouse") {
        Block("Base", m, off, {5, 3, 5}, 0xDADDE3);
        // A y scale of 2 makes each band 4 m high, matching the 4 m step between centres, so the
        // bands stack without gaps.
        for (int i = 0; i < 4; ++i)
          Shape("Cylinder", "Band", m, {off.x, 3.5f + i * 4.0f, off.y}, {3.6f - i * 0.3f, 2, 3.6f - i * 0.3f},
                Paint(i % 2 ? 0xFFFFFF : 0xE0483C));
        Shape("Sphere", "Lamp", m, {off.x, 20, off.y}, {2.4f, 2.4f, 2.4f}, Paint(0xFFE27A, 0.9f));
      } else if (n == "Harbour") {
        Shape("Cube", "Water", m, {a.x + 60, 0.015f, a.y - 40}, {100, 0.01f, 120}, Paint(0x2F6FB5, 0.9f));
        Block("Pier", m, a + Vec2{20, -10}, {30, 1, 6}, 0x9C7A54);
        Block("Container", m, a + Vec2{-14, 14}, {6, 2.6f, 2.4f}, 0x2F6FB5, 90);
        Block("Container", m, a + Vec2{-18, 14}, {6, 2.6f, 2.4f}, 0xE0483C, 90);
      } else if (n == "Stadium") {
        // Twelve stands, 30 degrees apart on a circle of 34 m. The yaw keeps the long side along
        // the circle: at angle 0 a stand lies along z, at 90 degrees along x.
        for (int i = 0; i < 12; ++i) {
          float ang = 2 * kPi * i / 12;
          Block("Stand", m, a + Vec2{std::cos(ang) * 34, std::sin(ang) * 34}, {16, 6, 4}, 0xC9D6E8, -ang * kRad2Deg + 90);
        }
      } else if (n == "Farm") {
        Block("Barn", m, off, {12, 7, 9}, 0xB23A2E);
        Block("Silo", m, off + Vec2{10, 0}, {3.5f, 12, 3.5f}, 0xDADDE3);
      } else if (n == "NorthBridge") {
        Shape("Cube", "River", m, {0, 0.015f, a.y}, {900, 0.01f, 18}, Paint(0x2F6FB5, 0.9f));
        Block("RailL", m, a + Vec2{-6, 0}, {0.6f, 1.2f, 22}, 0xDADDE3);
        Block("RailR", m, a + Vec2{6, 0}, {0.6f, 1.2f, 22}, 0xDADDE3);
      } else if (n == "Hilltop") {
        Block("Flagpole", m, off, {0.3f, 10, 0.3f}, 0xDADDE3);
        Shape("Cube", "Flag", m, {off.x + 1.5f, 9, off.y}, {3, 2, 0.1f}, Paint(0xFFD54A));
        Ramp(a + Vec2{-30, 0}, 90, 16, 2.5f);
      } else if (n == "CarPark") {
        for (int i = 0; i < 6; ++i)
          Shape("Cube", "Bay", m, {a.x - 10 + i * 4.0f, 0.025f, a.y + 8}, {0.2f, 0.01f, 6}, Paint(0xFFFFFF));
        Block("Kiosk", m, a + Vec2{16, -6}, {4, 3, 4}, 0x6FA8FF);
      } else {  // market, repair shop
        Block("Hall", m, off, {16, 6, 10}, n == "Market" ? 0xF2A531 : 0x8C96A8);
      }
    }
  }

  void Country() {
    trees_ = engine_.CreateObject("Trees", false, world_.root->transform())->transform();
    std::mt19937 rng(20261224);  // the same country every drive
    std::uniform_real_distribution<float> pos(-world_.halfSize + 20, world_.halfSize - 20), size(0.8f, 1.4f);
    int placed = 0;
    // The cap on tries ends the loop even if the tests reject nearly every spot; there may then be
    // fewer than 140 trees.
    for (int tries = 0; placed < 140 && tries < 2000; ++tries) {
      Vec2 p{pos(rng), pos(rng)};
      // The 110 m circle keeps the woods out of the town, whose farthest building centre is about
      // 99 m out. A rejected spot draws no size, so changing a road or a margin rearranges the
      // trees after it.
      if (p.Length() < 110 || NearRoad(p, 8) || NearLandmark(p, 40)) continue;
      Tree(p, size(rng));
      ++placed;
    }
    // A line of trees along the world's edge tells the player where it ends.
    for (float s = -world_.halfSize + 10; s <= world_.halfSize - 10; s += 40)
      for (Vec2 p : {Vec2{s, world_.halfSize - 8}, Vec2{s, -world_.halfSize + 8}, Vec2{world_.halfSize - 8, s},
                     Vec2{-world_.halfSize + 8, s}})
        Tree(p, 1.3f);
  }

  // A low wall round the world: the roads run out before the ground does,
  // and without it a car driving on would fall off the world's edge. Behind
  // each wall an unseen block, thick and high, holds a car that hits the
  // thin wall too fast to be stopped by it (it would pass through).
  void Edge() {
    Transform* edge = engine_.CreateObject("Edge", false, world_.root->transform())->transform();
    // With a half size of 500 this is 1080 m. The backstops fill 500 to 540 m from the centre, so
    // their ends reach the outer corners and leave no gap there.
    const float length = world_.halfSize * 2 + 80;
    const float wall = world_.halfSize - 1, backstop = world_.halfSize + 20;
    for (int side = 0; side < 4; ++side) {
      // Sides 0 and 1 are the +z and -z edges, 2 and 3 the +x and -x edges, turned by 90 degrees.
      const float yaw = side < 2 ? 0.0f : 90.0f, sign = side % 2 ? -1.0f : 1.0f;
      auto at = [&](float d) { return side < 2 ? Vec2{0, sign * d} : Vec2{sign * d, 0}; };
      Block("Wall", edge, at(wall), {length, 1.4f, 2}, 0xE6E2D8, yaw);
      GameObject* block = engine_.CreateObject("Backstop", false, edge);
      const Vec2 p = at(backstop);
      block->transform()->SetLocalPosition({p.x, 0, p.y});
      block->transform()->SetLocalEulerAngles({0, yaw, 0});
      auto* box = block->AddComponent<BoxCollider>();
      box->size = {length, 20, 40};
      // Reaches from 5 m below the ground to 15 m above it, so a car can't slip under and a jump
      // is still caught.
      box->center = {0, 5, 0};
    }
  }

  void Obstacles() {
    obstacles_ = engine_.CreateObject("Obstacles", false, world_.root->transform())->transform();
    Ramp({0, -150}, 180);
    Ramp({-150, 0}, 270);
    Ramp({150, 20}, 90, 14, 2.8f);
    Ramp({-40, 150}, 0);
    Crates({20, -100}, 9);
    Crates({-110, 40}, 6);
    Crates({210, -20}, 6);
    Cones({-5, 200}, {0, 10}, 8);
    Cones({200, 5}, {10, 0}, 8);
    Cones({-260, 5}, {10, 0}, 6);
  }

  void Goal() {
    MaterialPtr beam = Material::Create("Racer/Unlit", "Goal Beam");
    beam->SetColor(Color(1, 0.84f, 0.29f, 0.45f));
    // The beam is see-through, so it has to be drawn after the opaque world behind it.
    beam->SetRenderQueue(kQueueTransparent);
    GameObject* g = engine_.CreateObject("GoalMarker", false, world_.root->transform());
    // Thirty metres tall and standing on the ground. Neither part has a collider, so the car can
    // drive into the mark.
    Shape("Cylinder", "Beam", g->transform(), {0, 15, 0}, {3, 15, 3}, beam);
    Shape("Cylinder", "Ring", g->transform(), {0, 0.03f, 0}, {18, 0.02f, 18}, Paint(0xFFD54A, 0.2f, 0.6f));
    world_.goalMarker = g;
  }

  void Build() {
    world_.root = engine_.CreateObject("World");
    Ground();
    Roads();
    // Has to come before Landmarks(), because the fuel station there puts its pads under this
    // object.
    pads_ = engine_.CreateObject("Pads", false, world_.root->transform())->transform();
    Landmarks();
    // Pads on the open road too, so an empty tank is never far from one; the
    // first level starts on one.
    Pad({0, -20});
    Pad({-14, -200});
    Pad({14, 200});
    Pad({-200, 14});
    Pad({200, -14});
    // 212 is about 300 / sqrt(2), the x and z of the ring's diagonal points.
    Pad({212 + 10, -212 + 10});
    Pad({-212 - 10, 212 + 10});
    Obstacles();
    Town();
    Country();
    Edge();
    Goal();
  }

 private:
  Engine& engine_;
  DriveWorld& world_;
  std::map<uint64_t, MaterialPtr> paints_;
  Transform* roads_ = nullptr;
  Transform* pads_ = nullptr;
  Transform* obstacles_ = nullptr;
  Transform* trees_ = nullptr;
};

}  // namespace

// RenderSettings is global, so these values stay in force after the call until something else sets
// them.
DriveWorld BuildDriveWorld(Engine& engine) {
  RenderSettings::skyTopColor = Color::Hex(0x4F8FD8);
  RenderSettings::skyHorizonColor = Color::Hex(0xCFE3F2);
  RenderSettings::skyBottomColor = Color::Hex(0x8FB07A);
  RenderSettings::ambientLight = Color::Hex(0x8A96A8);
  RenderSettings::skybox.reset();
  RenderSettings::fog = true;
  // The same colour as the sky's horizon, so distant ground melts into the sky.
  RenderSettings::fogColor = Color::Hex(0xCFE3F2);
  RenderSettings::fogStartDistance = 220;
  // Nearer than the drive camera's far plane at 800 m, so things are fully fogged before they
  // would be cut off.
  RenderSettings::fogEndDistance = 650;

  // Both must be registered before the Builder runs, since Paint() and Tree() look them up by
  // name.
  RegisterMatte();
  RegisterCrown();
  DriveWorld world;
  // The Builder and its paint cache end with this statement. The GameObjects it made belong to the
  // engine, and world keeps plain pointers to some of them.
  Builder(engine, world).Build();

  GameObject* sun = engine.CreateObject("Sun", false, world.root->transform());
  auto* light = sun->AddComponent<Light>();
  light->color = Color::Hex(0xFFF4E0);
  light->intensity = 1.1f;
  sun->transform()->SetRotation(Quat::Euler({50, -30, 0}));
  return world;
}

}  // namespace racer
