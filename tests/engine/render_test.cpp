// The render model, headless: shared materials, culling, projections, the
// order of a camera's render and its hooks, quality levels.
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/fieldio.h"
#include "engine/render.h"
#include "support/world.h"

namespace racer {
namespace {

// Builds small scenes and checks what the renderer makes of them. A test makes cameras and cubes
// with the helpers here, then either calls Graphics::BuildPass and compares the drawn names in
// order, or runs a render and reads counters and what hook components recorded. SetUp adds two
// shaders to the engine's own, and several tests lean on their defaults, tag and queue. Meshes,
// shader globals, the quality level and the frame figures are reached through static calls, so a
// change made in a test stays for the checks after it. The hooks write through g_steps, which a
// test must point at its own list before it renders with them.
class RenderTest : public World {
 protected:
  // Game shaders of the kinds the engine has none of: a lit paint with
  // properties of its own, and a see-through glass.
  void SetUp() override {
    // The base set-up runs first because a fresh engine drops the shaders a game registered; the
    // two below would not outlive a later boot.
    World::SetUp();
    Shader paint;
    paint.name = "Test/Paint";
    // Declaring a property gives it a default that materials have from the start. The fallback
    // test reads the 0.5 back without ever setting it.
    paint.properties = {ColorProperty("_Color", Color(0.8f, 0.1f, 0.1f, 1)),
                        ColorProperty("_ReflectionColor", Color(0.2f, 0.2f, 0.2f, 1)),
                        FloatProperty("_ReflectionStrength", 0.5f)};
    Shader::Register(paint);
    Shader glass;
    glass.name = "Test/Glass";
    // The tag decides what a replacement shader does with glass: it needs a subshader with the
    // same RenderType value, and Racer/Depth has none for Transparent.
    glass.subShaders = {Shader::SubShader{{{"RenderType", "Transparent"}}}};
    // This queue places glass after the opaque items of a pass, where the order turns round to far
    // before near so that blending works.
    glass.renderQueue = kQueueTransparent;
    glass.blend = BlendMode::Alpha;
    glass.zWrite = false;
    Shader::Register(glass);
  }
  // A unit cube at `pos` drawn with `mat`.
  MeshRenderer* Cube(const std::string& name, Vec3 pos, MaterialPtr mat, int layer = 0) {
    // The engine owns the object, so the returned renderer is a plain pointer that dies with the
    // object or with the engine.
    GameObject* g = engine().CreateObject(name);
    g->layer = layer;
    g->transform()->SetPosition(pos);
    // All cubes share one mesh. A test that wants to edit the mesh of one cube has to give it a
    // copy first.
    g->AddComponent<MeshFilter>()->sharedMesh = Mesh::Find("Cube");
    auto* r = g->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(std::move(mat));
    return r;
  }
  // A camera at the origin looking along +z.
  Camera* MakeCamera(const std::string& name = "Camera") {
    GameObject* g = engine().CreateObject(name);
    return g->AddComponent<Camera>();
  }
  // Keeps the order of the items, which is the drawing order, so comparing the lists checks both
  // culling and sorting.
  static std::vector<std::string> Names(const CameraPass& pass) {
    std::vector<std::string> out;
    for (const DrawItem& i : pass.items) out.push_back(i.renderer->name());
    return out;
  }
};

TEST_F(RenderTest, ASharedMaterialChangeShowsOnEveryUserAndAnOwnCopyDoesNot) {
  MaterialPtr paint = Material::Create("Test/Paint", "Body");
  MeshRenderer* a = Cube("A", {0, 0, 5}, paint);
  MeshRenderer* b = Cube("B", {1, 0, 5}, paint);
  // Both renderers hold the same material pointer, so one write through `paint` has to show
  // through either of them.
  paint->SetColor(Color(0, 0, 1, 1));
  paint->SetColor("_ReflectionColor", Color(0.7f, 0.7f, 0.7f, 1));
  EXPECT_EQ(a->sharedMaterial()->color(), Color(0, 0, 1, 1));
  EXPECT_EQ(b->sharedMaterial()->GetColor("_ReflectionColor"), Color(0.7f, 0.7f, 0.7f, 1));

  // material() gives the renderer its own copy: later changes stay its own.
  MaterialPtr own = b->material();
  EXPECT_NE(own, paint);
  EXPECT_EQ(b->material(), own);  // made once
  // b now draws with its copy, so this yellow must not reach `paint`, which a still shows in blue.
  own->SetColor(Color(1, 1, 0, 1));
  EXPECT_EQ(a->sharedMaterial()->color(), Color(0, 0, 1, 1));
  EXPECT_EQ(own->GetColor("_ReflectionColor"), Color(0.7f, 0.7f, 0.7f, 1));  // copied with the rest
}

// A lookup asks the material's own values, then the defaults its shader declares, then the
// globals, and gives null when none of them knows the name.
TEST_F(RenderTest, MaterialPropertiesFallBackToTheShaderThenTheGlobals) {
  MaterialPtr m = Material::Create("Test/Paint");
  // Declared by the shader: its default, present before anyone sets it.
  EXPECT_TRUE(m->HasProperty("_ReflectionStrength"));
  EXPECT_FLOAT_EQ(m->GetFloat("_ReflectionStrength"), 0.5f);
  EXPECT_FALSE(m->HasProperty("_Ref"));
  // Setting a value is enough for the material to have the property, even though Test/Paint does
  // not declare _Ref.
  m->SetTexture("_Ref", RenderTexture::Create(8, 8, 0));
  EXPECT_TRUE(m->HasProperty("_Ref"));

  // A global reaches what the shader does not declare, never a declared one.
  Shader::SetGlobalFloat("_ReflectionStrength", 0.9f);
  Shader::SetGlobalVector("_GlobalDepthTextureSize", {640, 360, 0, 0});
  // The global says 0.9, but the declared default of 0.5 is found first. If the order were
  // swapped, one global could repaint materials that never asked for it.
  EXPECT_FLOAT_EQ(m->Resolve("_ReflectionStrength")->value.x, 0.5f);
  // Stops the test here when nothing is found, since the next check reads through the pointer.
  ASSERT_TRUE(m->Resolve("_GlobalDepthTextureSize"));
  EXPECT_EQ(m->Resolve("_GlobalDepthTextureSize")->value, (Vec4{640, 360, 0, 0}));
  // Resolve tells a missing property apart by returning null, while GetColor hides the difference
  // behind a clear colour.
  EXPECT_EQ(m->Resolve("_Nothing"), nullptr);
  EXPECT_EQ(m->GetColor("_Nothing"), Color::Clear());

  MaterialPtr odd = Material::Create("No/Such/Shader", "Odd");
  // An unknown shader name still gives a usable material: it falls back to the standard shader and
  // leaves a log line with the name.
  EXPECT_EQ(odd->shader()->name, "Racer/Standard");
  EXPECT_TRUE(Logged("No/Such/Shader", true));
}

TEST_F(RenderTest, TheCullingMaskDecidesByLayer) {
  Camera* cam = MakeCamera();
  GameObject* g = engine().CreateObject("G");
  struct Case {
    int32_t mask;
    int layer;
    bool seen;
  };
  // A layer is a bit number in the mask. 1 << 4 shows layer 4 alone, its complement shows the
  // others, and mask 1 has bit 0 set, so layer 1 stays unseen. Layers 32 and -1 have no bit in 32;
  // shifting by them is undefined in C++, so they must count as unseen even with all bits set.
  const Case cases[] = {{-1, 0, true},  {-1, 31, true}, {1 << 4, 4, true}, {~(1 << 4), 4, false},
                        {0, 0, false},  {1, 1, false},  {-1, 32, false},   {-1, -1, false}};
  for (const Case& c : cases) {
    cam->cullingMask = c.mask;
    g->layer = c.layer;
    EXPECT_EQ(cam->Sees(g), c.seen) << "mask " << c.mask << " layer " << c.layer;
  }
}

TEST_F(RenderTest, APassHoldsWhatTheCameraSeesSortedForDrawing) {
  Camera* cam = MakeCamera();
  // All layers but 4, the one Hidden is put on below.
  cam->cullingMask = ~(1 << 4);
  MaterialPtr opaque = Material::Create("Racer/Standard");
  MaterialPtr glass = Material::Create("Test/Glass");
  Cube("FarOpaque", {0, 0, 20}, opaque);
  Cube("NearOpaque", {0, 0, 5}, opaque);
  Cube("NearGlass", {0, 0, 4}, glass);
  Cube("FarGlass", {0, 0, 15}, glass);
  Cube("Hidden", {0, 0, 6}, opaque, 4);               // layer not in the mask
  Cube("Behind", {0, 0, -5}, opaque);                 // outside the view
  Cube("Off", {0, 0, 7}, opaque)->SetEnabled(false);  // renderer disabled
  Cube("Inactive", {0, 0, 8}, opaque)->gameObject()->SetActive(false);
  CameraPass pass = Graphics::BuildPass(*cam);
  // Opaque items go near to far (5, then 20), which lets the depth test reject covered pixels
  // early. Glass goes far to near (15, then 4), since each pane blends over what is already there.
  EXPECT_EQ(Names(pass), (std::vector<std::string>{"NearOpaque", "FarOpaque", "FarGlass", "NearGlass"}));
  EXPECT_TRUE(pass.items[2].transparent);

  // A material's own queue moves it among the transparent ones.
  MaterialPtr late = Material::Create("Racer/Unlit");
  // The material's queue overrides the one of its shader. At 30 units Overlay is the farthest item
  // and would come first among those sorted far to near, so being last shows that the queue is
  // compared before the distance.
  late->SetRenderQueue(kQueueOverlay);
  Cube("Overlay", {0, 0, 30}, late);
  pass = Graphics::BuildPass(*cam);
  EXPECT_EQ(Names(pass).back(), "Overlay");
}

TEST_F(RenderTest, AScissoredCameraCullsToItsPartOfTheView) {
  Camera* cam = MakeCamera();
  Cube("Left", {-6, 0, 10}, Material::Create("Racer/Standard"));
  Cube("Middle", {0, 0, 10}, Material::Create("Racer/Standard"));
  // Left, Middle and Right share the depth 10, yet Middle is expected first: sorting goes by
  // distance from the camera, not by depth. Middle is 10 away, Left and Right about 11.7, High
  // about 13.1. Left and Right tie and come in the order they were made.
  Cube("Right", {6, 0, 10}, Material::Create("Racer/Standard"));
  Cube("High", {6, 6, 10}, Material::Create("Racer/Standard"));
  struct Case {
    // In fractions of the view, with y counted from the bottom: {0.7, 0, 0.3, 0.5} is the right 30
    // percent of the lower half.
    Rect scissor;
    std::vector<std::string> drawn;
  };
  // The camera looks along +z, so +x is to the right of the picture.
  const Case cases[] = {
      {{0, 0, 1, 1}, {"Middle", "Left", "Right", "High"}},
      {{0.7f, 0, 0.3f, 0.5f}, {"Right"}},
      {{0.7f, 0.5f, 0.3f, 0.5f}, {"Right", "High"}},  // the right cube's top half reaches above the middle
      {{0.45f, 0.45f, 0.1f, 0.1f}, {"Middle"}},
  };
  for (const Case& c : cases) {
    cam->scissorRect = c.scissor;
    EXPECT_EQ(Names(Graphics::BuildPass(*cam)), c.drawn) << c.scissor.x << "," << c.scissor.y;
  }
}

TEST_F(RenderTest, AWorldBoxFollowsEveryChangeAboveItAndOfItsMesh) {
  Camera* cam = MakeCamera();
  GameObject* car = engine().CreateObject("Car");
  GameObject* axle = engine().CreateObject("Axle", false, car->transform());
  MeshRenderer* wheel = Cube("Wheel", {0, 0, 5}, Material::Create("Racer/Standard"));
  // With false the local placement is kept, so the wheel takes (0, 0, 5) as relative to the axle.
  // Both parents are still at the origin, so the world box does not move yet.
  wheel->transform()->SetParent(axle->transform(), false);
  EXPECT_EQ(wheel->bounds().center, Vec3(0, 0, 5));
  EXPECT_EQ(Names(Graphics::BuildPass(*cam)), std::vector<std::string>{"Wheel"});
  car->transform()->SetPosition({0, 0, -20});  // two levels up: now behind the camera
  EXPECT_EQ(wheel->bounds().center, Vec3(0, 0, -15));
  EXPECT_TRUE(Graphics::BuildPass(*cam).items.empty());
  // The scale stretches the wheel's offset as well as its box: 5 * 3 = 15 from the car at -20
  // gives -5, and the half size 0.5 * 3 gives 1.5.
  axle->transform()->SetLocalScale({1, 1, 3});
  EXPECT_EQ(wheel->bounds().center, Vec3(0, 0, -5));
  EXPECT_EQ(wheel->bounds().extents, Vec3(0.5f, 0.5f, 1.5f));
  // An own mesh whose box is edited in place, without a new mesh.
  auto mesh = std::make_shared<Mesh>(*Mesh::Find("Cube"));
  wheel->GetComponent<MeshFilter>()->sharedMesh = mesh;
  // The edit comes after the mesh was assigned and changes no pointer, so a box remembered per
  // mesh pointer would go stale here. The axle's scale still applies: 1 * 3 = 3 along z.
  mesh->bounds.extents = {1, 1, 1};
  EXPECT_EQ(wheel->bounds().extents, Vec3(1, 1, 3));
  car->transform()->SetPosition({0, 0, 0});
  // With the car back at the origin the wheel is at 5 * 3 = 15. Passing true turns that world
  // placement into the local one once the parents are gone.
  wheel->transform()->SetParent(nullptr, true);  // the world placement kept
  EXPECT_EQ(wheel->bounds().center, Vec3(0, 0, 15));
}

// The cull makes its list first, then the hooks run, then the items are drawn. A hook can
// therefore take something off the list or move it, but not add to it.
TEST_F(RenderTest, HooksAfterTheCullDoNotChangeWhatItFoundButWhatTheyTurnOffStaysOut) {
  Camera* cam = MakeCamera();
  MaterialPtr m = Material::Create("Racer/Standard");
  MeshRenderer* a = Cube("A", {0, 0, 5}, m);
  MeshRenderer* b = Cube("B", {1, 0, 6}, m);
  MeshRenderer* c = Cube("C", {-1, 0, 7}, m);
  MeshRenderer* later = Cube("Later", {0, 0, 8}, m);
  later->SetEnabled(false);
  // Runs whatever the test last put in `run`, so one component serves both scenes below.
  class Switcher : public RenderObjectHook {
   public:
    std::function<void()> run;
    void OnWillRenderObject() override { run(); }
  };
  auto* hook = a->gameObject()->AddComponent<Switcher>();
  hook->run = [&] {
    b->SetEnabled(false);                                 // off after the cull: not drawn
    later->SetEnabled(true);                              // on after the cull: drawn next time
    c->transform()->SetPosition({-1, 0, 30});             // moved: drawn where it is now
  };
  cam->Render();
  // The cull found A, B and C. The hook switched B off and Later came on too late to be listed,
  // which leaves two.
  EXPECT_EQ(Graphics::stats().lastItems, 2u);  // A and C
  CameraPass pass = Graphics::BuildPass(*cam);
  EXPECT_EQ(Names(pass), (std::vector<std::string>{"A", "Later", "C"}));
  // The item's matrix takes the mesh origin to z 30, where the hook put C, so the placement is
  // read after the move.
  EXPECT_EQ(pass.items[2].model.MultiplyPoint({0, 0, 0}), Vec3(-1, 0, 30));

  // A hook that destroys a culled renderer on the spot.
  hook->run = [&] {
    // The hook runs again whenever A is about to be drawn, so the pointer is cleared once its
    // object is gone.
    if (c) engine().DestroyImmediate(c->gameObject());
    c = nullptr;
  };
  // B is back on before the cull, which now finds all four cubes. C is destroyed while its entry
  // waits to be drawn, and the render has to skip that entry rather than touch a dead renderer.
  b->SetEnabled(true);
  cam->Render();
  EXPECT_EQ(Graphics::stats().lastItems, 3u);  // A, B and Later
}

TEST_F(RenderTest, ReplacementDrawsOnlyObjectsWithAMatchingTag) {
  Camera* cam = MakeCamera();
  Cube("Solid", {0, 0, 5}, Material::Create("Racer/Standard"));
  Cube("Glass", {0, 0, 6}, Material::Create("Test/Glass"));
  ShaderPtr depth = Shader::FindShared("Racer/Depth");
  // For each object the RenderType of its own shader is looked up among the subshaders of the
  // replacement, and an object without a match is left out.
  cam->SetReplacementShader(depth, "RenderType");
  CameraPass pass = Graphics::BuildPass(*cam);
  ASSERT_EQ(Names(pass), std::vector<std::string>{"Solid"});  // no Transparent subshader
  // The item carries the replacement as its shader but keeps the object's material, so the
  // replacement can still read that material's properties.
  EXPECT_EQ(pass.items[0].shader, depth.get());
  EXPECT_EQ(pass.items[0].material->shader()->name, "Racer/Standard");  // properties still the material's

  cam->SetReplacementShader(depth, "");  // no tag: everything with the replacement
  EXPECT_EQ(Graphics::BuildPass(*cam).items.size(), 2u);
  // Glass is back at index 1, after the opaque cube, and uses its own shader again.
  cam->ResetReplacementShader();
  EXPECT_EQ(Graphics::BuildPass(*cam).items[1].shader->name, "Test/Glass");
}

TEST_F(RenderTest, ScreenPointsAndRaysRoundTrip) {
  Camera* cam = MakeCamera();
  cam->transform()->SetPosition({2, 3, -4});
  cam->transform()->SetRotation(Quat::Euler({20, 35, 0}));
  struct Case {
    bool ortho;
    Rect viewport;
  };
  // The whole picture, then a viewport off the corner, then a parallel projection. The second
  // catches a missing viewport offset, the third a ray that wrongly starts at the eye for every
  // pixel.
  const Case cases[] = {{false, {0, 0, 1, 1}}, {false, {0.5f, 0.25f, 0.5f, 0.5f}}, {true, {0, 0, 1, 1}}};
  const Vec3 points[] = {{2, 3, 6}, {-1, 0.5f, 8}, {4, 1, 3}};
  for (const Case& c : cases) {
    cam->orthographic = c.ortho;
    cam->SetRect(c.viewport);
    for (Vec3 p : points) {
      Vec3 s = cam->WorldToScreenPoint(p);
      // The z of a screen point is the depth along the camera's forward axis in world units, not
      // the straight distance to the point.
      EXPECT_NEAR(s.z, Dot(p - cam->transform()->position(), cam->transform()->forward()), 1e-3);
      Ray ray = cam->ScreenPointToRay(s);
      // The ray through the point's pixel passes through the point.
      Vec3 toP = p - ray.origin;
      // Taking away the part of toP that runs along the ray leaves the offset at right angles to
      // it, whose length is how far the ray misses the point. This holds only for a direction of
      // length 1.
      Vec3 off = toP - ray.direction * Dot(toP, ray.direction);
      EXPECT_LT(off.Length(), 1e-3) << (c.ortho ? "ortho" : "perspective");
      // The way back needs the depth in s.z, because a pixel alone names a whole ray of points.
      Vec3 back = cam->ScreenToWorldPoint(s);
      EXPECT_LT((back - p).Length(), 1e-3);
    }
  }
  // The centre of the viewport looks straight ahead; y grows upwards.
  cam->orthographic = false;
  cam->SetRect({0, 0, 1, 1});
  Vec3 ahead = cam->transform()->position() + cam->transform()->forward() * 10;
  Vec3 s = cam->WorldToScreenPoint(ahead);
  // With no target texture the picture here is 1280 by 720, so its centre is at 640, 360.
  EXPECT_NEAR(s.x, 640, 1e-2);
  EXPECT_NEAR(s.y, 360, 1e-2);
  EXPECT_GT(cam->WorldToScreenPoint(ahead + cam->transform()->up()).y, 360);
  EXPECT_GT(cam->WorldToScreenPoint(ahead + cam->transform()->right()).x, 640);
}

TEST_F(RenderTest, PrimitivesWindOutwardsAndMeshesCheckThemselves) {
  for (const char* name : {"Cube", "Sphere", "Cylinder", "Plane", "Quad"}) {
    MeshPtr m = Mesh::Find(name);
    ASSERT_TRUE(m) << name;
    std::string error;
    EXPECT_TRUE(m->Validate(error)) << name << ": " << error;
    // Each face's winding normal agrees with the stored normals: the GPU's
    // back-face culling keeps what faces the camera.
    for (size_t i = 0; i < m->triangles.size(); i += 3) {
      uint32_t a = m->triangles[i], b = m->triangles[i + 1], c = m->triangles[i + 2];
      // The cross product of two edges points to the side from which the corners run in the order
      // that counts as the front.
      Vec3 f = Cross(m->vertices[b] - m->vertices[a], m->vertices[c] - m->vertices[a]);
      // The three corner normals are added because on a round shape they differ, and their sum
      // stands for the whole face. Asking for more than 0 also catches a triangle without area,
      // whose cross product is zero.
      ASSERT_GT(Dot(f, m->normals[a] + m->normals[b] + m->normals[c]), 0) << name << " triangle " << i / 3;
    }
  }
  EXPECT_EQ(Mesh::Find("Cube"), Mesh::Find("Cube"));  // one shared copy
  EXPECT_EQ(Mesh::Find("Teapot"), nullptr);
  EXPECT_EQ(Mesh::Find("Quad")->normals[0], (Vec3{0, 0, -1}));  // faces a camera looking along +z

  // A copy by value, so that the damage done below stays out of the shared cube.
  Mesh m = *Mesh::Find("Cube");
  m.normals.clear();
  m.RecalculateNormals();
  EXPECT_NEAR(m.normals[0].Length(), 1, 1e-5);
  std::string error;
  // One index more leaves a count that does not divide by three, so the last triangle is
  // incomplete.
  m.triangles.push_back(99);
  EXPECT_FALSE(m.Validate(error));
  // The stray index goes first, so that the count is right again and only the value 999, past the
  // last vertex, is left to complain about. The message has to name it.
  m.triangles.resize(m.triangles.size() - 1);
  m.triangles.back() = 999;
  EXPECT_FALSE(m.Validate(error));
  EXPECT_NE(error.find("999"), std::string::npos);
}

// Records the steps of a render as the hooks see them.
std::vector<std::string>* g_steps = nullptr;

// Writes one entry per call to the list behind g_steps, which must be set while a camera with this
// component renders. The pre-cull entry also notes the current camera, to show it is already set
// by then.
class StepHook : public CameraHook {
  RACER_CLASS(StepHook, CameraHook)
  void OnPreCull() override { g_steps->push_back(name() + ":precull:" + (Camera::current() ? Camera::current()->name() : "-")); }
  void OnPostRender() override { g_steps->push_back(name() + ":post"); }
};
RACER_REGISTER(StepHook, )

class WillRender : public RenderObjectHook {
  RACER_CLASS(WillRender, RenderObjectHook)
  Ref<Camera> extra;
  // Notes who is looking, then renders the extra camera from inside the running render. That
  // camera sees this object too and calls back here; the comparison with the current camera ends
  // it at one level.
  void OnWillRenderObject() override {
    g_steps->push_back(name() + ":will:" + Camera::current()->name());
    // A mirror renders another camera from here, and itself is seen by it.
    if (extra && Camera::current() != extra.get()) extra->Render();
  }
};
RACER_REGISTER(WillRender, )

class Effect : public ImageEffect {
  RACER_CLASS(Effect, ImageEffect)
  RenderTexture* src = nullptr;
  RenderTexture* dst = nullptr;
  MaterialPtr material = Material::Create("Racer/Blit");
  // Keeps the two textures so the test can compare them afterwards. The effect has to write `d`
  // itself, and this blit is what the test later counts.
  void OnRenderImage(RenderTexture* s, RenderTexture* d) override {
    src = s;
    dst = d;
    Graphics::Blit(s, d, material.get());
  }
};
RACER_REGISTER(Effect, )

TEST_F(RenderTest, CamerasRenderInDepthOrderWithTheirHooks) {
  std::vector<std::string> steps;
  g_steps = &steps;
  Camera* back = MakeCamera("Back");
  Camera* front = MakeCamera("Front");
  // A lower depth renders earlier, so Back at -1 comes before Front at 5.
  front->depth = 5;
  back->depth = -1;
  front->AddComponent<StepHook>();
  back->AddComponent<StepHook>();
  Camera* reflection = MakeCamera("Reflection");
  reflection->SetEnabled(false);  // renders only when asked
  MeshRenderer* mirror = Cube("Mirror", {0, 0, 5}, Material::Create("Racer/Standard"));
  mirror->AddComponent<WillRender>()->extra = reflection;

  Graphics::RenderFrame(engine());
  // For each enabled camera: pre-cull, then the mirror's hook, then inside that hook the
  // Reflection render, which reaches the same mirror again, and at last the post step. Reflection
  // has no StepHook, so its render shows only as the mirror's second entry.
  EXPECT_EQ(steps, (std::vector<std::string>{"Back:precull:Back", "Mirror:will:Back", "Mirror:will:Reflection",
                                             "Back:post", "Front:precull:Front", "Mirror:will:Front",
                                             "Mirror:will:Reflection", "Front:post"}));
  // Once inside Back and once inside Front. RenderFrame itself skips it as disabled.
  EXPECT_EQ(reflection->renderCount(), 2u);
  EXPECT_EQ(back->renderCount(), 1u);
  // The nested renders must put the outer camera back, and the outermost one leaves none.
  EXPECT_EQ(Camera::current(), nullptr);
  g_steps = nullptr;
}

TEST_F(RenderTest, MainCameraIsTheFirstEnabledOneTaggedSo) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* a = MakeCamera("A");
  Camera* b = MakeCamera("B");
  b->gameObject()->tag = "MainCamera";
  Camera* c = MakeCamera("C");
  c->gameObject()->tag = "MainCamera";
  // A has no tag and is passed over; B was made before C.
  EXPECT_EQ(Camera::main(), b);
  b->SetEnabled(false);
  EXPECT_EQ(Camera::main(), c);
  // An inactive object rules its camera out just as a disabled camera does.
  c->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  (void)a;
}

TEST_F(RenderTest, AnImageEffectTurnsTheCameraPictureIntoItsTarget) {
  Camera* cam = MakeCamera();
  RenderTexturePtr target = RenderTexture::Create(320, 200, 16);
  cam->targetTexture = target;
  // Half the width of the 320 by 200 target, so the effect should be handed a source of 160 by
  // 200.
  cam->SetRect({0, 0, 0.5f, 1});
  auto* fx = cam->AddComponent<Effect>();
  cam->Render();
  ASSERT_TRUE(fx->src);
  EXPECT_EQ(fx->src->width(), 160);  // the camera's viewport
  EXPECT_EQ(fx->src->height(), 200);
  EXPECT_EQ(fx->src->renderCount(), 1u);
  // The last effect in the chain writes straight to the target, and here the only effect is also
  // the last.
  EXPECT_EQ(fx->dst, target.get());
  EXPECT_EQ(target->renderCount(), 1u);  // the blit, not the camera
  EXPECT_EQ(Graphics::stats().blits, 1u);

  // Two effects: the first writes a temporary picture the second reads.
  auto* second = cam->AddComponent<Effect>();
  // Effects run in the order they were added. The same first effect now gets a picture in between
  // as its destination, and the second one takes over the target.
  cam->Render();
  EXPECT_NE(fx->dst, target.get());
  EXPECT_EQ(second->src, fx->dst);
  EXPECT_EQ(second->dst, target.get());
}

TEST_F(RenderTest, TemporaryTexturesComeBackForReuse) {
  RenderTexturePtr a = RenderTexture::GetTemporary(256, 256, 24, RenderTextureFormat::Depth);
  RenderTexturePtr b = RenderTexture::GetTemporary(256, 256, 24, RenderTextureFormat::Depth);
  // `a` has not been given back yet, so an equal request must get another texture.
  EXPECT_NE(a, b);
  EXPECT_EQ(a->width(), 256);
  EXPECT_EQ(a->depth(), 24);
  EXPECT_TRUE(a->texture()->isRenderTarget);
  RenderTexture::ReleaseTemporary(a);
  // A released texture is handed out again when size, depth bits and format all match.
  EXPECT_EQ(RenderTexture::GetTemporary(256, 256, 24, RenderTextureFormat::Depth), a);
  EXPECT_NE(RenderTexture::GetTemporary(256, 256, 24), a);  // another format
  // Sizes no GPU takes are clamped, with a log line.
  EXPECT_EQ(RenderTexture::Create(0, 100000, 16)->height(), 8192);
  // The request above is out of range both ways, with width 0 and height 100000; the height is cut
  // to 8192.
  EXPECT_TRUE(Logged("clamped", true));
}

TEST_F(RenderTest, QualityLevelsHaveNamesAndClamp) {
  EXPECT_EQ(QualitySettings::names().size(), 6u);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
  QualitySettings::SetQualityLevel(0, true);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
  // The static pixelLightCount follows the level in force: none at the lowest, some at the
  // highest.
  EXPECT_EQ(QualitySettings::pixelLightCount, 0);
  QualitySettings::SetQualityLevel(5, true);
  EXPECT_EQ(QualitySettings::current().name, "Ultra");
  EXPECT_GT(QualitySettings::pixelLightCount, 0);
  QualitySettings::SetQualityLevel(9);
  // Six levels make 5 the last index, so 9 ends up there and the log names the number asked for.
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
  EXPECT_TRUE(Logged("quality level 9", true));
}

// A higher level never draws less: a slip in the table (a swapped column)
// would make "Ultra" cheaper than "Low" somewhere.
TEST_F(RenderTest, QualityLevelsNeverDrawLessThanTheLevelBelow) {
  const auto& l = QualitySettings::levels();
  for (size_t i = 1; i < l.size(); ++i) {
    SCOPED_TRACE(l[i].name);
    EXPECT_GE(l[i].pixelLightCount, l[i - 1].pixelLightCount);
    EXPECT_GE(l[i].antiAliasing, l[i - 1].antiAliasing);
    EXPECT_GE(l[i].renderScale, l[i - 1].renderScale);
    EXPECT_GE(l[i].minRenderScale, l[i - 1].minRenderScale);
    EXPECT_GE(l[i].shadowQuality, l[i - 1].shadowQuality);
    EXPECT_GE(l[i].reflectionSize, l[i - 1].reflectionSize);
    EXPECT_GE(l[i].particleDensity, l[i - 1].particleDensity);
    EXPECT_GE(l[i].foliageDensity, l[i - 1].foliageDensity);
    EXPECT_GE(l[i].drawDistance, l[i - 1].drawDistance);
  }
  for (const QualityLevel& q : l) {
    EXPECT_TRUE(q.renderScale >= 0.25f && q.renderScale <= 1) << q.name;
    EXPECT_TRUE(q.minRenderScale >= 0.25f && q.minRenderScale <= q.renderScale) << q.name;
    EXPECT_TRUE(q.particleDensity > 0 && q.particleDensity <= 1) << q.name;
    EXPECT_TRUE(q.foliageDensity > 0 && q.foliageDensity <= 1) << q.name;
  }
  EXPECT_LT(l.front().renderScale, l.back().renderScale);
}

// Dynamic resolution at the default level (0.75, floor 0.5) on a 60 fps
// budget: frames over it step the view down a window at a time to the
// floor and no further; one long frame in a window (a scene load) moves
// nothing; it takes three light windows in a row to step back up, a window
// in between starts the count again, and it never goes over the level's
// own scale. A level whose floor is its scale holds; a level change starts
// from that level's scale; off, the level's scale holds whatever frames cost.
TEST_F(RenderTest, DynamicResolutionFollowsTheFramesCost) {
  const double budget = 1000.0 / 60;
  auto window = [](double ms, int longOnes = 0, double longMs = 0) {
    for (int i = 0; i < DynamicResolution::kWindowFrames; ++i)
      DynamicResolution::AddFrame(i < longOnes ? longMs : ms);
  };
  QualitySettings::SetQualityLevel(3);
  window(40);
  EXPECT_FLOAT_EQ(DynamicResolution::Scale(), 0.75f) << "off: the level's scale";

  DynamicResolution::SetBudgetMs(budget);
  DynamicResolution::SetEnabled(true);
  auto settling = [] {
    for (int i = 0; i < DynamicResolution::kSettleFrames; ++i) DynamicResolution::AddFrame(500);
  };
  settling();
  EXPECT_FLOAT_EQ(DynamicResolution::Scale(), 0.75f) << "the first frames are not weighed";
  window(10, 7, 500);
  EXPECT_FLOAT_EQ(DynamicResolution::Scale(), 0.75f) << "a few long frames are not the typical one";
  window(20);
  EXPECT_FLOAT_EQ(DynamicResolution::Scale(), 0.70f);
  for (int i = 0; i < 10; ++i) window(30);
  EXPECT_FLOAT_EQ(DynamicResolution::Scale(), 0.5f) << "down to the floor and no further";

  window(12);  // within the band: held
  window(5);
  window(5);
  EXPECT_FLOAT_EQ(DynamicResolution::Scale(), 0.5f) << "two light windows are not enough";
  window(12);
  window(5);
  window(5);
  EXPECT_FLOAT_EQ(DynamicResolution::Scale(), 0.5f) << "a window in the band starts the count again";
  window(5);
  EXPECT_NEAR(DynamicResolution::Scale(), 0.55f, 1e-5f);
  for (int i = 0; i < 30; ++i) window(5);
  EXPECT_FLOAT_EQ(DynamicResolution::Scale(), 0.75f) << "back to the level's scale and no higher";

  for (int i = 0; i < 3; ++i) window(30);
  EXPECT_FLOAT_EQ(DynamicResolution::Scale(), 0.6f);
  DynamicResolution::Restart();
  EXPECT_FLOAT_EQ(DynamicResolution::Scale(), 0.75f) << "a new scene starts from the level's scale";
  settling();
  EXPECT_FLOAT_EQ(DynamicResolution::Scale(), 0.75f) << "and its first frames are not weighed";
  window(30);
  QualitySettings::SetQualityLevel(5);
  EXPECT_FLOAT_EQ(DynamicResolution::Scale(), 1.0f) << "a new level starts from its own scale";
  for (int i = 0; i < 5; ++i) window(60);
  EXPECT_FLOAT_EQ(DynamicResolution::Scale(), 1.0f) << "a level whose floor is its scale holds";

  DynamicResolution::SetBudgetMs(0);
  EXPECT_TRUE(Logged("frame budget", true));
  EXPECT_DOUBLE_EQ(DynamicResolution::budgetMs(), budget);
  DynamicResolution::SetEnabled(false);
}

// A second's figures appear once the next second has begun: means of the
// frame times, the last frame's counts.
TEST_F(RenderTest, FrameStatsSumUpTheLastWholeSecond) {
  FrameStats::Reset();
  EXPECT_EQ(FrameStats::Last().fps, 0);
  // Frames 0 to 59 fall into the second from 100 to 101, and frame 60 at 101.0 opens the next one
  // and so closes the first. Thirty frames of 1 ms and thirty of 3 ms average to 2 ms. The counts
  // come from frame 59: 59 draw calls and 2 * 59 = 118 triangles.
  for (int i = 0; i <= 60; ++i) {
    FrameSample f;
    f.cpuMs = i % 2 ? 3 : 1;
    f.gpuWaitMs = 4;
    f.drawCalls = i;
    f.triangles = 2 * i;
    FrameStats::AddFrame(100 + i / 60.0, f);
  }
  FrameStatsSnapshot s = FrameStats::Last();
  EXPECT_NEAR(s.fps, 60, 0.5);
  EXPECT_NEAR(s.frameMs, 2, 0.05);
  EXPECT_NEAR(s.gpuWaitMs, 4, 1e-9);
  EXPECT_EQ(s.drawCalls, 59);
  EXPECT_EQ(s.triangles, 118);
  EXPECT_GT(s.rssBytes, 0);
  // A pause (a minimised window) is one long second, not a burst of frames.
  FrameStats::AddFrame(110, FrameSample{});
  // One frame in the 9 seconds from 101 to 110 is about 0.11 per second.
  EXPECT_LT(FrameStats::Last().fps, 1);
}

TEST_F(RenderTest, WhatTheGameRegistersEndsWithTheEngine) {
  auto own = std::make_shared<Mesh>("Test/Mesh");
  Mesh::Register("Test/Mesh", own);
  Material::Register("Test/Red", Material::Create("Racer/Standard", "Test/Red"));
  Shader::SetGlobalFloat("_Wind", 3);
  MaterialPtr cube = Material::Create("Racer/Standard");
  // Changes built-in things in place, to show that the next engine starts from fresh ones and not
  // from what this one left behind.
  Mesh::Find("Cube")->name = "Edited";  // the shared primitive, changed in place
  Shader::Find("Racer/Standard")->renderQueue = kQueueOverlay;
  RenderTexturePtr temp = RenderTexture::GetTemporary(64, 64);
  Cube("Seen", {0, 0, 5}, cube);
  MakeCamera()->Render();
  // Shows that the lists were filled before the boot; without this, finding them empty afterwards
  // would prove little.
  ASSERT_EQ(Renderer::All().size(), 1u);
  ASSERT_EQ(Camera::allCameras().size(), 1u);
  EXPECT_EQ(Graphics::stats().cameraRenders, 1u);

  Boot(WorldOptions{});  // a fresh engine
  EXPECT_EQ(Mesh::Find("Test/Mesh"), nullptr);
  EXPECT_EQ(Material::Find("Test/Red"), nullptr);
  // SetUp registered this one, and a boot by itself does not register it again.
  EXPECT_EQ(Shader::Find("Test/Paint"), nullptr);
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_Wind"), 0);
  EXPECT_EQ(Mesh::Find("Cube")->name, "Cube");
  EXPECT_EQ(Shader::Find("Racer/Standard")->renderQueue, kQueueGeometry);
  EXPECT_NE(RenderTexture::GetTemporary(64, 64), temp);
  EXPECT_TRUE(Renderer::All().empty());
  EXPECT_TRUE(Camera::allCameras().empty());
  EXPECT_EQ(Graphics::stats().cameraRenders, 0u);
  // What the last engine's objects still hold keeps working on its own.
  EXPECT_EQ(cube->shader()->name, "Racer/Standard");
}

TEST_F(RenderTest, SceneDataSetsRenderComponentsByName) {
  MaterialPtr red = Material::Create("Racer/Standard", "Test/Red");
  Material::Register("Test/Red", red);
  // Holds back Awake while the fields are written, so that the components wake up with their data
  // in place.
  engine().HoldAwake();
  GameObject* g = engine().CreateObject("FromData");
  // An empty resolver will do, since no value below refers to another scene object.
  RefResolver none;
  std::string error;
  // Finds the field by its data name, then writes the JSON value into it. ASSERT_TRUE returns from
  // the lambda alone, so a missing field fails the test but the calls after it still run.
  auto set = [&](Component* c, const char* field, const nlohmann::json& v) {
    const FieldInfo* f = c->GetClass().FindField(field);
    ASSERT_TRUE(f) << field;
    EXPECT_TRUE(WriteField(c, *f, v, none, error)) << field << ": " << error;
  };
  Component* cam = g->AddComponent(*ClassInfo::Find("Camera"));
  set(cam, "clearFlags", "SolidColor");
  set(cam, "cullingMask", 16);
  set(cam, "fieldOfView", 40.0);
  // Data names need not match the members: "mesh" ends up in sharedMesh and "materials" in
  // sharedMaterials.
  Component* filter = g->AddComponent(*ClassInfo::Find("MeshFilter"));
  set(filter, "mesh", "Sphere");
  Component* renderer = g->AddComponent(*ClassInfo::Find("MeshRenderer"));
  set(renderer, "materials", nlohmann::json::array({"Test/Red", "Test/Missing"}));
  Component* light = g->AddComponent(*ClassInfo::Find("Light"));
  set(light, "intensity", 1.5);
  engine().ReleaseAwake();

  // The casts hold because each component was created from the class of that name.
  auto* c = static_cast<Camera*>(cam);
  EXPECT_EQ(c->clearFlags, CameraClearFlags::SolidColor);
  EXPECT_EQ(c->cullingMask, 16);
  EXPECT_FLOAT_EQ(c->fieldOfView, 40);
  EXPECT_EQ(static_cast<MeshFilter*>(filter)->sharedMesh, Mesh::Find("Sphere"));
  // The unknown material is dropped from the list and logged, so no null slot is left for the
  // renderer to trip over.
  EXPECT_EQ(static_cast<MeshRenderer*>(renderer)->sharedMaterials, std::vector<MaterialPtr>{red});
  EXPECT_TRUE(Logged("Test/Missing", true));
  EXPECT_EQ(Light::Main(), light);
}

TEST_F(RenderTest, ARunawayChainOfNestedRendersStops) {
  // Two mirrors that see each other would render each other forever.
  Camera* a = MakeCamera("A");
  Camera* b = MakeCamera("B");
  std::vector<std::string> steps;
  g_steps = &steps;
  class PingPong : public RenderObjectHook {
   public:
    Camera* a = nullptr;
    Camera* b = nullptr;
    // Under camera a it renders b, under b it renders a, and nothing here ever ends the chain. The
    // limit has to come from Camera::Render.
    void OnWillRenderObject() override { (Camera::current() == a ? b : a)->Render(); }
  };
  MeshRenderer* r = Cube("Both", {0, 0, 5}, Material::Create("Racer/Standard"));
  auto* p = r->gameObject()->AddComponent<PingPong>();
  p->a = a;
  p->b = b;
  a->Render();
  EXPECT_TRUE(Logged("nested too deep", true));
  // The renders nest as a, b, a, b; the fifth is refused with the log line, so two count for each
  // camera.
  EXPECT_EQ(a->renderCount() + b->renderCount(), 4u);
  g_steps = nullptr;
}

TEST_F(RenderTest, TheMainLightIsTheBrightestEnabledSunOnAnActiveObject) {
  auto sun = [&](const std::string& name, float intensity, Color color = Color::White()) {
    Light* l = engine().CreateObject(name)->AddComponent<Light>();
    l->intensity = intensity;
    l->color = color;
    return l;
  };
  EXPECT_EQ(Light::Main(), nullptr);
  Light* dim = sun("Dim", 0.5f);
  Light* bright = sun("Bright", 1.0f, Color(0.2f, 1, 0.2f));  // green counts most: 0.676 against 0.5
  Light* red = sun("Red", 1.0f, Color(1, 0, 0));               // 0.3
  EXPECT_EQ(Light::Main(), bright);
  bright->SetEnabled(false);
  EXPECT_EQ(Light::Main(), dim);
  bright->SetEnabled(true);
  bright->gameObject()->SetActive(false);
  EXPECT_EQ(Light::Main(), dim);
  engine().DestroyImmediate(dim->gameObject());
  EXPECT_EQ(Light::Main(), red);
  engine().DestroyImmediate(red);
  EXPECT_EQ(Light::Main(), nullptr);
  bright->gameObject()->SetActive(true);
  EXPECT_EQ(Light::Main(), bright);
}

}  // namespace
}  // namespace racer
