/*
 * Turns a car design into a tree of scene objects with meshes, materials, animators and a
 * filled-in InitCar rig. BuildCar does the main work: it registers the shaders, makes the
 * materials, hangs the pieces below the Model object and records in the rig those that other code
 * needs to reach. Materials and animator controllers are made afresh for each car, while body,
 * glass, lamp, neon, door and plate meshes are shared through the mesh registry by car name.
 * Object names matter, because the signal clips find their lamps by them. BuildCars repeats the
 * work for a list, and CarListOf keeps its order.
 */
#include "garage/car_builder.h"

#include <nlohmann/json.hpp>

#include "engine/animation/animator.h"
#include "engine/engine.h"
#include "engine/fieldio.h"
#include "engine/particles/particle_system.h"
#include "engine/text/text_mesh.h"
#include "garage/car_geometry.h"
#include "garage/car_meshes.h"
#include "garage/car_shaders.h"
#include "garage/init_car.h"

namespace racer {

namespace {

// One car's materials. BuildCar hands the same pointers to the pieces and to the rig, so a change
// made through the rig shows on the pieces.
struct CarMaterials {
  MaterialPtr body, rims, glass, neon, head, tail, tyres, trim, chrome, amber, flame, plate, reverse;
};

MaterialPtr Unlit(const std::string& name, Color c) {
  MaterialPtr m = Material::Create("Racer/Unlit", name);
  m->SetColor(c);
  return m;
}

// Creates new materials on each call, named after the car. Paint, rims, glass and neon take their
// colours from the design; the others have fixed colours.
CarMaterials MakeMaterials(const CarDesign& car) {
  CarMaterials m;
  const std::string n = car.name + " ";
  m.body = Material::Create("Racer/CarPaint", n + "Body");
  m.body->SetColor(Color(car.body.r, car.body.g, car.body.b, 0));
  m.body->SetFloat("_Metallic", 0);  // the grey of "_ReflectionColor" says how metallic
  m.body->SetColor("_ReflectionColor", Color(car.metallic, car.metallic, car.metallic, 1));
  m.body->SetFloat("_ReflectionStrength", car.gloss);
  m.rims = Material::Create("Racer/CarPaint", n + "Rims");
  m.rims->SetColor(Color(car.rims.r, car.rims.g, car.rims.b, 0));
  m.rims->SetFloat("_Metallic", 0.9f);
  m.rims->SetColor("_ReflectionColor", Color(0.8f, 0.8f, 0.8f, 1));
  m.rims->SetFloat("_ReflectionStrength", 0.6f);
  m.glass = Material::Create("Racer/Glass", n + "Glass");
  m.glass->SetColor(car.glass);
  m.neon = Material::Create("Racer/Neon", n + "Neon");
  m.neon->SetColor(car.neon);
  m.neon->SetFloat("_Intensity", 1.6f);
  m.head = Unlit(n + "Headlights", Color(1.0f, 0.97f, 0.88f, 1));
  m.tail = Unlit(n + "Tail Lights", Color(0.86f, 0.05f, 0.07f, 1));
  m.tyres = Material::Create("Racer/Standard", n + "Tyres");
  m.tyres->SetColor(Color(0.06f, 0.06f, 0.065f, 1));
  m.tyres->SetFloat("_Glossiness", 0.15f);
  m.trim = Material::Create("Racer/Standard", n + "Trim");
  m.trim->SetColor(Color(0.05f, 0.05f, 0.06f, 1));
  m.trim->SetFloat("_Glossiness", 0.35f);
  m.chrome = Material::Create("Racer/CarPaint", n + "Chrome");
  m.chrome->SetColor(Color(0.78f, 0.8f, 0.83f, 0));
  m.chrome->SetColor("_ReflectionColor", Color(0.9f, 0.9f, 0.9f, 1));
  m.chrome->SetFloat("_ReflectionStrength", 0.8f);
  m.amber = Unlit(n + "Signals", Color(1.0f, 0.62f, 0.08f, 1));
  m.flame = Material::Create("Racer/Neon", n + "Nitrogen");
  m.flame->SetColor(Color(0.35f, 0.65f, 1.0f, 1));
  m.flame->SetFloat("_Intensity", 2.2f);
  m.plate = Unlit(n + "Plate", Color(0.95f, 0.95f, 0.92f, 1));
  m.reverse = Unlit(n + "Reverse Lights", Color(0.95f, 0.95f, 1.0f, 1));
  return m;
}

// Creates an object and, if there is a mesh, what is needed to draw it; a null mesh gives a bare
// group node. The materials are matched to the mesh's submeshes by position, so their order must
// follow the submesh constants used when the mesh was built.
GameObject* Piece(Engine& engine, const std::string& name, Transform* parent, MeshPtr mesh,
                  std::vector<MaterialPtr> mats) {
  GameObject* g = engine.CreateObject(name, false, parent);
  if (mesh) {
    g->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
    g->AddComponent<MeshRenderer>()->sharedMaterials = std::move(mats);
  }
  return g;
}

// The path names the child to animate, with an empty path for the animator's own object. Axis 1
// drives y alone, with its value in the key's first component; -1 goes with whole-vector and
// on/off keys.
AnimCurve Curve(const std::string& path, AnimProperty property, int axis, AnimInterpolation interpolation,
                std::vector<AnimKey> keys) {
  AnimCurve c;
  c.path = path;
  c.property = property;
  c.axis = axis;
  c.interpolation = interpolation;
  c.keys = std::move(keys);
  return c;
}

// A door swinging out on its front hinge: the state "<door>_Open" from
// closed (normalised time 0) to open.
AnimatorControllerPtr DoorController(const std::string& door, float angle) {
  // The swing takes 0.9 seconds about the vertical axis. BuildCar passes 62 degrees for the left
  // door and -62 for the right, so they open to opposite sides.
  auto clip = std::make_shared<AnimationClip>();
  clip->name = door + "_Open";
  clip->AddCurve(Curve("", AnimProperty::LocalEulerAngles, 1, AnimInterpolation::Smooth, {{0, {0, 0, 0}}, {0.9f, {angle, 0, 0}}}));
  auto c = std::make_shared<AnimatorController>();
  c->name = "Cars/" + door;
  c->animationClips.push_back(clip);
  c->AddState(clip->name, clip);
  return c;
}

// The neon's pulse: the glow breathes; its speed is the pulse setting.
AnimatorControllerPtr NeonController() {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "NeonPulse";
  clip->wrap = AnimWrap::Loop;
  // The first and last keys are equal, so the 1.2 second loop has no jump. The y scale stays at 1,
  // which keeps the glow on the ground at its height.
  clip->AddCurve(Curve("", AnimProperty::LocalScale, -1, AnimInterpolation::Smooth,
                       {{0, {1, 1, 1}}, {0.6f, {1.06f, 1, 1.03f}}, {1.2f, {1, 1, 1}}}));
  auto c = std::make_shared<AnimatorController>();
  c->name = "Cars/Neon";
  c->animationClips.push_back(clip);
  c->AddState(clip->name, clip);
  return c;
}

// Turn signals: "LeftRightLight" (both sides), "LeftLight", "RightLight",
// each blinking its lamps; the drive plays the one of its button.
AnimatorControllerPtr SignalController() {
  auto c = std::make_shared<AnimatorController>();
  c->name = "Cars/Signals";
  struct S {
    const char* name;
    bool left, right;
  };
  for (S s : {S{"LeftRightLight", true, true}, S{"LeftLight", true, false}, S{"RightLight", false, true}}) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = s.name;
    clip->wrap = AnimWrap::Loop;
    clip->SetLength(0.8f);
    // These names are paths to the lamp objects that BuildCar creates below "Signals"; renaming
    // one side alone would stop that lamp from blinking.
    for (const char* lamp : {"FL", "RL", "FR", "RR"}) {
      // The second letter is the side: "RL" is a rear lamp on the left, so it blinks in
      // "LeftLight" and stays dark in "RightLight".
      const bool blinks = lamp[1] == 'L' ? s.left : s.right;
      // Constant interpolation holds each key until the next: on from 0 to 0.4, off from 0.4 to
      // 0.8. A lamp that does not blink still gets a curve, which holds it off instead of leaving
      // it as an earlier clip set it.
      std::vector<AnimKey> keys = blinks ? std::vector<AnimKey>{{0, {1, 0, 0}}, {0.4f, {0, 0, 0}}, {0.8f, {0, 0, 0}}}
                                         : std::vector<AnimKey>{{0, {0, 0, 0}}, {0.8f, {0, 0, 0}}};
      clip->AddCurve(Curve(lamp, AnimProperty::Active, -1, AnimInterpolation::Constant, keys));
    }
    c->animationClips.push_back(clip);
    c->AddState(clip->name, clip);
  }
  return c;
}

// Blue sparks streaming from a pipe; they start when the flame is shown.
void AddFlameParticles(GameObject* flame) {
  auto* p = flame->AddComponent<ParticleSystem>();
  p->SetMaterial(ParticleSystem::DefaultMaterial(true));
  // At 70 a second and at most 0.3 seconds of life, about 21 sparks are alive at once, well below
  // the cap of 80.
  p->rateOverTime = 70;
  p->maxParticles = 80;
  p->startLifetime = {0.15f, 0.3f};
  p->startSpeed = {3, 5};
  p->startSize = {0.08f, 0.14f};
  p->angle = 8;
  p->radius = 0.03f;
  // World space lets the sparks stay behind where they were emitted instead of moving along with
  // the car.
  p->simulationSpace = ParticleSpace::World;
  p->sizeOverLifetime = {1, 0.2f};
  p->startColor = Color(0.55f, 0.8f, 1, 1);
  p->colorOverLifetimeStart = Color(1, 1, 1, 1);
  p->colorOverLifetimeEnd = Color(0.3f, 0.4f, 1, 0);
}

std::string Title(const std::string& group) {
  std::string t = group;
  // The cast to unsigned char is needed because toupper is undefined for negative values.
  // "spoiler" becomes "Spoiler"; an empty name stays empty.
  if (!t.empty()) t[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
  return t;
}

// Mirror glass: the two side mirrors' faces and the rear-view mirror under
// the roof, each a flat pane whose up direction looks backwards. Each has its
// own material, since each shows its own reflection ("_Ref"), and a CarMirror
// (an effect the garage reaches by its class name) that renders it, sized by
// the quality level.
void AddMirrors(Engine& engine, const CarDesign& design, Transform* parent, const MaterialPtr& trim) {
  const CarShape& s = design.shape;
  const CarCabin& c = s.cabin;
  // A unit square lying flat and facing up, used by all three mirrors. Each object's scale gives
  // the real width and height, so one mesh is enough.
  FacetBuilder pane(1);
  pane.Quad(0, {-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 1, 0});
  const MeshPtr glass = pane.Finish("Cars/" + design.name + "/MirrorGlass");
  GameObject* mirrors = Piece(engine, "Mirrors", parent, nullptr, {});
  struct M {
    const char* name;
    Vec3 at, size;  // size: width, -, height
    float yaw;
  };
  // The side mirrors' housings are part of the body (car_body.cpp).
  const float sideZ = c.zFront - 0.2f - 0.08f - 0.004f, sideY = c.yBase + 0.09f;
  // The side panes lie 0.004 behind the housings that AddBody builds in car_body.cpp; sideY and
  // sideZ repeat its offsets and must change with them. The opposite yaws turn the two panes
  // symmetrically.
  const M panes[] = {{"MirrorL", {-(s.halfWidth + 0.07f), sideY, sideZ}, {0.1f, 1, 0.07f}, 8},
                     {"MirrorR", {s.halfWidth + 0.07f, sideY, sideZ}, {0.1f, 1, 0.07f}, -8},
                     {"MirrorRear", {0, c.yRoof - 0.1f, c.zRoofFront - 0.1f}, {0.24f, 1, 0.06f}, 0}};
  for (const M& m : panes) {
    MaterialPtr mat = Material::Create("Racer/Mirror", design.name + " " + m.name);
    GameObject* g = Piece(engine, m.name, mirrors->transform(), glass, {mat});
    g->transform()->SetLocalPosition(m.at);
    g->transform()->SetLocalEulerAngles({-90, m.yaw, 0});
    g->transform()->SetLocalScale(m.size);
    // The class is looked up at run time, so without it the panes are still built, only without
    // the effect. The fields are likewise written only if the class has them.
    if (const ClassInfo* cls = ClassInfo::Find("CarMirror")) {
      Component* mirror = g->AddComponent(*cls);
      std::string error;
      if (const FieldInfo* f = cls->FindField("m_FollowQuality")) WriteField(mirror, *f, true, {}, error);
      // The rear-view mirror is a few pixels through the windscreen: below
      // Very High it is not refreshed.
      if (const FieldInfo* f = cls->FindField("m_MinQualityLevel"); f && std::string(m.name) == "MirrorRear")
        WriteField(mirror, *f, 4, {}, error);
    }
  }
  // The rear-view mirror hangs from the roof in a dark frame.
  GameObject* frame = Piece(engine, "MirrorRearFrame", mirrors->transform(), Mesh::Find("Cube"), {trim});
  // The frame is centred 0.015 ahead of the pane and is 0.025 deep, so its back ends 0.0025 in
  // front of the glass and does not cover it. Being 0.26 by 0.075 against 0.24 by 0.06, it shows
  // as a narrow border.
  frame->transform()->SetLocalPosition({0, c.yRoof - 0.1f, c.zRoofFront - 0.1f + 0.015f});
  frame->transform()->SetLocalScale({0.26f, 0.075f, 0.025f});
}

}  // namespace

BuiltCar BuildCar(Engine& engine, const CarDesign& design, Transform* parent) {
  // Creates a complete new car below `parent`. The design is only read, and its strings and
  // numbers are copied into the rig.
  const CarShape& s = design.shape;
  RegisterCarShaders(engine);  // the paint, glass and neon below draw with them
  const CarMaterials m = MakeMaterials(design);
  BuiltCar car;
  car.root = engine.CreateObject(design.name, false, parent);
  GameObject* visual = engine.CreateObject("Visual", false, car.root->transform());
  GameObject* model = engine.CreateObject("Model", false, visual->transform());
  Transform* t = model->transform();
  // The rig first wakes with the car's pieces in place.
  InitCar* rig = model->AddComponent<InitCar>();
  // The rig is filled in step by step from here to the end of the function, so its lists are
  // complete only once BuildCar returns.
  car.rig = rig;
  rig->id = design.id;
  rig->name = design.name;
  rig->price = design.price;
  rig->HorsePower = design.HorsePower;
  rig->Torque = design.Torque;
  rig->BrakePower = design.BrakePower;
  rig->BodyMaterial = m.body;
  rig->WheelsMaterial = m.rims;
  rig->GlassMaterial = m.glass;
  rig->NeonMaterial = m.neon;
  // The same two values MakeMaterials put into the body paint, so the rig's settings start out in
  // agreement with what is drawn.
  rig->BodyGlossColorVal = design.metallic;
  rig->BodyGlossReflection = design.gloss;

  // The slots are paint, trim, chrome and lamp, in that order. The doors and all parts other than
  // wheels use this list, and the plate below passes its own with a different fourth material.
  const std::vector<MaterialPtr> partMats{m.body, m.trim, m.chrome, m.head};
  Piece(engine, "Body", t, CarBodyMesh(design), {m.body, m.trim});
  Piece(engine, "Glass", t, CarGlassMesh(design), {m.glass});
  Piece(engine, "Lamps", t, CarLampMesh(design), {m.head, m.tail});
  GameObject* neon = Piece(engine, "Neon", t, CarNeonMesh(design), {m.neon});
  auto* pulse = neon->AddComponent<Animator>();
  // The animator sits on the neon object itself, which is why the pulse curve has an empty path.
  pulse->runtimeAnimatorController = NeonController();
  rig->NeonAni = pulse;

  AddMirrors(engine, design, t, m.trim);

  // Reversing lamps, off until a drive turns them on.
  GameObject* reverse = Piece(engine, "ReverseLamps", t, nullptr, {});
  for (float side : {-1.0f, 1.0f}) {
    GameObject* lamp = Piece(engine, side < 0 ? "L" : "R", reverse->transform(), Mesh::Find("Quad"), {m.reverse});
    // CarLampMesh puts the tail lamps 0.058 behind tailZ(), so 0.059 sets these just in front of
    // them for a viewer behind the car. At 0.1 wide they end 0.03 short of the tail lamps' inner
    // edge.
    lamp->transform()->SetLocalPosition({side * (s.tailX0 - 0.08f), s.tailY0 + 0.02f, s.tailZ() - 0.059f});
    lamp->transform()->SetLocalScale({0.1f, 0.05f, 1});
  }
  // Nothing in this function switches the lamps off; the rig receives them through this list.
  rig->HideObjList = {reverse};

  // Wheels: unrotated transforms on the hubs; the rims face outwards.
  struct W {
    const char* name;
    float x, z;
    std::vector<Ref<GameObject>>* list;
  };
  // The order must match BuiltCar::wheels: front left, front right, rear left, rear right. Each
  // wheel fills its own rim list in the rig.
  const W wheels[4] = {{"WheelFL", -s.wheelX, s.wheelFront, &rig->partsType4_1},
                       {"WheelFR", s.wheelX, s.wheelFront, &rig->partsType4_2},
                       {"WheelRL", -s.wheelX, s.wheelRear, &rig->partsType4_3},
                       {"WheelRR", s.wheelX, s.wheelRear, &rig->partsType4_4}};
  for (int i = 0; i < 4; ++i) {
    const W& w = wheels[i];
    GameObject* wheel = engine.CreateObject(w.name, false, t);
    // The hub is one wheel radius up, so the tyre rests on y = 0.
    wheel->transform()->SetLocalPosition({w.x, s.wheelRadius, w.z});
    car.wheels[i] = wheel->transform();
    // Left wheels are turned by 180 degrees so the same mesh shows its outer side. The turn is
    // applied to tyre and rims, not to the wheel object, whose axes therefore stay the same on
    // both sides of the car.
    const Vec3 facing = w.x < 0 ? Vec3{0, 180, 0} : Vec3{0, 0, 0};
    Piece(engine, "Tyre", wheel->transform(), CarTyreMesh(design), {m.tyres})->transform()->SetLocalEulerAngles(facing);
    int n = 0;
    // Each wheel gets the kinds in the same order, so one index means the same rim in all four
    // lists. Only the first kind starts active; a design without kinds leaves the wheel with a
    // bare tyre.
    for (const std::string& kind : design.parts[4]) {
      GameObject* rim = Piece(engine, "Rim_" + kind, wheel->transform(), CarRimMesh(design, kind), {m.rims, m.trim});
      rim->transform()->SetLocalEulerAngles(facing);
      rim->SetActive(n++ == 0);
      w.list->push_back(rim);
    }
  }

  // Part groups 1-3 and 5-7, the first of each fitted.
  std::vector<Ref<GameObject>>* lists[kPartGroups + 1] = {nullptr,          &rig->partsType1, &rig->partsType2,
                                                          &rig->partsType3, nullptr,          &rig->partsType5,
                                                          &rig->partsType6, &rig->partsType7};
  for (int g = 1; g <= kPartGroups; ++g) {
    // Group 4 is the wheels, fitted above with four lists of their own. Its entry in `lists` is
    // null, so it must not reach the push_back below.
    if (g == 4) continue;
    int n = 0;
    for (const std::string& kind : design.parts[g]) {
      GameObject* part = Piece(engine, Title(PartGroupName(g)) + "_" + kind, t, CarPartMesh(design, g, kind), partMats);
      // All kinds are built now and only the first is shown, so another can be fitted by switching
      // objects on and off. The position in the rig's list is the kind's position in the design.
      part->SetActive(n++ == 0);
      lists[g]->push_back(part);
      if (g != 7) continue;
      // Nitrogen flames at the pipes' ends, shown during a boost.
      Vec3 dir;
      // The call is evaluated once, before the loop body first runs, so `dir` is available when
      // the flame's rotation is chosen.
      for (Vec3 tip : ExhaustTips(design, kind, &dir)) {
        // A child of its exhaust, so that hiding the exhaust hides the flame as well. The rig's
        // flame list covers the pipes of each exhaust kind, not just the fitted one.
        GameObject* flame = engine.CreateObject("Flame", false, part->transform());
        flame->transform()->SetLocalPosition(tip);
        // The flame points along +z by default and is turned round when the pipe faces backwards.
        flame->transform()->SetLocalEulerAngles({0, dir.z < 0 ? 180.0f : 0.0f, 0});
        Piece(engine, "Cone", flame->transform(), FlameMesh(), {m.flame})
            ->transform()
            ->SetLocalScale({0.09f, 0.09f, 0.55f});
        AddFlameParticles(flame);
        rig->liquidNitrogenGos.push_back(flame);
      }
    }
  }

  // Plate under the tail lamps, its text facing backwards.
  GameObject* plate = Piece(engine, "Plate", t, CarPlateMesh(design), {m.body, m.trim, m.chrome, m.plate});
  // Halfway between the last profile point and the lower edge of the tail lamps, then 0.02 higher.
  const float plateY = (s.profile.back().y + s.tailY0) / 2 + 0.02f;
  // The dark tail panel lies 0.054 behind tailZ(). From 0.062 the plate's face comes to 0.066 and
  // the text to 0.070, so each layer is in front of the one before it.
  plate->transform()->SetLocalPosition({0, plateY, s.tailZ() - 0.062f});
  GameObject* text = engine.CreateObject("PlateText", false, plate->transform());
  // Text is read from its -z side: from behind the car.
  text->transform()->SetLocalPosition({0, 0, -0.008f});
  auto* label = text->AddComponent<TextMesh>();
  label->text = ConfigInfo::defPlateTxt;
  label->characterSize = 0.1f;
  label->color = Color::Hex(0x14182E);
  // The rig keeps the label so the default text can be replaced later.
  rig->plateText = label;

  // Turn signals at the four corners; the animator blinks them.
  GameObject* signals = engine.CreateObject("Signals", false, t);
  struct L {
    const char* name;
    float x, z;
  };
  const float nose = s.noseZ() + 0.06f, tail = s.tailZ() - 0.06f;
  for (L l : {L{"FL", -(s.headX1 + 0.02f), nose}, L{"FR", s.headX1 + 0.02f, nose}, L{"RL", -(s.tailX1 + 0.02f), tail},
              L{"RR", s.tailX1 + 0.02f, tail}}) {
    GameObject* lamp = Piece(engine, l.name, signals->transform(), Mesh::Find("Cube"), {m.amber});
    // The sign of z tells front from rear, which relies on the car's origin lying between nose and
    // tail. Front lamps take the headlamps' lower edge as their height, rear lamps that of the
    // tail lamps.
    const float y = l.z > 0 ? s.headY0 : s.tailY0;
    // Moves the lamp 0.03 back towards the car, leaving its centre 0.03 beyond the profile's end.
    lamp->transform()->SetLocalPosition({l.x, y, l.z - (l.z > 0 ? 0.03f : -0.03f)});
    lamp->transform()->SetLocalScale({0.1f, 0.06f, 0.04f});
  }
  // Must sit on the parent of the four lamps, because the clips address them as "FL", "RL", "FR"
  // and "RR" below it.
  auto* blink = signals->AddComponent<Animator>();
  blink->runtimeAnimatorController = SignalController();
  rig->LeftLightRoot = signals;
  rig->LeftRightLightAni = blink;

  // Doors on their hinges, with their animators and open/close markers.
  const DoorFrame d = DoorOf(design);
  GameObject* tuning = engine.CreateObject("TUNING", false, t);
  GameObject* opening = engine.CreateObject("Otvaranie", false, tuning->transform());
  GameObject* markers = engine.CreateObject("CanvasOPENClose", false, t);
  const MaterialPtr openMat = Unlit(design.name + " Open Marker", Color::Hex(0x3DDC6E));
  const MaterialPtr closeMat = Unlit(design.name + " Close Marker", Color::Hex(0xFF3D5A));
  for (float side : {-1.0f, 1.0f}) {
    // One name serves the door object, its marker group and the animator state, which is
    // "DoorL_Open" for the left door.
    const std::string name = side < 0 ? "DoorL" : "DoorR";
    GameObject* door = Piece(engine, name, opening->transform(), CarDoorMesh(design, side), partMats);
    // The origin is the hinge: on the body side, at the front edge of the opening. The mesh runs
    // back from there, so turning this object swings the door.
    door->transform()->SetLocalPosition({side * s.halfWidth, 0, d.zFront});
    auto* ani = door->AddComponent<Animator>();
    ani->runtimeAnimatorController = DoorController(name, side < 0 ? 62.0f : -62.0f);
    // The left door is added first, so index 0 is left and 1 is right.
    rig->CloseAniList.push_back(ani);
    GameObject* marker = engine.CreateObject(name, false, markers->transform());
    // Centred on the door's length, 0.25 outside the body and 0.1 above the middle of the opening.
    // It belongs to the model, not the door, so it stays in place when the door swings.
    marker->transform()->SetLocalPosition({side * (s.halfWidth + 0.25f), (d.yBottom + d.yTop) / 2 + 0.1f,
                                           (d.zFront + d.zRear) / 2});
    marker->transform()->SetLocalEulerAngles({0, side < 0 ? 90.0f : -90.0f, 0});
    for (const char* state : {"Open", "Close"}) {
      GameObject* dot = Piece(engine, state, marker->transform(), Mesh::Find("Quad"),
                              {state[0] == 'O' ? openMat : closeMat});
      dot->transform()->SetLocalScale({0.22f, 0.22f, 1});
    }
  }
  return car;
}

std::vector<BuiltCar> BuildCars(Engine& engine, const std::vector<CarDesign>& designs, Transform* parent) {
  std::vector<BuiltCar> cars;
  for (const CarDesign& design : designs) {
    cars.push_back(BuildCar(engine, design, parent));
    // The size is 1 only just after the first car was added, so that one stays active and later
    // ones are switched off.
    cars.back().root->SetActive(cars.size() == 1);
  }
  return cars;
}

// Gives an empty list when the file cannot be read or holds no usable car.
std::vector<BuiltCar> BuildGameCars(Engine& engine, Transform* parent) {
  return BuildCars(engine, LoadCarDesigns(engine.resources()), parent);
}

// Keeps the order of the cars. For cars read from the car file, the index therefore equals the
// design's id, which is also a position.
CarList CarListOf(const std::vector<BuiltCar>& cars) {
  CarList list;
  for (const BuiltCar& c : cars) list.push_back(c.root);
  return list;
}

}  // namespace racer
