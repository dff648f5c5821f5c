// The 3-D pass drawn for real under SDL's offscreen driver: cameras, clear
// flags, culling masks, render textures, shaders, globals, replacement and
// full-screen passes, and the showroom car. Skipped without a GL context.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "gl_window_test.h"
#include "content/showroom_backdrop.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/ui.h"
#include "backends/window.h"
#include "garage/car_shaders.h"

namespace racer {
namespace {

class Render3dTest : public GlWindowTest {
 protected:
  void SetUp() override { OpenWindow(640, 360, "render3d test"); }
  Camera* MakeCamera(const char* name, CameraClearFlags clear, Color background = Color::Black()) {
    GameObject* g = engine->CreateObject(name);
    auto* c = g->AddComponent<Camera>();
    c->clearFlags = clear;
    c->backgroundColor = background;
    return c;
  }
  // A back camera that clears (layer 0) under a front one that clears only
  // depth (layer 8); the front one is returned.
  Camera* BackAndFront() {
    Camera* back = MakeCamera("Back", CameraClearFlags::SolidColor, Color(0, 0, 1, 1));
    back->cullingMask = 1 << 0;
    Camera* front = MakeCamera("Front", CameraClearFlags::Depth);
    front->depth = 1;
    front->cullingMask = 1 << 8;
    return front;
  }
  // A flat-coloured square facing the camera at the origin, filling about
  // half of a 60-degree view at distance 4.
  MeshRenderer* Square(const char* name, Vec3 pos, MaterialPtr mat, int layer = 0, float size = 2) {
    GameObject* g = engine->CreateObject(name);
    g->layer = layer;
    g->transform()->SetPosition(pos);
    g->transform()->SetLocalScale({size, size, 1});
    g->AddComponent<MeshFilter>()->sharedMesh = Mesh::Find("Quad");
    auto* r = g->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(std::move(mat));
    return r;
  }
  static MaterialPtr Flat(Color c) {
    MaterialPtr m = Material::Create("Racer/Unlit");
    m->SetColor(c);
    return m;
  }
  // Origin bottom left, as textures store rows.
  static Color At(const Texture& t, int x, int y) {
    const uint8_t* p = t.rgba.data() + (static_cast<size_t>(y) * t.width + x) * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
  }
  static Color AtRaw(const std::vector<uint8_t>& rgba, int w, int x, int y) {
    const uint8_t* p = rgba.data() + (static_cast<size_t>(y) * w + x) * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
  }
  static void ExpectColor(Color got, Color want, const std::string& where, float tol = 0.03f) {
    EXPECT_NEAR(got.r, want.r, tol) << where;
    EXPECT_NEAR(got.g, want.g, tol) << where;
    EXPECT_NEAR(got.b, want.b, tol) << where;
  }
};

TEST_F(Render3dTest, CamerasClearAndCullByLayerInDepthOrder) {
  Camera* front = BackAndFront();
  front->SetRect({0.5f, 0, 0.5f, 1});  // right half only
  Square("Red", {0, 0, 4}, Flat(Color(1, 0, 0, 1)), 0, 8);
  Square("Yellow", {0, 0, 3}, Flat(Color(1, 1, 0, 1)), 8, 0.8f);
  TexturePtr shot = Shot();
  ASSERT_TRUE(shot);
  ExpectColor(At(*shot, 160, 180), Color(1, 0, 0), "left: the red square, seen by the back camera only");
  ExpectColor(At(*shot, 480, 180), Color(1, 1, 0), "right: the front camera's yellow square over red");
  ExpectColor(At(*shot, 320 + 20, 180), Color(1, 0, 0), "right half, outside the yellow square");
  // The yellow square is not in the back camera's mask: nothing of it left of the split.
  ExpectColor(At(*shot, 300, 180), Color(1, 0, 0), "left of the split");
  EXPECT_EQ(window.render3d().stats().cameras, 2);

  // Moving the red square away shows the back camera's own clear colour.
  Renderer* red = static_cast<Renderer*>(engine->Find("Red")->GetComponent<MeshRenderer>());
  red->transform()->SetPosition({0, 0, -10});
  shot = Shot();
  ExpectColor(At(*shot, 160, 180), Color(0, 0, 1), "back camera's background");
}

// The window's framebuffer may have no depth; a camera that does not clear
// still draws its own objects in depth over what is there.
TEST_F(Render3dTest, ACameraThatDoesNotClearDrawsInDepthOverTheScreen) {
  Camera* front = BackAndFront();
  Square("Red", {-1.5f, 0, 4}, Flat(Color(1, 0, 0, 1)), 0, 1.5f);
  // Opaque objects go front to back: the far one comes second and must not
  // cover the near one.
  Square("Near", {0.8f, 0, 3}, Flat(Color(0, 1, 0, 1)), 8, 0.6f);
  Square("Far", {0.8f, 0, 5}, Flat(Color(1, 0, 1, 1)), 8, 2.5f);
  for (CameraClearFlags flags : {CameraClearFlags::Depth, CameraClearFlags::Nothing}) {
    SCOPED_TRACE(flags == CameraClearFlags::Depth ? "depth cleared" : "nothing cleared");
    front->clearFlags = flags;
    TexturePtr shot = Shot();
    ASSERT_TRUE(shot);
    ExpectColor(At(*shot, 403, 180), Color(0, 1, 0), "the near square in front of the far one");
    ExpectColor(At(*shot, 400, 240), Color(1, 0, 1), "the far square around it");
    ExpectColor(At(*shot, 203, 180), Color(1, 0, 0), "the back camera's square, kept under the front camera");
    ExpectColor(At(*shot, 20, 20), Color(0, 0, 1), "the back camera's clear colour");
  }
  if (!window.render3d().screenDepth()) {
    EXPECT_EQ(window.render3d().buffers().overlay, 1);
  }
}

TEST_F(Render3dTest, TheSkyIsAGradientFromTheRenderSettings) {
  RenderSettings::skyTopColor = Color(0, 0, 1, 1);
  RenderSettings::skyHorizonColor = Color(1, 1, 1, 1);
  RenderSettings::skyBottomColor = Color(0, 1, 0, 1);
  Camera* cam = MakeCamera("Cam", CameraClearFlags::Skybox);
  cam->fieldOfView = 150;  // from well below to well above the horizon
  TexturePtr shot = Shot();
  ASSERT_TRUE(shot);
  Color top = At(*shot, 320, 355), mid = At(*shot, 320, 180), bottom = At(*shot, 320, 5);
  EXPECT_GT(top.b, top.r + 0.3f) << "blue towards the top";
  EXPECT_GT(mid.r, 0.85f) << "white at the horizon";
  EXPECT_GT(mid.b, 0.85f) << "white at the horizon";
  EXPECT_GT(bottom.g, bottom.r + 0.3f) << "green towards the bottom";
}

// The quality level's render scale and anti-aliasing: the view is drawn
// smaller (or multisampled) and still fills the screen; the sky, drawn
// after the opaque geometry, never paints over it and still shows through
// what is translucent in front of it.
TEST_F(Render3dTest, TheQualityLevelSetsTheViewsSizeAndTheSkyStaysBehind) {
  RenderSettings::skyTopColor = RenderSettings::skyHorizonColor = RenderSettings::skyBottomColor = Color(0, 0, 1, 1);
  MakeCamera("Cam", CameraClearFlags::Skybox);
  Square("Red", {-0.6f, 0, 4}, Flat(Color(1, 0, 0, 1)), 0, 1.5f);
  MaterialPtr glass = Flat(Color(0, 1, 0, 0.5f));
  glass->SetRenderQueue(kQueueTransparent);
  Square("Glass", {0.9f, 0, 4}, glass, 0, 1.0f);
  struct Case {
    int level;
    int viewWidth;
  };
  for (Case c : {Case{0, 320}, Case{3, 480}, Case{4, 640}, Case{5, 640}}) {
    SCOPED_TRACE("quality " + std::to_string(c.level));
    QualitySettings::SetQualityLevel(c.level);
    TexturePtr shot = Shot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(window.render3d().stats().viewWidth, c.viewWidth);
    EXPECT_EQ(window.render3d().stats().viewHeight, c.viewWidth * 360 / 640);
    ExpectColor(At(*shot, 250, 180), Color(1, 0, 0), "the opaque square");
    ExpectColor(At(*shot, 5, 5), Color(0, 0, 1), "the sky in the corner: the view fills the screen");
    ExpectColor(At(*shot, 634, 354), Color(0, 0, 1), "the sky in the far corner");
    ExpectColor(At(*shot, 400, 180), Color(0, 0.5f, 0.5f), "the translucent square over the sky", 0.06f);
  }
  // Frames over their budget take the default level's view down to its
  // floor; it still fills the screen.
  QualitySettings::SetQualityLevel(3);
  DynamicResolution::SetEnabled(true);
  for (int i = 0; i < 20 * DynamicResolution::kWindowFrames; ++i) DynamicResolution::AddFrame(100);
  TexturePtr shot = Shot();
  ASSERT_TRUE(shot);
  EXPECT_EQ(window.render3d().stats().viewWidth, 320);
  ExpectColor(At(*shot, 250, 180), Color(1, 0, 0), "the opaque square at the floor's size");
  ExpectColor(At(*shot, 634, 354), Color(0, 0, 1), "the sky in the far corner at the floor's size");
  DynamicResolution::SetEnabled(false);
}

TEST_F(Render3dTest, ARenderTextureTargetReceivesPixelsTheInterfaceCanShow) {
  RenderTexturePtr rt = RenderTexture::Create(64, 64, 16);
  rt->name = "Mirror";
  Camera* cam = MakeCamera("ToTexture", CameraClearFlags::SolidColor, Color(1, 0, 0, 1));
  cam->targetTexture = rt;
  Square("Green", {0, 0, 4}, Flat(Color(0, 1, 0, 1)), 0, 1);
  // The screen shows the texture through the interface.
  GameObject* canvas = engine->CreateObject("Canvas", true);
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<CanvasScaler>()->referenceResolution = {640, 360};
  GameObject* img = engine->CreateObject("Picture", true, canvas->transform());
  static_cast<RectTransform*>(img->transform())->sizeDelta = {200, 200};
  img->AddComponent<RawImage>()->texture = rt->texture();

  TexturePtr shot = Shot();
  ASSERT_TRUE(shot);
  std::vector<uint8_t> px;
  std::string error;
  ASSERT_TRUE(window.render3d().ReadPixels(*rt, px, error)) << error;
  ExpectColor(AtRaw(px, 64, 32, 32), Color(0, 1, 0), "texture centre: the square");
  ExpectColor(AtRaw(px, 64, 2, 2), Color(1, 0, 0), "texture corner: the clear colour");
  ExpectColor(At(*shot, 320, 180), Color(0, 1, 0), "screen centre: the texture's square");
  ExpectColor(At(*shot, 320 - 95, 180 - 95), Color(1, 0, 0), "screen: the texture's clear colour");
  ExpectColor(At(*shot, 20, 20), Color(0, 0, 0), "screen outside the picture");

  RenderTexture never(8, 8, 0);
  EXPECT_FALSE(window.render3d().ReadPixels(never, px, error));
}

// A panel of the interface that hides the whole screen: the camera drawing
// to the screen is skipped (and with it what it would set off), a camera
// into a texture the panel shows still renders; once the panel lets any of
// the view through, the screen camera draws again.
TEST_F(Render3dTest, UnderAnOpaqueFullScreenPanelOnlyCamerasIntoTexturesRender) {
  Camera* screen = MakeCamera("Screen", CameraClearFlags::SolidColor, Color(1, 0, 0, 1));
  RenderTexturePtr rt = RenderTexture::Create(64, 64, 16);
  Camera* preview = MakeCamera("Preview", CameraClearFlags::SolidColor, Color(0, 1, 0, 1));
  preview->targetTexture = rt;
  GameObject* canvas = engine->CreateObject("Canvas", true);
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<CanvasScaler>()->referenceResolution = {640, 360};
  GameObject* panel = engine->CreateObject("Panel", true, canvas->transform());
  static_cast<RectTransform*>(panel->transform())->sizeDelta = {640, 360};
  Image* cover = panel->AddComponent<Image>();
  cover->color = Color(0, 0, 1, 1);
  GameObject* shown = engine->CreateObject("Preview", true, panel->transform());
  static_cast<RectTransform*>(shown->transform())->sizeDelta = {100, 100};
  shown->AddComponent<RawImage>()->texture = rt->texture();

  const uint64_t screenBefore = screen->renderCount(), previewBefore = preview->renderCount();
  TexturePtr shot = Shot();
  ASSERT_TRUE(shot);
  // (A shot draws the frame twice: once as the frame, once for the picture.)
  EXPECT_EQ(screen->renderCount(), screenBefore) << "hidden: not drawn";
  EXPECT_GT(preview->renderCount(), previewBefore);
  EXPECT_EQ(Graphics::stats().camerasSkipped, preview->renderCount() - previewBefore);
  ExpectColor(At(*shot, 20, 20), Color(0, 0, 1), "the panel");
  ExpectColor(At(*shot, 320, 180), Color(0, 1, 0), "the preview on it");

  cover->color.a = 0.5f;
  shot = Shot();
  ASSERT_TRUE(shot);
  EXPECT_GT(screen->renderCount(), screenBefore);
  ExpectColor(At(*shot, 20, 20), Color(0.5f, 0, 0.5f), "the view through the panel", 0.05f);
}

// A scissored camera clears and draws only its part; the rest of its target
// keeps what it had, also through the multisampled buffer (which other
// cameras of the same size share) and where the level would scale the view.
TEST_F(Render3dTest, AScissoredCameraDrawsOnlyItsPart) {
  RenderTexturePtr rt = RenderTexture::Create(64, 64, 16);
  Camera* cam = MakeCamera("ToTexture", CameraClearFlags::SolidColor, Color(1, 0, 0, 1));
  cam->targetTexture = rt;
  Camera* screen = MakeCamera("Screen", CameraClearFlags::SolidColor, Color(0, 0, 1, 1));
  screen->scissorRect = {0, 0, 0.5f, 1};
  for (int level : {0, 3, 5}) {
    SCOPED_TRACE("quality " + std::to_string(level));
    QualitySettings::SetQualityLevel(level);
    cam->scissorRect = {0, 0, 1, 1};
    cam->backgroundColor = Color(1, 0, 0, 1);
    ASSERT_TRUE(Shot());
    cam->scissorRect = {0.5f, 0.25f, 0.5f, 0.5f};
    cam->backgroundColor = Color(0, 1, 0, 1);
    TexturePtr shot = Shot();
    ASSERT_TRUE(shot);
    std::vector<uint8_t> px;
    std::string error;
    ASSERT_TRUE(window.render3d().ReadPixels(*rt, px, error)) << error;
    ExpectColor(AtRaw(px, 64, 48, 32), Color(0, 1, 0), "inside the scissor: drawn again");
    ExpectColor(AtRaw(px, 64, 16, 32), Color(1, 0, 0), "left of it: kept");
    ExpectColor(AtRaw(px, 64, 48, 4), Color(1, 0, 0), "below it: kept");
    ExpectColor(At(*shot, 100, 180), Color(0, 0, 1), "the screen camera's half");
    ExpectColor(At(*shot, 540, 180), Color(0, 0, 0), "the other half of the screen");
    EXPECT_EQ(window.render3d().stats().viewWidth, 640) << "a scissored view is drawn at full size";
  }
}

TEST_F(Render3dTest, GameShadersReadPropertiesGlobalsAndReplaceOthers) {
  Shader tint;
  tint.name = "Test/GlobalTint";
  tint.fragmentSource = R"(
    uniform vec4 _Tint;   // not declared by the shader: a global
    uniform float _Level; // declared, default 0.5
    void main() { fragColor = vec4(_Tint.rgb * _Level * 2.0, 1.0); }
  )";
  ShaderValue level;
  level.value = {0.5f, 0, 0, 0};
  tint.properties = {{"_Level", level}};
  ShaderPtr tintShader = Shader::Register(tint);
  Shader::SetGlobalColor("_Tint", Color(0, 1, 1, 1));

