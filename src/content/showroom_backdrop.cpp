#include "content/showroom_backdrop.h"

#include <cmath>

#include "content/car_model.h"
#include "platform/engine.h"
#include "platform/render.h"

namespace racer {

RACER_REGISTER(ShowroomTurntable, c.Field("degreesPerSecond", &ShowroomTurntable::degreesPerSecond))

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

GameObject* Prop(Engine& engine, const char* name, Transform* parent, const char* mesh, MaterialPtr mat) {
  GameObject* g = engine.CreateObject(name, false, parent);
  g->AddComponent<MeshFilter>()->sharedMesh = Mesh::Find(mesh);
  g->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(mat));
  return g;
}

}  // namespace

GameObject* AddShowroomBackdrop(Engine& engine) {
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
  Prop(engine, "Floor", t, "Plane", floor)->transform()->SetLocalScale({40, 1, 40});

  GameObject* table = engine.CreateObject("Turntable", false, t);
  table->AddComponent<ShowroomTurntable>();
  MaterialPtr disc = Material::Create("Racer/Standard", "Turntable");
  disc->SetColor(Color::Hex(0x161B24));
  disc->SetFloat("_Glossiness", 0.75f);
  disc->SetFloat("_Metallic", 0.3f);
  GameObject* top = Prop(engine, "Disc", table->transform(), "Cylinder", disc);
  top->transform()->SetLocalScale({6.4f, 0.02f, 6.4f});
  MaterialPtr rim = Material::Create("Racer/Unlit", "Turntable Ring");
  rim->SetColor(Color::Hex(0x6FA8FF));
  Prop(engine, "Ring", table->transform(), "Cylinder", rim)->transform()->SetLocalScale({6.5f, 0.012f, 6.5f});

  MaterialPtr shadow = Material::Create("Racer/Unlit", "Car Contact Shadow");
  shadow->SetColor(Color(0, 0, 0, 0.75f));
  shadow->SetMainTexture(ContactShadow());
  shadow->SetRenderQueue(kQueueTransparent - 10);
  GameObject* blob = Prop(engine, "Shadow", table->transform(), "Quad", shadow);
  blob->transform()->SetLocalPosition({0, 0.022f, 0});
  blob->transform()->SetLocalEulerAngles({90, 0, 0});  // the quad faces up
  blob->transform()->SetLocalScale({2.5f, 5.0f, 1});

  CarModel car = BuildCarModel(engine, table->transform());
  car.root->transform()->SetLocalPosition({0, 0.02f, 0});
  table->transform()->SetLocalEulerAngles({0, -20, 0});
  return root;
}

}  // namespace racer
