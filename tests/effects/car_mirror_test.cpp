// The car mirror: its matrices against values worked by hand, the reflection
// pass as a recording backend sees it, the texture and the table of
// reflection cameras, and the cases that must neither recurse nor break.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "effects/car_mirror.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "support/world.h"

namespace racer {
namespace {

// What a drawing backend would receive, with the state it would draw in.
class RecordingBackend : public RenderBackend {
 public:
  struct Draw {
    std::string camera;
    RenderTexture* target;
    bool invertCulling;
    int pixelLights;
    std::vector<std::string> items;
    Mat4 view, projection;
  };
  std::vector<Draw> draws;
  void DrawCamera(const CameraPass& pass) override {
    Draw d{pass.camera->name(), pass.target, pass.invertCulling, QualitySettings::pixelLightCount, {},
           pass.view, pass.projection};
    for (const DrawItem& i : pass.items) d.items.push_back(i.renderer->name());
    draws.push_back(std::move(d));
  }
  void Blit(RenderTexture*, RenderTexture*, Material*) override {}
};

bool Finite(const Mat4& m) {
  for (float v : m.m)
    if (!std::isfinite(v)) return false;
  return true;
}

void ExpectMat(const Mat4& got, std::initializer_list<float> rowMajor, float eps = 1e-4f) {
  int i = 0;
  for (float want : rowMajor) {
    EXPECT_NEAR(got.at(i / 4, i % 4), want, eps) << "row " << i / 4 << " col " << i % 4;
    ++i;
  }
}

class CarMirrorTest : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    Graphics::SetBackend(&backend_);
    Shader mirror;
    mirror.name = "Test/Mirror";
    mirror.properties = {TextureProperty("_Ref")};
    Shader::Register(mirror);
  }
  void TearDown() override {
    Graphics::SetBackend(nullptr);
    World::TearDown();
  }
  GameObject* Cube(const std::string& name, Vec3 pos, int layer = 0) {
    GameObject* g = engine().CreateObject(name);
    g->layer = layer;
    g->transform()->SetPosition(pos);
    g->AddComponent<MeshFilter>()->sharedMesh = Mesh::Find("Cube");
    g->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("Racer/Standard", name));
    return g;
  }
  // A mirror at `pos` whose face (up) looks along `facing`.
  CarMirror* Mirror(const std::string& name, Vec3 pos, Vec3 euler, MaterialPtr mat = nullptr) {
    GameObject* g = engine().CreateObject(name);
    g->transform()->SetPosition(pos);
    g->transform()->SetRotation(Quat::Euler(euler));
    g->AddComponent<MeshFilter>()->sharedMesh = Mesh::Find("Quad");
    g->AddComponent<MeshRenderer>()->SetSharedMaterial(mat ? mat : Material::Create("Test/Mirror", name));
    return g->AddComponent<CarMirror>();
  }
  Camera* MakeCamera(const std::string& name, Vec3 pos = {}) {
    GameObject* g = engine().CreateObject(name);
    g->transform()->SetPosition(pos);
    return g->AddComponent<Camera>();
  }
  int DrawsInto(const RenderTexture* t) const {
    int n = 0;
    for (const auto& d : backend_.draws) n += d.target == t;
    return n;
  }
  int ObjectsNamedLike(const std::string& prefix) {
    int n = 0;
    engine().Walk([&](GameObject* g) { n += g->name.rfind(prefix, 0) == 0; });
    return n;
  }
  RecordingBackend backend_;
};

// ---- matrices ----------------------------------------------------------------------------------

