#include "content/showroom_backdrop.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/render.h"
#include "garage/car_builder.h"

namespace racer {

RACER_REGISTER(ShowroomTurntable, c.Field("degreesPerSecond", &ShowroomTurntable::degreesPerSecond))
RACER_REGISTER(StudioLights, (void)c)

void StudioLights::OnEnable() { Shader::SetGlobalFloat("_StudioLights", 1); }
void StudioLights::OnDisable() { Shader::SetGlobalFloat("_StudioLights", 0); }

void ShowroomTurntable::Update() {
  transform()->Rotate({0, degreesPerSecond * gameObject()->engine().time().unscaledDeltaTime, 0});
}

namespace {

// A soft dark patch under the car: it sits the car on the floor.
TexturePtr ContactShadow() {
  auto t = std::make_shared<Texture>();
  t->name = "Showroom/ContactShadow";
  t->width = t->height = 64;
  t->rgba.resize(64 * 64 * 4);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      float u = (x + 0.5f) / 32 - 1, v = (y + 0.5f) / 32 - 1;
      // Squarish ellipse: the car's footprint is a rounded box.
      float d = std::pow(std::pow(std::fabs(u), 3.0f) + std::pow(std::fabs(v), 3.0f), 1 / 3.0f);
      float a = Clamp01((1 - d) / 0.45f);
      uint8_t* p = &t->rgba[(y * 64 + x) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(a * a * (3 - 2 * a) * 255);
    }
  return t;
}

// A flat round slab, finer than the cylinder primitive: its edge is in view.
// The top is `rings` rings round the centre, for a shader that lights it
// per vertex.
MeshPtr Disc(const std::string& name, float radius, float height, int segments, int rings = 1) {
  if (MeshPtr m = Mesh::Find(name)) return m;
  auto m = std::make_shared<Mesh>(name);
  auto add = [&](Vec3 p, Vec3 n) {
    m->vertices.push_back(p);
    m->normals.push_back(n);
    m->uv.push_back({p.x / radius * 0.5f + 0.5f, p.z / radius * 0.5f + 0.5f});
    return static_cast<uint32_t>(m->vertices.size() - 1);
  };
  auto at = [&](float a, float r, float y) { return Vec3{std::cos(a) * r, y, std::sin(a) * r}; };
  const uint32_t centre = add({0, height, 0}, {0, 1, 0});
  // The top's vertices, ring by ring (segments + 1 a ring, the seam twice).
  const auto topFirst = static_cast<uint32_t>(m->vertices.size());
  for (int k = 1; k <= rings; ++k)
    for (int i = 0; i <= segments; ++i) add(at(2 * kPi * i / segments, radius * k / rings, height), {0, 1, 0});
  auto top = [&](int k, int i) { return topFirst + static_cast<uint32_t>((k - 1) * (segments + 1) + i); };
  for (int i = 0; i < segments; ++i) {
    m->triangles.insert(m->triangles.end(), {centre, top(1, i + 1), top(1, i)});  // clockwise from above
    for (int k = 1; k < rings; ++k)
      m->triangles.insert(m->triangles.end(), {top(k, i), top(k + 1, i + 1), top(k + 1, i), top(k, i), top(k, i + 1),
                                               top(k + 1, i + 1)});
    float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
    Vec3 p0 = at(a0, radius, height), p1 = at(a1, radius, height);
    Vec3 n0 = at(a0, 1, 0), n1 = at(a1, 1, 0);
    uint32_t s0 = add(p0, n0), s1 = add(p1, n1), b0 = add({p0.x, 0, p0.z}, n0), b1 = add({p1.x, 0, p1.z}, n1);
    m->triangles.insert(m->triangles.end(), {s0, s1, b1, s0, b1, b0});
  }
  m->RecalculateBounds();
  Mesh::Register(name, m);
  return m;
}

// The floor: 100 m square, in cells of 1.5 m round the turntable that grow
// to 5 m towards the edge. Its shader works out the sheen and the fade per
// vertex, which needs cells small against how fast they change; beyond
// 50 m from the middle it has faded into the sky for every camera here.
MeshPtr Floor(const std::string& name) {
  if (MeshPtr m = Mesh::Find(name)) return m;
  std::vector<float> lines{0};
  for (float x = 0; x < 50;) lines.push_back(x += x < 12 ? 1.5f : x < 30 ? 3.0f : 5.0f);
  std::vector<float> axis;
  for (auto it = lines.rbegin(); it != lines.rend(); ++it)
    if (*it > 0) axis.push_back(-*it);
  axis.insert(axis.end(), lines.begin(), lines.end());
  auto m = std::make_shared<Mesh>(name);
  const auto n = static_cast<uint32_t>(axis.size());
  for (float z : axis)
    for (float x : axis) {
      m->vertices.push_back({x, 0, z});
      m->normals.push_back({0, 1, 0});
      m->uv.push_back({x / 100 + 0.5f, z / 100 + 0.5f});
    }
  for (uint32_t j = 0; j + 1 < n; ++j)
    for (uint32_t i = 0; i + 1 < n; ++i) {
      const uint32_t a = j * n + i, b = a + 1, c = a + n, d = c + 1;
      m->triangles.insert(m->triangles.end(), {a, c, d, a, d, b});  // clockwise from above
    }
  m->RecalculateBounds();
  Mesh::Register(name, m);
  return m;
}

GameObject* Prop(Engine& engine, const char* name, Transform* parent, MeshPtr mesh, MaterialPtr mat) {
  GameObject* g = engine.CreateObject(name, false, parent);
  g->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
  g->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(mat));
  return g;
}

}  // namespace