  Camera* cam = MakeCamera("Cam", CameraClearFlags::SolidColor);
  MaterialPtr own = std::make_shared<Material>(tintShader);
  Square("Left", {-1.2f, 0, 4}, own, 0, 1.5f);
  Square("Right", {1.2f, 0, 4}, Flat(Color(1, 0, 0, 1)), 0, 1.5f);
  TexturePtr shot = Shot();
  ASSERT_TRUE(shot);
  const int lx = 180, rx = 460, y = 180;
  ExpectColor(At(*shot, lx, y), Color(0, 1, 1), "global tint at the declared default level");
  own->SetFloat("_Level", 0.25f);
  Shader::SetGlobalColor("_Tint", Color(1, 1, 0, 1));
  shot = Shot();
  ExpectColor(At(*shot, lx, y), Color(0.5f, 0.5f, 0), "material level over the new global", 0.04f);

  // Replacement by tag: the unlit square is "Opaque", the game shader has no
  // tag that matches, so only the unlit one is drawn, with the replacement.
  Shader flat;
  flat.name = "Test/White";
  flat.fragmentSource = "void main() { fragColor = vec4(1.0); }";
  flat.subShaders = {Shader::SubShader{{{"RenderType", "Opaque"}}}};
  ShaderPtr white = Shader::Register(flat);
  tintShader->subShaders = {Shader::SubShader{{{"RenderType", "Special"}}}};
  cam->SetReplacementShader(white, "RenderType");
  shot = Shot();
  ExpectColor(At(*shot, rx, y), Color(1, 1, 1), "unlit square drawn with the replacement");
  ExpectColor(At(*shot, lx, y), Color(0, 0, 0), "no matching subshader: not drawn");

