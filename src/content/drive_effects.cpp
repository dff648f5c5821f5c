/*
 * Dresses a drive world with moving details: rippling water, drifting clouds, circling birds, a
 * clock sign, windmill controls and a photo mode. AddDriveEffects runs the steps in turn and needs
 * the landmarks in place first, because Water and Sails look their objects up by path and quietly
 * do nothing when one is missing. AddClouds and AddPhotoMode can also be called on their own, so
 * they register the effect shaders themselves.
 */
#include "content/drive_effects.h"

#include <cmath>

#include "bridge/ad_show.h"
#include "content/drive_world.h"
#include "effects/animated_texure_birds.h"
#include "effects/animations.h"
#include "effects/effect_shaders.h"
#include "effects/effect_textures.h"
#include "effects/photo_mode.h"
#include "effects/rotate.h"
#include "effects/scroll_uv_nature.h"
#include "effects/show_near_camera.h"
#include "effects/show_time.h"
#include "engine/animation/animator.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/text/text_mesh.h"

namespace racer {
namespace {

// Layer 4 is water: mirrors leave it out.
constexpr int kWaterLayer = 4;

// Makes a child that draws one shared mesh with one material. mesh is a registered name, and
// callers pass "Cube" and "Plane" as well as "Quad".
GameObject* Quad(Engine& engine, const std::string& name, Transform* parent, const char* mesh, MaterialPtr mat) {
  GameObject* g = engine.CreateObject(name, false, parent);
  g->AddComponent<MeshFilter>()->sharedMesh = Mesh::Find(mesh);
  g->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(mat));
  return g;
}

void Water(Engine& engine, const char* path, Vec2 tiles) {
  GameObject* water = engine.Find(path);
  auto* r = water ? water->GetComponent<Renderer>() : nullptr;
  if (!r) return;
  water->layer = kWaterLayer;
  // Each water surface gets its own material because the tiling is stored in it and differs: 20 by
  // 24 for the harbour, 180 by 4 for the river.
  MaterialPtr m = Material::Create("Racer/Standard", std::string("Water ") + path);
  m->SetColor(Color::Hex(0x2F74BF));
  m->SetFloat("_Glossiness", 0.9f);
  m->SetMainTexture(RippleTexture());
  m->SetTextureScale("_MainTex", tiles);
  r->SetSharedMaterial(m);
  auto* scroll = water->AddComponent<ScrollUV_Nature>();
  scroll->scrollSpeed_X = 0.02f;
  scroll->scrollSpeed_Y = 0.012f;
}

void Flock(Engine& engine, Transform* parent, Vec3 centre) {
  GameObject* flock = engine.CreateObject("Flock", false, parent);
  flock->transform()->SetLocalPosition(centre);
  flock->AddComponent<Rotate>();  // the whole flock circles at 10 degrees a second
  TexturePtr sheet = BirdSheetTexture();
  const int birds = 9;
  for (int i = 0; i < birds; ++i) {
    // The nine birds spread over about 112 degrees. The remainders below vary the radius from 34
    // to 44 and the height from 0 to 4.5 without random numbers, so the layout is the same on each
    // run.
    const float a = 2 * kPi * static_cast<float>(i) / birds * 0.35f;  // a loose arc, not a ring
    const float radius = 34 + static_cast<float>((i * 7) % 5) * 2.5f;
    const Vec3 at{std::cos(a) * radius, static_cast<float>((i * 3) % 4) * 1.5f, std::sin(a) * radius};
    MaterialPtr m = Material::Create("Effects/Sprite", "Bird");
    m->SetMainTexture(sheet);
    GameObject* bird = Quad(engine, "Bird", flock->transform(), "Quad", m);
    bird->transform()->SetLocalPosition(at);
    // Lying flat, head along the way the flock turns.
    const float yaw = std::atan2(at.z, -at.x) * kRad2Deg;
    // The first bird, at (34, 0, 0), gets atan2(0, -34), or 180 degrees. If the flock turned the
    // other way, yaw would need another half turn.
    bird->transform()->SetLocalEulerAngles({90, yaw, 0});
    bird->transform()->SetLocalScale({1.8f, 1.8f, 1});
    auto* wings = bird->AddComponent<Animated_Texure_birds>();
    wings->framesPerSecond = 7 + static_cast<float>(i % 3);
  }
}

void ClockSign(Engine& engine, Transform* parent) {
  Transform* sign = engine.CreateObject("ClockSign", false, parent)->transform();
  sign->SetLocalPosition({-9, 0, 12});
  MaterialPtr post = Material::Create("Racer/Standard", "Sign Post");
  post->SetColor(Color::Hex(0x8C96A8));
  MaterialPtr board = Material::Create("Racer/Standard", "Sign Board");
  board->SetColor(Color::Hex(0x1E2A44));
  for (float x : {-2.6f, 2.6f}) {
    GameObject* p = Quad(engine, "Post", sign, "Cube", post);
    // The posts stand from 0 to 3 and the board covers 2.7 to 4.1, so their tops end inside its
    // height.
    p->transform()->SetLocalPosition({x, 1.5f, 0});
    p->transform()->SetLocalScale({0.2f, 3, 0.2f});
  }
  GameObject* b = Quad(engine, "Board", sign, "Cube", board);
  b->transform()->SetLocalPosition({0, 3.4f, 0});
  b->transform()->SetLocalScale({6, 1.4f, 0.15f});
  // The text reads from its -z side: towards a car coming up the road.
  GameObject* t = engine.CreateObject("Time", false, sign);
  // The board's front face is at z = -0.075, which leaves the text 2.5 cm clear of it.
  t->transform()->SetLocalPosition({0, 3.4f, -0.1f});
  // Awake is held back so that show already has its text when it wakes.
  engine.HoldAwake();
  auto* text = t->AddComponent<TextMesh>();
  text->characterSize = 0.75f;
  text->color = Color::Hex(0xFFD54A);
  text->anchor = TextAnchor::MiddleCenter;
  auto* show = t->AddComponent<ShowTime>();
  show->txt = text;
  engine.ReleaseAwake();
}

void Sails(Engine& engine) {
  GameObject* rotor = engine.Find("World/Landmarks/Windmill/Rotor");
  if (!rotor) return;
  engine.HoldAwake();
  auto* animator = rotor->AddComponent<Animator>();
  animator->runtimeAnimatorController = AnimatorController::Load("Animation/Windmill");
  auto* buttons = rotor->AddComponent<animations>();
  buttons->animator = animator;
  buttons->btnTexture = ButtonTexture(0x2FA8E0);
  engine.ReleaseAwake();
  // The buttons start switched off, and ShowNearCamera is then given them as its target.
  buttons->SetEnabled(false);
  auto* near = rotor->AddComponent<ShowNearCamera>();
  near->target = buttons;
  near->radius = 70;
}

}  // namespace