GameObject* AddShowroomBackdrop(Engine& engine, std::vector<BuiltCar>* carsOut) {
  // A dim studio: deep blue above, a lighter band at the horizon where the
  // floor fades out.
  RenderSettings::skyTopColor = Color::Hex(0x0B1220);
  RenderSettings::skyHorizonColor = Color::Hex(0x3A4A63);
  RenderSettings::skyBottomColor = Color::Hex(0x141A24);
  RenderSettings::ambientLight = Color::Hex(0x6B7385);
  RenderSettings::skybox.reset();
  RenderSettings::fog = false;

  GameObject* root = engine.CreateObject("ShowroomBackdrop");
  Transform* t = root->transform();

  GameObject* camObj = engine.CreateObject("Camera", false, t);
  camObj->tag = "MainCamera";
  auto* cam = camObj->AddComponent<Camera>();
  cam->fieldOfView = 32;
  cam->nearClipPlane = 0.1f;
  cam->farClipPlane = 200;
  cam->depth = -10;
  cam->clearFlags = CameraClearFlags::Skybox;
  // The floor, the turntable's top and its ring never change: from a still
  // camera they are drawn once, with the sky.
  cam->keepStaticPicture = true;
  camObj->transform()->SetPosition({5.6f, 2.1f, 6.6f});
  camObj->transform()->LookAt({0, 0.55f, 0});

  GameObject* sun = engine.CreateObject("Sun", false, t);
  auto* light = sun->AddComponent<Light>();
  light->color = Color::Hex(0xFFF4E6);
  light->intensity = 1.05f;
  sun->transform()->SetRotation(Quat::Euler({44, -117, 0}));

  MaterialPtr floor = Material::Create("Racer/Ground", "Showroom Floor");
  floor->SetColor(Color::Hex(0x262D3A));
  floor->SetColor("_GridColor", Color(0.55f, 0.65f, 0.85f, 0.12f));
  floor->SetFloat("_GridSize", 1.5f);
  floor->SetFloat("_GridWidth", 0.025f);
  floor->SetFloat("_Glossiness", 0.55f);
  floor->SetFloat("_FadeStart", 10);
  floor->SetFloat("_FadeEnd", 38);
  Prop(engine, "Floor", t, Floor("Showroom/Floor"), floor)->isStatic = true;

  GameObject* table = engine.CreateObject("Turntable", false, t);
  table->AddComponent<ShowroomTurntable>();
  // The turntable's top is a floor too: the floor's shader (its sheen per
  // vertex, no grid, no fade) at the colour and sheen a dark, slightly
  // metallic glossy disc had with the general shader, at a fraction of its
  // cost per pixel; the sun's highlight never shows on it from here.
  MaterialPtr disc = Material::Create("Racer/Ground", "Turntable");
  disc->SetColor(Color::Hex(0x161B24) * Color(0.82f, 0.82f, 0.82f, 1));
  disc->SetFloat("_GridWidth", 0);
  disc->SetFloat("_Glossiness", 0.12f);
  disc->SetFloat("_FadeStart", 1000);
  disc->SetFloat("_FadeEnd", 1001);
  // The top and its ring look the same at any angle, so they stay still
  // while the cars turn above them.
  Prop(engine, "Disc", t, Disc("Showroom/Turntable", 3.2f, 0.04f, 96, 8), disc)->isStatic = true;
  MaterialPtr rim = Material::Create("Racer/Unlit", "Turntable Ring");
  rim->SetColor(Color::Hex(0x6FA8FF));
  Prop(engine, "Ring", t, Disc("Showroom/TurntableRing", 3.26f, 0.024f, 96), rim)->isStatic = true;

  MaterialPtr shadow = Material::Create("Racer/Unlit", "Car Contact Shadow");
  shadow->SetColor(Color(0, 0, 0, 0.75f));
  shadow->SetMainTexture(ContactShadow());
  shadow->SetRenderQueue(kQueueTransparent - 10);
  GameObject* blob = Prop(engine, "Shadow", table->transform(), Mesh::Find("Quad"), shadow);
  blob->transform()->SetLocalPosition({0, 0.042f, 0});
  blob->transform()->SetLocalEulerAngles({90, 0, 0});  // the quad faces up
  blob->transform()->SetLocalScale({2.5f, 5.0f, 1});

  // The garage's cars stand on the turntable, one shown at a time.
  GameObject* stand = engine.CreateObject("Cars", false, table->transform());
  stand->transform()->SetLocalPosition({0, 0.04f, 0});
  std::vector<BuiltCar> cars = BuildGameCars(engine, stand->transform());
  if (carsOut) *carsOut = std::move(cars);
  table->transform()->SetLocalEulerAngles({0, -20, 0});
  return root;
}

}  // namespace racer