  // A broken game shader is logged and skipped; the frame goes on.
  Shader broken;
  broken.name = "Test/Broken";
  broken.fragmentSource = "void main() { this is not glsl }";
  cam->ResetReplacementShader();
  own->SetShader(Shader::Register(broken));
  shot = Shot();
  ExpectColor(At(*shot, rx, y), Color(1, 0, 0), "others still drawn");
}

TEST_F(Render3dTest, ShadersOfTheSameSourcesShareAProgramAndAnIdleOneIsLetGo) {
  MakeCamera("Cam", CameraClearFlags::SolidColor);
  auto shaderOf = [](const char* name, const char* body) {
    Shader s;
    s.name = name;
    s.fragmentSource = body;
    return Shader::Register(s);
  };
  const char* flat = "uniform vec4 _Color;\nvoid main() { fragColor = vec4(Fog(_Color.rgb, vWorldPos), 1.0); }";
  // The same GLSL under two names, as the additive and alpha particles are.
  MaterialPtr left = std::make_shared<Material>(shaderOf("Test/FlatA", flat));
  MaterialPtr right = std::make_shared<Material>(shaderOf("Test/FlatB", flat));
  left->SetColor(Color(1, 0, 0, 1));
  right->SetColor(Color(0, 1, 0, 1));
  MeshRenderer* l = Square("Left", {-1.2f, 0, 4}, left, 0, 1.5f);
  MeshRenderer* r = Square("Right", {1.2f, 0, 4}, right, 0, 1.5f);
  Render3d& pass = window.render3d();
  TexturePtr shot = Shot();
  ASSERT_TRUE(shot);
  ExpectColor(At(*shot, 180, 180), Color(1, 0, 0), "left, its own colour");
  ExpectColor(At(*shot, 460, 180), Color(0, 1, 0), "right, its own colour");
  EXPECT_EQ(pass.programCount(), 1);

  // Lit per pixel or per vertex, a shader that is not lit is the same program;
  // one that is gets one per lighting.
  QualitySettings::pixelLightCount = 0;
  Shot();
  EXPECT_EQ(pass.programCount(), 1);
  MaterialPtr shiny = std::make_shared<Material>(shaderOf(
      "Test/Shiny", "void main() { fragColor = vec4(vec3(Specular(FaceNormal(), ViewDir(), 0.9)), 1.0); }"));
  r->SetSharedMaterial(shiny);
  Shot();
  QualitySettings::pixelLightCount = 1;
  Shot();
  EXPECT_EQ(pass.programCount(), 3);

  // Not drawn with for a while, the programs go (and are counted, so the
  // window gives their memory back); drawn again, they come back.
  const uint64_t released = pass.programsReleased();
  l->gameObject()->SetActive(false);
  r->gameObject()->SetActive(false);
  for (uint64_t i = 0; i < Render3d::kProgramIdleFrames + 61; ++i) window.Render(*engine);
  EXPECT_EQ(pass.programCount(), 0);
  EXPECT_EQ(pass.programsReleased(), released + 3);
  l->gameObject()->SetActive(true);
  shot = Shot();
  ExpectColor(At(*shot, 180, 180), Color(1, 0, 0), "left, compiled again");
  EXPECT_EQ(pass.programCount(), 1);
}

TEST_F(Render3dTest, BuffersOfALevelNoLongerDrawnAtAreLetGo) {
  // A small view, so that the frames of waiting are quick.
  MakeCamera("Cam", CameraClearFlags::SolidColor, Color(0, 0, 1, 1))->SetRect({0, 0, 0.25f, 0.25f});
  Render3d& pass = window.render3d();
  auto runIdle = [&] {
    for (uint64_t i = 0; i < Render3d::kBufferIdleFrames + 61; ++i) window.Render(*engine);
  };
  // Level 5 draws with multisampling at full size, level 0 a smaller view
  // without: each level's buffer goes some time after the other is chosen.
  QualitySettings::SetQualityLevel(5);
  Shot();
  EXPECT_EQ(pass.buffers().multisampled, 1);
  QualitySettings::SetQualityLevel(0);
  runIdle();
  EXPECT_EQ(pass.buffers().multisampled, 0);
  EXPECT_EQ(pass.buffers().scaled, 1);
  QualitySettings::SetQualityLevel(5);
  runIdle();
  EXPECT_EQ(pass.buffers().scaled, 0);
  EXPECT_EQ(pass.buffers().multisampled, 1);
  ExpectColor(At(*Shot(), 40, 20), Color(0, 0, 1), "still drawn");
}

TEST_F(Render3dTest, AStillCameraKeepsItsStaticPictureUntilWhatItShowsChanges) {
  RenderSettings::skyTopColor = RenderSettings::skyHorizonColor = RenderSettings::skyBottomColor = Color(0, 0, 1, 1);
  const Color sky(0, 0, 1), red(1, 0, 0), green(0, 1, 0), yellow(1, 1, 0);
  // Level 3 draws a smaller view, level 5 a multisampled one: the picture
  // is kept in the same kind of buffer.
  for (int level : {3, 5}) {
    SCOPED_TRACE("quality " + std::to_string(level));
    QualitySettings::SetQualityLevel(level);
    Camera* cam = MakeCamera("Cam", CameraClearFlags::Skybox);
    cam->keepStaticPicture = true;
    // A still wall left of the middle, and a square that moves, nearer.
    MeshRenderer* wall = Square("Wall", {-1.2f, 0, 4}, Flat(red), 0, 1.5f);
    wall->gameObject()->isStatic = true;
    MeshRenderer* mover = Square("Mover", {1.2f, 0, 3}, Flat(yellow), 0, 0.8f);
    const Render3d& pass = window.render3d();
    // One frame after a change: whether the picture was drawn anew. The
    // shot that follows (its own frames) then shows the kept picture.
    auto frame = [&](bool drawn, const std::string& when) {
      window.PumpEvents(*engine);
      engine->Frame(1.0 / 60);
      window.Render(*engine);
      EXPECT_EQ(pass.stats().staticPicturesDrawn, drawn ? 1 : 0) << when;
      EXPECT_EQ(pass.stats().staticPicturesKept, drawn ? 0 : 1) << when;
      TexturePtr shot = Shot();
      EXPECT_EQ(pass.stats().staticPicturesKept, 1) << when << ", the next frame";
      return shot;
    };

    TexturePtr shot = frame(true, "the first frame");
    ASSERT_TRUE(shot);
    ExpectColor(At(*shot, 226, 180), red, "the wall");
    ExpectColor(At(*shot, 445, 180), yellow, "the moving square");
    ExpectColor(At(*shot, 5, 5), sky, "the sky");
    window.Render(*engine);
    const int callsKept = pass.stats().drawCalls;
    EXPECT_EQ(callsKept, 1) << "only the moving square: the wall and the sky come from the picture";

    // The moving square goes in front of the wall: depth is kept too.
    mover->transform()->SetPosition({-1.2f, 0, 3});
    shot = frame(false, "only a moving object moved");
    ExpectColor(At(*shot, 195, 180), yellow, "the square in front of the wall");
    ExpectColor(At(*shot, 270, 180), red, "the wall beside it");
    ExpectColor(At(*shot, 445, 180), sky, "where the square was");
    mover->transform()->SetPosition({-1.2f, 0, 6});
    ExpectColor(At(*frame(false, "still only the moving object"), 226, 180), red, "the square hidden behind the wall");
    mover->transform()->SetPosition({1.2f, 0, 3});
    frame(false, "the square back");

    wall->sharedMaterial()->SetColor(green);
    ExpectColor(At(*frame(true, "the wall's material changed"), 226, 180), green, "the wall in its new colour");

    wall->transform()->SetPosition({-1.2f, 1.0f, 4});
    shot = frame(true, "the wall moved");
    ExpectColor(At(*shot, 226, 180 + 78), green, "the wall higher up");
    ExpectColor(At(*shot, 226, 180 - 60), sky, "where its lower part was");

    cam->transform()->SetPosition({0.3f, 0, 0});
    frame(true, "the camera moved");

    RenderSettings::skyHorizonColor = Color(0, 0.5f, 1, 1);
    frame(true, "the sky's colours changed");
    RenderSettings::skyHorizonColor = Color(0, 0, 1, 1);
    frame(true, "and back");

    engine->DestroyImmediate(wall->gameObject());
    shot = frame(true, "the wall is gone");
    ExpectColor(At(*shot, 226 - 23, 180 + 78), sky, "no wall left in the picture");

    for (GameObject* g : {mover->gameObject(), cam->gameObject()}) engine->DestroyImmediate(g);
  }
}

// A camera on the move would draw its picture anew each frame and copy it
// in besides: it draws straight instead, until it holds still again.
TEST_F(Render3dTest, ACameraOnTheMoveDrawsStraightUntilItHoldsStill) {
  RenderSettings::skyTopColor = RenderSettings::skyHorizonColor = RenderSettings::skyBottomColor = Color(0, 0, 1, 1);
  QualitySettings::SetQualityLevel(3);
  Camera* cam = MakeCamera("Cam", CameraClearFlags::Skybox);
  cam->keepStaticPicture = true;
  MeshRenderer* wall = Square("Wall", {-1.2f, 0, 4}, Flat(Color(1, 0, 0, 1)), 0, 1.5f);
  wall->gameObject()->isStatic = true;
  Square("Mover", {1.2f, 0, 3}, Flat(Color(1, 1, 0, 1)), 0, 0.8f);
  const Render3d& pass = window.render3d();
  auto frame = [&] {
    window.PumpEvents(*engine);
    engine->Frame(1.0 / 60);
    window.Render(*engine);
    return pass.stats();
  };
  float x = 0;
  auto moveAndDraw = [&] {
    x += 0.02f;
    cam->transform()->SetPosition({x, 0, 0});
    return frame();
  };
  frame();
  EXPECT_EQ(frame().staticPicturesKept, 1);

  // The first frame of a move draws the picture anew, as any change does.
  Render3d::Stats s = moveAndDraw();
  EXPECT_EQ(s.staticPicturesDrawn, 1);
  for (int i = 0; i < 3; ++i) {
    s = moveAndDraw();
    EXPECT_EQ(s.staticPicturesDrawn, 0) << "moving frame " << i;
    EXPECT_EQ(s.staticPicturesKept, 0) << "moving frame " << i;
    EXPECT_FALSE(s.partialNext) << "a moving view is not kept on the screen either";
    EXPECT_EQ(s.drawCalls, 3) << "the wall, the square and the sky, each frame";
  }
  // The screenshot draws one more moving frame and reads it back.
  x += 0.02f;
  cam->transform()->SetPosition({x, 0, 0});
  TexturePtr shot = ReadBack();
  ASSERT_TRUE(shot);
  EXPECT_EQ(pass.stats().staticPicturesDrawn + pass.stats().staticPicturesKept, 0);
  ExpectColor(At(*shot, 226, 180), Color(1, 0, 0), "the wall, drawn straight");
  ExpectColor(At(*shot, 5, 5), Color(0, 0, 1), "the sky");
  ExpectColor(At(*shot, 430, 180), Color(1, 1, 0), "the square");

  // Held still for a frame, the picture is taken again and then kept.
  EXPECT_EQ(frame().staticPicturesDrawn, 1);
  s = frame();
  EXPECT_EQ(s.staticPicturesKept, 1);
  EXPECT_TRUE(s.partialNext);

  // Moving on for long, the picture's buffers go; still again, it comes back.
  for (uint64_t i = 0; i < Render3d::kBufferIdleFrames + 61; ++i) moveAndDraw();
  EXPECT_EQ(pass.buffers().staticPictures, 0);
  EXPECT_EQ(frame().staticPicturesDrawn, 1);
  EXPECT_EQ(pass.buffers().staticPictures, 1);
  shot = Shot();
  ASSERT_TRUE(shot);
  EXPECT_EQ(pass.stats().staticPicturesKept, 1);
  ExpectColor(At(*shot, 5, 5), Color(0, 0, 1), "the sky, from the picture");
}

TEST_F(Render3dTest, AStaticObjectWithAPropertyBlockIsDrawnEachFrame) {
  Camera* cam = MakeCamera("Cam", CameraClearFlags::SolidColor, Color(0, 0, 1, 1));
  cam->keepStaticPicture = true;
  QualitySettings::SetQualityLevel(3);
  MeshRenderer* wall = Square("Wall", {0, 0, 4}, Flat(Color(1, 0, 0, 1)), 0, 1.5f);
  wall->gameObject()->isStatic = true;
  MaterialPropertyBlock block;
  block.SetColor("_Color", Color(0, 1, 0, 1));
  wall->SetPropertyBlock(block);
  ExpectColor(At(*Shot(), 320, 180), Color(0, 1, 0), "the block's colour");
  block.SetColor("_Color", Color(1, 1, 0, 1));
  wall->SetPropertyBlock(block);
  ExpectColor(At(*Shot(), 320, 180), Color(1, 1, 0), "the block changed: drawn again, not kept");
}

// While a still camera is the screen's only one, the window keeps the frame
// in a buffer of its own and a frame draws again only around what moved or
// what changed in the interface. Every such frame must look exactly as if
// all of it had been drawn.
TEST_F(Render3dTest, AFrameWhereLittleChangedIsDrawnOnlyThereAndLooksWhole) {
  RenderSettings::skyTopColor = RenderSettings::skyHorizonColor = RenderSettings::skyBottomColor = Color(0, 0, 1, 1);
  GameObject* canvas = engine->CreateObject("Canvas", true);
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<CanvasScaler>()->referenceResolution = {640, 360};
  GameObject* badge = engine->CreateObject("Badge", true, canvas->transform());
  auto* badgeRect = static_cast<RectTransform*>(badge->transform());
  badgeRect->sizeDelta = {60, 40};
  badgeRect->anchoredPosition = {-250, 140};
  Image* badgeImage = badge->AddComponent<Image>();
  badgeImage->color = Color(0, 1, 0, 0.8f);

  auto differing = [](const Texture& a, const Texture& b) {
    int n = 0;
    for (size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i)
      if (std::abs(int(a.rgba[i]) - int(b.rgba[i])) > 2) ++n;
    return a.rgba.size() == b.rgba.size() ? n : -1;
  };
  // The picture after partial frames, against the same scene drawn whole.
  auto expectWhole = [&](const std::string& when) {
    TexturePtr partial = Shot();
    window.SetPartialRedraw(false);
    TexturePtr whole = Shot();
    window.SetPartialRedraw(true);
    ASSERT_TRUE(partial && whole);
    EXPECT_EQ(differing(*partial, *whole), 0) << when;
    // Composed again, the frame after this one may be partial again.
    window.PumpEvents(*engine);
    engine->Frame(1.0 / 60);
    window.Render(*engine);
  };
  auto frame = [&] {
    window.PumpEvents(*engine);
    engine->Frame(1.0 / 60);
    window.Render(*engine);
    return window.lastFrameDrawn();
  };
  auto area = [](const ClipRect& r) { return r.enabled ? std::max(0, r.w) * std::max(0, r.h) : 640 * 360; };
  auto inside = [](const ClipRect& r, int x, int y) {
    return !r.enabled || (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h);
  };

  for (int level : {3, 5}) {
    SCOPED_TRACE("quality " + std::to_string(level));
    QualitySettings::SetQualityLevel(level);
    Camera* cam = MakeCamera("Cam", CameraClearFlags::Skybox);
    cam->keepStaticPicture = true;
    MeshRenderer* wall = Square("Wall", {-1.2f, 0, 4}, Flat(Color(1, 0, 0, 1)), 0, 1.5f);
    wall->gameObject()->isStatic = true;
    MeshRenderer* mover = Square("Mover", {1.2f, 0, 3}, Flat(Color(1, 1, 0, 1)), 0, 0.6f);
    for (int i = 0; i < 3; ++i) frame();  // kept, composed, then partial
    EXPECT_TRUE(window.lastFrameComposed());

    // An object outside the picture is drawn each frame (it may be animated),
    // and only the part of the screen around it.
    ClipRect drawn = frame();
    EXPECT_TRUE(drawn.enabled && inside(drawn, 445, 180)) << "around the square";
    EXPECT_LT(area(drawn), 640 * 360 / 8);
    EXPECT_FALSE(inside(drawn, 226, 180)) << "not the wall";

    // The square moves left, passing in front of the wall: around it only.
    for (float x : {0.9f, 0.4f, -0.3f, -1.0f}) {
      mover->transform()->SetPosition({x, 0.1f, 3});
      drawn = frame();
      EXPECT_TRUE(drawn.enabled) << "moved to " << x;
      EXPECT_LT(area(drawn), 640 * 360 / 3) << "moved to " << x;
      EXPECT_FALSE(inside(drawn, 5, 5)) << "the sky's corner is not drawn again";
    }
    expectWhole("after the square moved across the wall");

    // The interface changes: its part is drawn too, the 3-D view under it included.
    badgeImage->color = level == 3 ? Color(1, 0, 1, 0.8f) : Color(0, 1, 1, 0.6f);
    drawn = frame();
    EXPECT_TRUE(drawn.enabled && inside(drawn, 70, 320)) << "the badge's place";
    expectWhole("after the badge changed colour");

    // What the static picture shows changed: all of it is drawn again.
    wall->sharedMaterial()->SetColor(Color(0, 1, 0, 1));
    EXPECT_FALSE(frame().enabled) << "the picture was drawn anew";
    expectWhole("after the wall changed colour");

    // A second camera on the screen: nothing is kept, each frame is whole.
    Camera* overlay = MakeCamera("Overlay", CameraClearFlags::Depth);
    overlay->depth = 1;
    frame();
    EXPECT_FALSE(window.lastFrameComposed());
    engine->DestroyImmediate(overlay->gameObject());

    for (GameObject* g : {wall->gameObject(), mover->gameObject(), cam->gameObject()}) engine->DestroyImmediate(g);
  }
}

class Invert : public ImageEffect {
  RACER_CLASS(Invert, ImageEffect)
  MaterialPtr material;
  void OnRenderImage(RenderTexture* src, RenderTexture* dst) override { Graphics::Blit(src, dst, material.get()); }
};
RACER_REGISTER(Invert, )

TEST_F(Render3dTest, AFullScreenPassFiltersTheCamerasPicture) {
  Shader inv;
  inv.name = "Test/Invert";
  inv.fragmentSource = "uniform sampler2D _MainTex;\nvoid main() { fragColor = vec4(1.0 - texture(_MainTex, vUv).rgb, 1.0); }";
  Camera* cam = MakeCamera("Cam", CameraClearFlags::SolidColor, Color(1, 1, 1, 1));
  cam->SetRect({0, 0, 0.5f, 1});
  Square("Blue", {0, 0, 4}, Flat(Color(0, 0, 1, 1)), 0, 1);
  auto* fx = cam->gameObject()->AddComponent<Invert>();
  fx->material = std::make_shared<Material>(Shader::Register(inv));
  TexturePtr shot = Shot();
  ASSERT_TRUE(shot);
  ExpectColor(At(*shot, 20, 20), Color(0, 0, 0), "white background inverted");
  ExpectColor(At(*shot, 160, 180), Color(1, 1, 0), "blue square inverted");
  ExpectColor(At(*shot, 480, 180), Color(0, 0, 0), "outside the camera's viewport: untouched");
}

TEST_F(Render3dTest, AChangedMeshIsUploadedAgain) {
  MakeCamera("Cam", CameraClearFlags::SolidColor);
  auto mesh = std::make_shared<Mesh>(*Mesh::Find("Quad"));
  mesh->colors.assign(mesh->vertices.size(), Color(1, 0, 0, 1));
  MeshRenderer* r = Square("Q", {0, 0, 4}, Flat(Color::White()), 0, 2);
  r->GetComponent<MeshFilter>()->sharedMesh = mesh;
  ExpectColor(At(*Shot(), 320, 180), Color(1, 0, 0), "first upload");
  mesh->colors.assign(mesh->vertices.size(), Color(0, 1, 0, 1));
  mesh->MarkChanged();
  ExpectColor(At(*Shot(), 320, 180), Color(0, 1, 0), "after the change");
}

TEST_F(Render3dTest, TheShowroomShowsTheCarsPaintInTheMiddle) {
  RegisterCarShaders(*engine);  // the car's paint, glass and neon are the game's shaders
  AddShowroomBackdrop(*engine);
  Camera* cam = Camera::main();
  ASSERT_TRUE(cam);
  // The body's material is shared: recolouring it recolours the car.
  auto* body = engine->Find("Body")->GetComponent<MeshRenderer>();
  ASSERT_TRUE(body);
  MaterialPtr paint = body->sharedMaterial();
  auto countNear = [](const Texture& t, Color c) {
    int n = 0;
    for (int y = 120; y < 240; ++y)
      for (int x = 200; x < 440; ++x) {
        Color p = At(t, x, y);
        // Lighting changes the level, not the hue: compare the mix of channels.
        float sum = p.r + p.g + p.b, want = c.r + c.g + c.b;
        if (sum > 0.2f && std::fabs(p.r / sum - c.r / want) < 0.12f && std::fabs(p.g / sum - c.g / want) < 0.12f &&
            std::fabs(p.b / sum - c.b / want) < 0.12f)
          ++n;
      }
    return n;
  };
  paint->SetColor(Color(0.1f, 0.75f, 0.2f, 0));  // the game stores paint with alpha 0
  TexturePtr green = Shot();
  ASSERT_TRUE(green);
  paint->SetColor(Color(0.15f, 0.3f, 0.9f, 0));
  TexturePtr blue = Shot();
  const int area = 120 * 240;
  EXPECT_GT(countNear(*green, Color(0.1f, 0.75f, 0.2f)), area / 8) << "green paint in the middle";
  EXPECT_LT(countNear(*blue, Color(0.1f, 0.75f, 0.2f)), area / 100) << "no green once repainted";
  EXPECT_GT(countNear(*blue, Color(0.15f, 0.3f, 0.9f)), area / 8) << "blue paint in the middle";
  EXPECT_GT(window.render3d().stats().drawCalls, 10);
}

// The floor works out its sheen and fade per vertex and ends 50 m out: seen
// from the menu's camera it still runs into the sky without an edge, while
// near the camera it is the floor's own colour, not the sky's.
TEST_F(Render3dTest, TheShowroomFloorRunsIntoTheSkyWithoutAnEdge) {
  RegisterCarShaders(*engine);
  AddShowroomBackdrop(*engine);
  auto* floor = engine->Find("Floor")->GetComponent<MeshRenderer>();
  ASSERT_TRUE(floor);
  floor->sharedMaterial()->SetFloat("_GridWidth", 0);  // its lines are steps of their own
  TexturePtr shot = Shot();
  ASSERT_TRUE(shot);
  for (int x : {60, 590}) {  // beside the turntable, clear of the car
    SCOPED_TRACE("column " + std::to_string(x));
    float worst = 0;
    for (int y = 0; y < 359; ++y) {
      Color a = At(*shot, x, y), b = At(*shot, x, y + 1);
      worst = std::max({worst, std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
    }
    EXPECT_LE(worst, 3.5f / 255) << "from the floor to the sky, no step larger than the gradient's";
    Color floor = At(*shot, x, 5), sky = RenderSettings::skyBottomColor;
    EXPECT_GT(std::fabs(floor.b - sky.b) + std::fabs(floor.g - sky.g), 0.05f) << "the near floor is not the sky";
  }
}

}  // namespace
}  // namespace racer