GameObject* AddClouds(Engine& engine, Transform* parent, Vec3 centre, float size) {
  RegisterEffectShaders();
  MaterialPtr m = Material::Create("Effects/Sprite", "Clouds");
  m->SetMainTexture(CloudTexture());
  // The tiling grows with size, so one repeat stays 340 m wide: a size of 1700 gives 5 repeats.
  m->SetTextureScale("_MainTex", {5 * size / 1700, 5 * size / 1700});
  GameObject* g = Quad(engine, "Clouds", parent, "Plane", m);
  g->transform()->SetLocalPosition(centre);
  g->transform()->SetLocalScale({size / 10, 1, size / 10});  // the plane is 10 m across
  auto* scroll = g->AddComponent<ScrollUV_Nature>();
  scroll->scrollSpeed_X = 0.004f;
  scroll->scrollSpeed_Y = 0.0015f;
  return g;
}

void AddPhotoMode(Engine& engine) {
  RegisterEffectShaders();
  auto* photo = engine.CreateObject("PhotoMode")->AddComponent<PhotoMode>();
  photo->photoLabel = AdShow::AdFanYi("拍照", "Photo");
  photo->leaveLabel = AdShow::AdFanYi("返回", "Back");
  photo->filmLabel = AdShow::AdFanYi("老电影", "Film");
}

void AddDriveEffects(Engine& engine, DriveWorld& world) {
  // Has to come before the first "Effects/Sprite" material. AddClouds and AddPhotoMode repeat the
  // call, so it must tolerate running more than once.
  RegisterEffectShaders();
  Transform* root = world.root->transform();
  Water(engine, "World/Landmarks/Harbour/Water", {20, 24});
  Water(engine, "World/Landmarks/NorthBridge/River", {180, 4});
  AddClouds(engine, root, {0, 150, 0}, 1700);
  Flock(engine, root, {-220, 38, 180});
  ClockSign(engine, root);
  Sails(engine);
  AddPhotoMode(engine);
}

}  // namespace racer