TEST(CarMirrorMath, ReflectionMatricesMatchHandWorkedValues) {
  // The ground plane y = 0 flips y.
  ExpectMat(CarMirror::CalculateReflectionMatrix({0, 1, 0, 0}),
            {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  // The plane y = 2 (n = up, d = -2): y -> 4 - y.
  Mat4 high = CarMirror::CalculateReflectionMatrix({0, 1, 0, -2});
  ExpectMat(high, {1, 0, 0, 0, 0, -1, 0, 4, 0, 0, 1, 0, 0, 0, 0, 1});
  Vec3 p = high.MultiplyPoint({1, 5, 3});
  EXPECT_NEAR(p.y, -1, 1e-5f);
  EXPECT_NEAR(p.x, 1, 1e-5f);
  // The plane x = y through the origin swaps x and y.
  const float h = std::sqrt(0.5f);
  ExpectMat(CarMirror::CalculateReflectionMatrix({h, -h, 0, 0}),
            {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

TEST(CarMirrorMath, CameraSpacePlaneIsPushedByTheOffsetAndFlippedBySide) {
  // Camera at the origin looking down -z (camera space = world space here).
  Mat4 identity;
  Vec4 c = CarMirror::CameraSpacePlane(identity, {0, 0, -5}, {0, 0, 1}, 1, 0.07f);
  EXPECT_NEAR(c.x, 0, 1e-6f);
  EXPECT_NEAR(c.z, 1, 1e-6f);
  EXPECT_NEAR(c.w, 4.93f, 1e-5f);
  Vec4 back = CarMirror::CameraSpacePlane(identity, {0, 0, -5}, {0, 0, 1}, -1, 0.07f);
  EXPECT_NEAR(back.z, -1, 1e-6f);
  EXPECT_NEAR(back.w, -4.93f, 1e-5f);
}

TEST(CarMirrorMath, ObliqueMatrixMovesTheNearPlaneOntoTheClipPlane) {
  // 90 degrees, square, near 1, far 100: third row (0, 0, -101/99, -200/99).
  const Mat4 proj = Mat4::Perspective(90, 1, 1, 100);
  // The camera's own near plane z = -1 gives the projection back.
  ExpectMat(CarMirror::CalculateObliqueMatrix(proj, {0, 0, -1, -1}),
            {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -101.0f / 99, -200.0f / 99, 0, 0, -1, 0});
  // The plane z = -2: v = (0, 0, -1, 0.01), C.v = 0.98, c = C * 2 / 0.98,
  // third row = c - (0, 0, -1, 0) = (0, 0, -2/0.98 + 1, -4/0.98).
  Mat4 two = CarMirror::CalculateObliqueMatrix(proj, {0, 0, -1, -2});
  ExpectMat(two, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2 / 0.98f + 1, -4 / 0.98f, 0, 0, -1, 0});
  // A tilted plane: every point on it lands on the near clip depth -1.
  const Vec3 n = Vec3{0.3f, 0.2f, -1}.Normalized();
  const Vec3 on{0.5f, -0.4f, -3};
  Mat4 tilted = CarMirror::CalculateObliqueMatrix(proj, {n.x, n.y, n.z, -Dot(n, on)});
  for (Vec3 q : {on, on + Cross(n, Vec3{0, 1, 0}).Normalized() * 0.7f, on + Cross(n, Vec3{1, 0, 0}).Normalized() * 0.4f}) {
    Vec4 clip = Multiply(tilted, {q.x, q.y, q.z, 1});
    EXPECT_NEAR(clip.z / clip.w, -1, 1e-3f);
  }
}

TEST(CarMirrorMath, SignIsOneMinusOneOrZero) {
  for (auto [x, s] : {std::pair{3.5f, 1.0f}, {-0.01f, -1.0f}, {0.0f, 0.0f}}) EXPECT_EQ(CarMirror::sgn(x), s) << x;
}

// ---- the reflection pass ------------------------------------------------------------------------

TEST_F(CarMirrorTest, AReflectionIsRenderedIntoItsTextureBeforeTheCameraDraws) {
  Camera* cam = MakeCamera("Viewer", {0, 1, -5});
  CarMirror* mirror = Mirror("Mirror", {0, 1, 0}, {-90, 0, 0});  // faces the viewer (-z)
  Cube("Behind the viewer", {0, 1, -10});
  Cube("Water", {1, 1, -10}, 4);
  MaterialPtr plain = Material::Create("Racer/Standard", "Frame");
  MaterialPtr own = mirror->GetComponent<Renderer>()->sharedMaterial();
  mirror->GetComponent<Renderer>()->sharedMaterials.push_back(plain);
  QualitySettings::pixelLightCount = 2;

  Graphics::RenderFrame(engine());

  ASSERT_EQ(backend_.draws.size(), 2u);
  const auto& refl = backend_.draws[0];
  const auto& main = backend_.draws[1];
  EXPECT_EQ(main.camera, "Viewer");
  ASSERT_TRUE(mirror->reflectionTexture());
  EXPECT_EQ(refl.target, mirror->reflectionTexture().get());
  EXPECT_EQ(refl.camera, "Mirror Refl Camera id" + std::to_string(mirror->GetInstanceID()) + " for " +
                             std::to_string(cam->GetInstanceID()));
  EXPECT_TRUE(refl.invertCulling);
  EXPECT_FALSE(main.invertCulling);
  EXPECT_EQ(refl.pixelLights, 0);
  EXPECT_EQ(main.pixelLights, 2);  // restored
  EXPECT_EQ(QualitySettings::pixelLightCount, 2);
  // The reflection sees what is behind the viewer, never layer 4.
  EXPECT_NE(std::find(refl.items.begin(), refl.items.end(), "Behind the viewer"), refl.items.end());
  EXPECT_EQ(std::find(refl.items.begin(), refl.items.end(), "Water"), refl.items.end());
  Camera* rc = mirror->ReflectionCameraFor(cam);
  ASSERT_TRUE(rc);
  EXPECT_FALSE(rc->enabled());
  EXPECT_EQ(rc->cullingMask, -1 & ~16);
  // The texture: 256 square, 16-bit depth, named after the mirror.
  const RenderTexture& t = *mirror->reflectionTexture();
  EXPECT_EQ(t.width(), 256);
  EXPECT_EQ(t.height(), 256);
  EXPECT_EQ(t.depth(), 16);
  EXPECT_TRUE(t.isPowerOfTwo);
  EXPECT_EQ(t.name, "__MirrorReflection" + std::to_string(mirror->GetInstanceID()));
  // "_Ref" on the material that has it; the other is left alone.
  EXPECT_EQ(own->GetTexture("_Ref"), t.texture());
  EXPECT_FALSE(plain->HasProperty("_Ref"));
  // The reflected eye is the viewer mirrored in the plane z = -0.07, and the
  // camera is back where it was.
  Vec3 eye = Inverse(refl.view).MultiplyPoint({0, 0, 0});
  EXPECT_NEAR(eye.z, 4.86f, 1e-3f);
  EXPECT_NEAR(eye.y, 1, 1e-4f);
  EXPECT_NEAR(rc->transform()->position().z, -5, 1e-4f);
}

TEST_F(CarMirrorTest, TheTextureIsRemadeOnlyWhenItsSizeChanges) {
  MakeCamera("Viewer", {0, 1, -5});
  CarMirror* mirror = Mirror("Mirror", {0, 1, 0}, {-90, 0, 0});
  Graphics::RenderFrame(engine());
  RenderTexturePtr first = mirror->reflectionTexture();
  Graphics::RenderFrame(engine());
  EXPECT_EQ(mirror->reflectionTexture(), first);
  std::weak_ptr<RenderTexture> old = first;
  first.reset();
  mirror->m_TextureSize = 512;
  Graphics::RenderFrame(engine());
  EXPECT_EQ(mirror->reflectionTexture()->width(), 512);
  EXPECT_EQ(mirror->oldReflectionTextureSize(), 512);
  EXPECT_TRUE(old.expired());  // the old one is gone, not kept by the material
}

TEST_F(CarMirrorTest, MirrorsInsideAReflectionKeepTheirPicture) {
  // Two mirrors facing each other between which the camera stands, each also
  // seeing itself in the other: one reflection render per mirror, no nesting.
  MakeCamera("Viewer", {0, 1, -6});
  CarMirror* front = Mirror("Left", {-2, 1, 0}, {0, 0, -90});  // looks at +x
  CarMirror* back = Mirror("Right", {2, 1, 0}, {0, 0, 90});    // looks at -x
  Cube("Box", {0, 1, 0});
  Graphics::RenderFrame(engine());
  EXPECT_EQ(DrawsInto(front->reflectionTexture().get()), 1);
  EXPECT_EQ(DrawsInto(back->reflectionTexture().get()), 1);
  EXPECT_EQ(backend_.draws.size(), 3u);
  EXPECT_FALSE(CarMirror::insideRendering());
  for (const auto& d : backend_.draws) {
    EXPECT_TRUE(Finite(d.view)) << d.camera;
    EXPECT_TRUE(Finite(d.projection)) << d.camera;
  }
}

TEST_F(CarMirrorTest, APlaneThroughTheCameraGivesFiniteMatricesOrNoReflection) {
  struct Case {
    const char* name;
    Vec3 camera;
    float yaw;
    bool flat;
  };
  // The mirror's plane, pushed by the clip offset, is z = -0.07.
  for (Case c : {Case{"camera in the mirror plane", {-2, 1, -0.07f}, 90, true},
                 Case{"camera on the mirror's centre, towards-camera normal", {0, 1, 0}, 0, false},
                 Case{"camera behind the mirror", {0, 1, 3}, 180, true}}) {
    SCOPED_TRACE(c.name);
    backend_.draws.clear();
    Camera* cam = MakeCamera(std::string("Viewer ") + c.name, c.camera);
    cam->transform()->SetRotation(Quat::Euler({0, c.yaw, 0}));
    CarMirror* mirror = Mirror(std::string("Mirror ") + c.name, {0, 1, 0}, {-90, 0, 0});
    mirror->m_IsFlatMirror = c.flat;
    mirror->GetComponent<Renderer>()->gameObject()->transform()->SetLocalScale({3, 3, 3});
    Graphics::RenderFrame(engine());
    for (const auto& d : backend_.draws) {
      EXPECT_TRUE(Finite(d.view)) << d.camera;
      EXPECT_TRUE(Finite(d.projection)) << d.camera;
    }
    EXPECT_FALSE(CarMirror::insideRendering());
    engine().DestroyImmediate(cam->gameObject());
    engine().DestroyImmediate(mirror->gameObject());
    RunFrames(1);
  }
}

TEST_F(CarMirrorTest, ReflectionCamerasFollowTheViewingCamerasAndGoWithTheMirror) {
  CarMirror* mirror = Mirror("Mirror", {0, 1, 0}, {-90, 0, 0});
  std::vector<Camera*> cams;
  for (int i = 0; i < 3; ++i) cams.push_back(MakeCamera("Viewer" + std::to_string(i), {i * 0.5f, 1, -5}));
  Graphics::RenderFrame(engine());
  EXPECT_EQ(mirror->reflectionCameraCount(), 3u);
  Graphics::RenderFrame(engine());
  EXPECT_EQ(mirror->reflectionCameraCount(), 3u);  // one each, kept
  EXPECT_NE(mirror->ReflectionCameraFor(cams[0]), mirror->ReflectionCameraFor(cams[1]));

  // A camera that comes and goes many times (a photo camera) does not pile up.
  for (int i = 0; i < 20; ++i) {
    Camera* extra = MakeCamera("Photo", {0, 1.5f, -4});
    Graphics::RenderFrame(engine());
    engine().Destroy(extra->gameObject());
    RunFrames(1);
  }
  Graphics::RenderFrame(engine());
  RunFrames(1);
  EXPECT_EQ(mirror->reflectionCameraCount(), 3u);
  EXPECT_EQ(ObjectsNamedLike("Mirror Refl Camera"), 3);

  // Disabled: the texture (its last holder included) and every camera go.
  std::weak_ptr<RenderTexture> texture = mirror->reflectionTexture();
  MaterialPtr mat = mirror->GetComponent<Renderer>()->sharedMaterial();
  mirror->SetEnabled(false);
  RunFrames(1);
  EXPECT_EQ(mirror->reflectionCameraCount(), 0u);
  EXPECT_EQ(ObjectsNamedLike("Mirror Refl Camera"), 0);
  EXPECT_FALSE(mirror->reflectionTexture());
  EXPECT_TRUE(texture.expired());
  EXPECT_FALSE(mat->GetTexture("_Ref"));
  // Nothing renders for a disabled mirror.
  backend_.draws.clear();
  Graphics::RenderFrame(engine());
  EXPECT_EQ(backend_.draws.size(), 3u);
}

TEST_F(CarMirrorTest, GameMirrorsUpToHighTakeTurnsAndSeeOnlyAsFarAsTheLevelDraws) {
  MakeCamera("Viewer", {0, 1, -5});
  CarMirror* mirror = Mirror("Mirror", {0, 1, 0}, {-90, 0, 0});
  mirror->m_FollowQuality = true;
  CarMirror* rear = Mirror("Rear", {0.5f, 1, 0}, {-90, 0, 0});
  rear->m_FollowQuality = true;
  rear->m_MinQualityLevel = 2;
  QualitySettings::SetQualityLevel(0);
  for (int i = 0; i < 9; ++i) {
    Graphics::RenderFrame(engine());
    RunFrames(1);
  }
  EXPECT_EQ(mirror->reflectionTexture()->width(), MirrorTextureSize(0));
  // The first pass, then one frame in three.
  const int drawn = DrawsInto(mirror->reflectionTexture().get());
  EXPECT_GE(drawn, 3);
  EXPECT_LE(drawn, 4);
  EXPECT_EQ(DrawsInto(rear->reflectionTexture().get()), 1) << "a mirror below its level: made once, then kept";
  for (const auto& d : backend_.draws) EXPECT_TRUE(Finite(d.projection));
  // The default level takes turns too, at its own texture size.
  QualitySettings::SetQualityLevel(3);
  for (int i = 0; i < 9; ++i) {
    backend_.draws.clear();
    Graphics::RenderFrame(engine());
    RunFrames(1);
    if (i == 0) {
      EXPECT_EQ(DrawsInto(mirror->reflectionTexture().get()), 1) << "a new size is drawn at once";
    }
  }
  EXPECT_EQ(mirror->reflectionTexture()->width(), MirrorTextureSize(3));
  int turns = 0;
  for (int i = 0; i < 9; ++i) {
    backend_.draws.clear();
    Graphics::RenderFrame(engine());
    RunFrames(1);
    turns += DrawsInto(mirror->reflectionTexture().get());
  }
  EXPECT_EQ(turns, 3) << "one frame in three";
  QualitySettings::SetQualityLevel(4);
  backend_.draws.clear();
  for (int i = 0; i < 3; ++i) Graphics::RenderFrame(engine());
  EXPECT_EQ(DrawsInto(mirror->reflectionTexture().get()), 3) << "every frame above the low levels";
  EXPECT_EQ(DrawsInto(rear->reflectionTexture().get()), 3) << "and the rear-view mirror too";
}

TEST_F(CarMirrorTest, NothingHappensWithoutAMaterialOrAnEnabledRenderer) {
  MakeCamera("Viewer", {0, 1, -5});
  CarMirror* noMaterial = Mirror("Bare", {0, 1, 0}, {-90, 0, 0});
  noMaterial->GetComponent<Renderer>()->sharedMaterials.clear();
  CarMirror* off = Mirror("Off", {1, 1, 0}, {-90, 0, 0});
  Graphics::RenderFrame(engine());
  EXPECT_FALSE(noMaterial->reflectionTexture());
  EXPECT_TRUE(off->reflectionTexture());
  // Called outside a render (no current camera) it does nothing either.
  CarMirror* outside = Mirror("Outside", {2, 1, 0}, {-90, 0, 0});
  outside->OnWillRenderObject();
  EXPECT_FALSE(outside->reflectionTexture());
}

TEST_F(CarMirrorTest, UpdateCameraModesCopiesTheViewAndTheSky) {
  Camera* src = MakeCamera("Source");
  src->clearFlags = CameraClearFlags::Skybox;
  src->fieldOfView = 40;
  src->nearClipPlane = 0.5f;
  src->farClipPlane = 300;
  src->orthographicSize = 7;
  src->backgroundColor = Color(0.1f, 0.2f, 0.3f, 1);
  auto* sky = src->gameObject()->AddComponent<Skybox>();
  sky->material = Material::Create("Racer/Skybox", "Sky");
  Camera* dst = MakeCamera("Dest");
  auto* dstSky = dst->gameObject()->AddComponent<Skybox>();
  CarMirror::UpdateCameraModes(src, dst);
  EXPECT_EQ(dst->fieldOfView, 40);
  EXPECT_EQ(dst->nearClipPlane, 0.5f);
  EXPECT_EQ(dst->farClipPlane, 300);
  EXPECT_EQ(dst->orthographicSize, 7);
  EXPECT_FLOAT_EQ(dst->aspect(), src->aspect());
  EXPECT_EQ(dst->backgroundColor, src->backgroundColor);
  EXPECT_TRUE(dstSky->enabled());
  EXPECT_EQ(dstSky->material, sky->material);
  sky->material.reset();
  CarMirror::UpdateCameraModes(src, dst);
  EXPECT_FALSE(dstSky->enabled());
  CarMirror::UpdateCameraModes(src, nullptr);  // nothing, no crash
}

TEST(CarMirrorQuality, TextureSizeGrowsWithTheLevelAndClampsOutOfRange) {
  EXPECT_EQ(MirrorTextureSize(-3), MirrorTextureSize(0));
  EXPECT_EQ(MirrorTextureSize(99), MirrorTextureSize(5));
  for (int l = 1; l <= 5; ++l) EXPECT_GE(MirrorTextureSize(l), MirrorTextureSize(l - 1));
  EXPECT_EQ(MirrorTextureSize(3), QualitySettings::levels()[3].reflectionSize);
  EXPECT_LT(MirrorTextureSize(0), MirrorTextureSize(5));
}

}  // namespace
}  // namespace racer
