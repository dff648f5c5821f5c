// The small effects: sprite-sheet frames, the film grain's clamps, the clock
// carrying time over, the free camera's pitch limits, the depth pre-pass on
// and off, the spinner, the scroller, the animation buttons, light-map records.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/animated_texure_birds.h"
#include "effects/animations.h"
#include "effects/effect_shaders.h"
#include "effects/effect_textures.h"
#include "effects/fly_controller_script.h"
#include "effects/light_map_data.h"
#include "effects/old_camera_effect.h"
#include "effects/render_depth.h"
#include "effects/rotate.h"
#include "effects/scroll_uv_nature.h"
#include "effects/show_time.h"
#include "engine/animation/animator.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "support/world.h"

namespace racer {
namespace {

// Drives a set of small visual components by hand and checks the state each one leaves behind. A
// test builds objects in a fresh scene, sets the clock, input axes, GUI click or capability flags,
// then calls the component's update or render entry, or runs whole frames, and reads back
// materials, transforms, text or recorded camera passes. Where a component reads its fields as it
// wakes, creation and assignments sit between HoldAwake and ReleaseAwake. The capability flags in
// SystemInfo are static, so a test that lowers one raises it again right after the component has
// woken.
class SmallEffectsTest : public World {
 protected:
  // Without a material the object gets an unlit one named after itself; passing the same material
  // to two calls is how a test sets up sharing.
  GameObject* Drawn(const std::string& name, MaterialPtr mat = nullptr) {
    GameObject* g = engine().CreateObject(name);
    g->AddComponent<MeshFilter>()->sharedMesh = Mesh::Find("Quad");
    g->AddComponent<MeshRenderer>()->SetSharedMaterial(mat ? mat : Material::Create("Racer/Unlit", name));
    return g;
  }
};

// ---- sprite sheet ------------------------------------------------------------------------------

TEST(AnimatedTexureBirds, SixByOneSheetShowsOneFramePerSecondAndWraps) {
  struct Case {
    double t;
    int frame;
  };
  // Times just under a change (0.99, 5.99) must still show the old frame, so the frame number is
  // rounded down. Past the last tile it wraps: 13.5 s is frame 13, and 13 mod 6 is 1.
  for (Case c : {Case{0, 0}, {0.99, 0}, {1, 1}, {5, 5}, {5.99, 5}, {6, 0}, {13.5, 1}}) {
    auto f = Animated_Texure_birds::FrameAt(c.t, 6, 1, 1);
    EXPECT_EQ(f.index, c.frame) << c.t;
    EXPECT_NEAR(f.offset.x, c.frame / 6.0f, 1e-6f) << c.t;
    EXPECT_NEAR(f.offset.y, 0, 1e-6f) << c.t;  // 1 - 1 - 0
    EXPECT_NEAR(f.scale.x, 1 / 6.0f, 1e-6f);
    EXPECT_NEAR(f.scale.y, 1, 1e-6f);
  }
  // Two rows: frame 4 of 3 x 2 is the second row's second tile.
  auto f = Animated_Texure_birds::FrameAt(2, 3, 2, 2);
  // 2 s at 2 frames a second is frame 4; with 3 columns that is column 4 mod 3 = 1 and row 4 / 3 =
  // 1.
  EXPECT_EQ(f.u, 1);
  EXPECT_EQ(f.v, 1);
  // Rows count from the top while the texture offset counts from the bottom: row 1 of 2 gives 1 -
  // 0.5 - 0.5 = 0, and row 0 on the next line gives 0.5.
  EXPECT_NEAR(f.offset.y, 0, 1e-6f);
  EXPECT_NEAR(Animated_Texure_birds::FrameAt(0, 3, 2, 2).offset.y, 0.5f, 1e-6f);
  // No tiles (bad data): the whole texture, no division by zero.
  EXPECT_EQ(Animated_Texure_birds::FrameAt(3, 0, 1, 1).index, 0);
}

TEST_F(SmallEffectsTest, SpriteSheetAndScrollerMoveTheirOwnMaterialOnly) {
  MaterialPtr shared = Material::Create("Racer/Unlit", "Shared");
  GameObject* birds = Drawn("Birds", shared);
  auto* sheet = birds->AddComponent<Animated_Texure_birds>();
  GameObject* water = Drawn("Water", shared);
  auto* scroll = water->AddComponent<ScrollUV_Nature>();
  scroll->scrollSpeed_X = 0.1f;
  scroll->scrollSpeed_Y = -0.2f;
  // Both components work from the absolute time and not from a frame step, so one Update each is
  // enough. At 5.5 s the sheet, left at its default layout and rate, is on frame 5 of 6.
  engine().time().time = 5.5;
  sheet->Update();
  scroll->Update();
  // Read after both updates, since by then each renderer holds a material of its own in place of
  // the shared one.
  MaterialPtr b = birds->GetComponent<Renderer>()->sharedMaterial(), w = water->GetComponent<Renderer>()->sharedMaterial();
  EXPECT_NE(b, shared);
  EXPECT_NEAR(b->GetTextureOffset("_MainTex").x, 5 / 6.0f, 1e-5f);
  EXPECT_NEAR(b->GetTextureScale("_MainTex").x, 1 / 6.0f, 1e-5f);
  // 0.1 x 5.5 = 0.55, and below it -0.2 x 5.5 = -1.1: the scroll offset is not wrapped into 0..1.
  EXPECT_NEAR(w->GetTextureOffset("_MainTex").x, 0.55f, 1e-5f);
  EXPECT_NEAR(w->GetTextureOffset("_MainTex").y, -1.1f, 1e-5f);
  EXPECT_EQ(shared->GetTextureOffset("_MainTex"), Vec2(0, 0));
}

// ---- old film --------------------------------------------------------------------------------------

TEST_F(SmallEffectsTest, OldFilmClampsItsSettingsAndWritesThemBack) {
  RegisterEffectShaders();
  GameObject* g = engine().CreateObject("Camera");
  g->AddComponent<Camera>();
  auto* film = g->AddComponent<OldCameraEffect>();
  film->OldCameraEffectShader = Shader::FindShared("Effects/OldFilm");
  film->grainTexture = GrainTexture(128);
  struct Case {
    float size, min, max;
    float wantSize, wantMin, wantMax;
  };
  // Grain size is held to 0.1..50 and both intensities to 0..5. The cases hit the low size with a
  // high maximum, the high size with a negative minimum, and a range wholly above the limit, which
  // collapses to 5..5.
  for (Case c : {Case{0, 0.5f, 7, 0.1f, 0.5f, 5}, {80, -1, 1, 50, 0, 1}, {2, 6, 6, 2, 5, 5}}) {
    film->grainSize = c.size;
    film->grainIntensityMin = c.min;
    film->grainIntensityMax = c.max;
    // Rendering is what clamps the fields, so the values are assigned first and read back only
    // afterwards.
    film->OnRenderImage(nullptr, nullptr);
    EXPECT_FLOAT_EQ(film->grainSize, c.wantSize);
    EXPECT_FLOAT_EQ(film->grainIntensityMin, c.wantMin);
    EXPECT_FLOAT_EQ(film->grainIntensityMax, c.wantMax);
    const Material& m = *film->material();
    // (screen width / grain width) / grain size, likewise the height.
    Vec4 os = m.GetVector("_GrainOffsetScale");
    // 1280 / 128 is 10 grain tiles across, so the three cases give 100, 0.2 and 5; a larger grain
    // size means fewer repeats.
    EXPECT_NEAR(os.z, 1280.0f / 128 / c.wantSize, 1e-3f);
    EXPECT_NEAR(os.w, 720.0f / 128 / c.wantSize, 1e-3f);
    // The grain offset varies from render to render, so only its range can be checked.
    EXPECT_TRUE(os.x >= 0 && os.x <= 1 && os.y >= 0 && os.y <= 1);
    // The intensity is drawn from between the clamped limits; in the last case both are 5, which
    // leaves 5 as the one acceptable value.
    const float in = m.GetFloat("_Intensity");
    EXPECT_GE(in, c.wantMin);
    EXPECT_LE(in, c.wantMax);
    EXPECT_FLOAT_EQ(m.GetFloat("_Scale"), 0.7f);
    EXPECT_EQ(m.GetTexture("_GrainTex"), film->grainTexture);
  }
  // Disabling the effect also drops the material it made for itself.
  film->SetEnabled(false);
  EXPECT_FALSE(film->material());
}

TEST_F(SmallEffectsTest, OldFilmTurnsItselfOffWithoutImageEffects) {
  // The flag has to be down while AddComponent runs, because the component makes its check as it
  // wakes.
  SystemInfo::supportsImageEffects = false;
  auto* film = engine().CreateObject("Camera")->AddComponent<OldCameraEffect>();
  SystemInfo::supportsImageEffects = true;
  EXPECT_FALSE(film->enabled());
}

// ---- clock -------------------------------------------------------------------------------------------

TEST_F(SmallEffectsTest, ClockShowsAfterASecondAndCarriesALongFrameOver) {
  clock().SetWall(DateTime::FromCivil(2026, 12, 24, 9, 5, 0));
  GameObject* sign = engine().CreateObject("Sign");
  auto* text = sign->AddComponent<TextMesh>();
  // A visible text, so that the check after ReleaseAwake proves that waking clears it.
  text->text = "placeholder";
  engine().HoldAwake();
  auto* clockText = sign->AddComponent<ShowTime>();
  clockText->txt = text;
  engine().ReleaseAwake();
  EXPECT_EQ(text->text, "");
  clockText->Tick(0.5f);
  EXPECT_EQ(text->text, "");
  // The two halves add up to exactly 1, and reaching one second is enough to show the time.
  clockText->Tick(0.5f);
  EXPECT_EQ(text->text, "2026-12-24 09:05");
  // A 3-second frame shows the time and keeps 2 s, so the next frame shows it again.
  clockText->lastTick = 0;
  text->text = "";
  clockText->Tick(3);
  EXPECT_EQ(text->text, "2026-12-24 09:05");
  EXPECT_FLOAT_EQ(clockText->lastTick, 2);
  // A different wall time makes the second showing visible; the old text would pass even if
  // nothing had been written.
  clock().SetWall(DateTime::FromCivil(2027, 1, 1, 0, 0, 0));
  // The count goes from 2 to 2.01, the time is shown, and one second is taken off, leaving 1.01.
  // Each Tick takes off at most one second, however much has piled up.
  clockText->Tick(0.01f);
  EXPECT_EQ(text->text, "2027-01-01 00:00");
  EXPECT_NEAR(clockText->lastTick, 1.01f, 1e-5f);
  // Without a text it only counts.
  clockText->txt = nullptr;
  // There is nothing to read back here: the step passes if Tick copes with a null text.
  clockText->Tick(5);
}

// ---- free camera ---------------------------------------------------------------------------------------

TEST_F(SmallEffectsTest, FreeCameraNeverTiltsPastStraightUpOrDownAndMovesPerFrame) {
  GameObject* g = engine().CreateObject("Fly");
  auto* fly = g->AddComponent<flyControllerScript>();
  struct Case {
    float mouseY, wantPitch, wantUp;
  };
  // One unit of "Mouse Y" is 15 degrees, so 2 gives 30 while 100 would give 1500 and stops at 90.
  // The last column is the sine of the pitch, the height of the forward vector: 0.5 at 30 degrees.
  for (Case c : {Case{100, 90, 1}, {-100, -90, -1}, {2, 30, 0.5f}}) {
    // Pitch adds up over updates, so each case has to start from level.
    fly->rotationY = 0;
    engine().input().SetAxis("Mouse Y", c.mouseY);
    fly->Update();
    EXPECT_FLOAT_EQ(fly->rotationY, c.wantPitch);
    EXPECT_NEAR(g->transform()->forward().y, c.wantUp, 1e-4f) << c.mouseY;
  }
  // Turning: positive "Mouse X" turns to the right (towards +x from +z).
  engine().input().SetAxis("Mouse Y", 0);
  fly->rotationY = 0;
  engine().input().SetAxis("Mouse X", 6);  // 90 degrees
  fly->Update();
  EXPECT_NEAR(g->transform()->forward().x, 1, 1e-4f);
  // Left at 6, the axis would turn the camera another 90 degrees on each later Update and the
  // directions checked below would not hold.
  engine().input().SetAxis("Mouse X", 0);
  // Movement: moveSpeed per frame along the view, even with the game paused.
  engine().time().timeScale = 0;
  const Vec3 p0 = g->transform()->position();
  engine().input().SetAxis("Vertical", 1);
  fly->Update();
  EXPECT_NEAR((g->transform()->position() - p0).x, 15, 1e-3f);
  engine().input().SetAxis("Vertical", 0);
  engine().input().SetAxis("Horizontal", -1);
  fly->Update();
  // The forward step before this moved along x only, so measuring z from the same starting point
  // shows the sideways step alone.
  EXPECT_NEAR((g->transform()->position() - p0).z, 15, 1e-3f);  // left of +x is +z
  engine().input().SetAxis("Horizontal", 0);
}

TEST_F(SmallEffectsTest, FreeCameraWaitsForAMoveKeyHeldWhenItCameOnToBeLetGo) {
  GameObject* g = engine().CreateObject("Fly");
  // The object is inactive while the axes are set, so the component comes on at SetActive(true)
  // with "Vertical" already held.
  g->SetActive(false);
  auto* fly = g->AddComponent<flyControllerScript>();
  // The throttle held in the drive when photo mode comes on.
  engine().input().SetAxis("Vertical", 1);
  engine().input().SetAxis("Horizontal", 0);
  g->SetActive(true);
  const Vec3 p0 = g->transform()->position();
  fly->Update();
  // A second Update shows that the held key stays ignored for as long as it is held, not just for
  // the first frame.
  fly->Update();
  EXPECT_NEAR((g->transform()->position() - p0).Length(), 0, 1e-4f);
  // Sideways was not held: it moves at once.
  engine().input().SetAxis("Horizontal", 1);
  fly->Update();
  // "Vertical" is still at 1 here. Were it counted too, the diagonal step would be about 21.2 long
  // instead of 15.
  EXPECT_NEAR((g->transform()->position() - p0).Length(), 15, 1e-3f);
  engine().input().SetAxis("Horizontal", 0);
  // Let go, then pressed again: it flies.
  engine().input().SetAxis("Vertical", 0);
  // This Update has to see the axis at 0; that is what frees it for the next press.
  fly->Update();
  engine().input().SetAxis("Vertical", 1);
  const Vec3 p1 = g->transform()->position();
  fly->Update();
  EXPECT_NEAR((g->transform()->position() - p1).Length(), 15, 1e-3f);
  engine().input().SetAxis("Vertical", 0);
}

// ---- depth pre-pass ------------------------------------------------------------------------------------

class RecordingBackend : public RenderBackend {
 public:
  std::vector<std::pair<std::string, std::vector<std::string>>> passes;
  // Keeps names in the order the cameras are drawn, so the checks can run after the frame is over.
  void DrawCamera(const CameraPass& pass) override {
    std::vector<std::string> items;
    for (const DrawItem& i : pass.items) items.push_back(i.renderer->name());
    passes.emplace_back(pass.camera->name(), items);
  }
  void Blit(RenderTexture*, RenderTexture*, Material*) override {}
};

TEST_F(SmallEffectsTest, DepthPassPublishesItsTextureAndGoesWithTheComponent) {
  RecordingBackend backend;
  Graphics::SetBackend(&backend);
  GameObject* g = engine().CreateObject("View");
  g->AddComponent<Camera>();
  engine().HoldAwake();
  auto* depth = g->AddComponent<RenderDepth>();
  depth->depthShader = Shader::FindShared("Racer/Depth");
  engine().ReleaseAwake();
  Drawn("Solid", Material::Create("Racer/Standard", "Solid"))->transform()->SetPosition({0, 0, 5});
  MaterialPtr glass = Material::Create("Racer/Unlit", "Glass");
  Shader see;
  see.name = "Test/SeeThrough";
  // The depth pass picks objects by this tag, so the glass must be missing from it even though it
  // stands nearer to the camera than the solid.
  see.subShaders = {Shader::SubShader{{{"RenderType", "Transparent"}}}};
  see.renderQueue = kQueueTransparent;
  Drawn("Glass", Material::Create(Shader::Register(see)->name, "Glass"))->transform()->SetPosition({0, 0, 4});

  Graphics::RenderFrame(engine());
  ASSERT_TRUE(depth->shaderCamera);
  EXPECT_EQ(depth->shaderCamera->name, "ShaderCamera");
  // The helper camera stays disabled so that the frame does not draw it by itself; it renders only
  // when the component asks, which keeps the count below at two passes.
  EXPECT_FALSE(depth->shaderCamera->GetComponent<Camera>()->enabled());
  ASSERT_EQ(backend.passes.size(), 2u);
  // The depth pass comes first, so its texture is ready when the main view is drawn.
  EXPECT_EQ(backend.passes[0].first, "ShaderCamera");
  EXPECT_EQ(backend.passes[0].second, std::vector<std::string>{"Solid"});  // by "RenderType"
  EXPECT_EQ(backend.passes[1].first, "View");
  const ShaderValue* tex = Shader::globals().Get("_GlobalDepthTexture");
  ASSERT_TRUE(tex && tex->target);
  EXPECT_EQ(tex->target->width(), 1280);
  EXPECT_EQ(tex->target->height(), 720);
  EXPECT_EQ(tex->target->format(), RenderTextureFormat::Depth);
  EXPECT_EQ(Shader::GetGlobalVector("_GlobalDepthTextureSize"), Vec4(1280, 720, 0, 0));
  EXPECT_FALSE(depth->renderTexture);  // released after the camera's render
  Graphics::RenderFrame(engine());
  EXPECT_EQ(engine().Find("ShaderCamera"), depth->shaderCamera.get());  // made once

  depth->SetEnabled(false);
  EXPECT_FALSE(engine().Find("ShaderCamera"));
  Graphics::SetBackend(nullptr);
}

TEST_F(SmallEffectsTest, DepthPassTurnsItselfOffWithoutDepthTexturesOrShader) {
  // Each round lacks exactly one requirement: first the device support, with a shader given, then
  // the shader, with support present.
  for (bool depthTextures : {false, true}) {
    SystemInfo::supportsDepthTextures = depthTextures;
    GameObject* g = engine().CreateObject("View");
    g->AddComponent<Camera>();
    engine().HoldAwake();
    auto* depth = g->AddComponent<RenderDepth>();
    if (!depthTextures) depth->depthShader = Shader::FindShared("Racer/Depth");  // else: no shader
    engine().ReleaseAwake();
    SystemInfo::supportsDepthTextures = true;
    EXPECT_FALSE(depth->enabled());
    Graphics::RenderFrame(engine());
    EXPECT_FALSE(engine().Find("ShaderCamera"));
    // Removed at once, so the second round does not run with the first round's camera still in the
    // scene.
    engine().DestroyImmediate(g);
  }
}

// ---- spinner, buttons, light maps ------------------------------------------------------------------------

TEST_F(SmallEffectsTest, SpinnerTurnsTenDegreesASecondAboutItsOwnUp) {
  GameObject* g = engine().CreateObject("Spinner");
  g->transform()->SetLocalRotation(Quat::Euler({0, 0, 90}));  // its own up lies along world -x
  g->AddComponent<Rotate>();
  RunSeconds(1.5);
  // Multiplying on the right turns about the object's own axis: 1.5 s at 10 degrees a second is 15
  // degrees. On the left it would be a turn about the world's up.
  const Quat turned = Quat::Euler({0, 0, 90}) * Quat::AngleAxis(15, {0, 1, 0});
  EXPECT_NEAR(Dot(g->transform()->forward(), turned * Vec3::Forward()), 1, 1e-3f);
  // Turning about its own up leaves that axis where it was; a turn about the world's up would
  // swing it away and give about 0.97.
  EXPECT_NEAR(Dot(g->transform()->up(), Vec3{-1, 0, 0}), 1, 1e-4f);
}

TEST_F(SmallEffectsTest, AnimationButtonsChooseOneOfThreeAnimations) {
  GameObject* g = engine().CreateObject("Sails");
  engine().HoldAwake();
  auto* animator = g->AddComponent<Animator>();
  auto controller = std::make_shared<AnimatorController>();
  for (const char* p : {"anim1", "anim2", "anim3"}) controller->AddParameter(p);
  controller->AddState("Idle", nullptr);
  animator->runtimeAnimatorController = controller;
  auto* buttons = g->AddComponent<animations>();
  // Set beforehand so that the checks after ReleaseAwake show the component clearing them as it
  // wakes.
  buttons->anim1 = buttons->anim2 = true;
  engine().ReleaseAwake();
  EXPECT_FALSE(animator->enabled());
  EXPECT_FALSE(buttons->anim1);
  EXPECT_FALSE(buttons->anim2);

  struct Case {
    Vec2 click;  // top-left pixels
    bool a1, a2, a3;
  };
  // The clicks land in buttons that are 50 wide, the second spanning x 70 to 120 and the third 120
  // to 170. Each click must also clear the choice made by the one before.
  for (Case c : {Case{{30, 30}, true, false, false}, {{95, 40}, false, true, false}, {{165, 55}, false, false, true}}) {
    engine().gui().BeginFrame(c.click, false, true);
    buttons->OnGUI();
    EXPECT_TRUE(animator->enabled());
    EXPECT_EQ(buttons->anim1, c.a1);
    EXPECT_EQ(animator->GetBool("anim1"), c.a1);
    EXPECT_EQ(animator->GetBool("anim2"), c.a2);
    EXPECT_EQ(animator->GetBool("anim3"), c.a3);
  }
  // Three picture buttons, 50 x 50, where they belong.
  const auto& items = engine().gui().items();
  // Three frames have been drawn by now, yet three items remain, because BeginFrame starts the
  // list afresh.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[1].rect.x, 70);
  EXPECT_EQ(items[2].rect.x, 120);
  EXPECT_EQ(items[2].rect.width, 50);
  // A click elsewhere changes nothing.
  engine().gui().BeginFrame({400, 400}, false, true);
  buttons->OnGUI();
  EXPECT_TRUE(animator->GetBool("anim3"));
}

TEST_F(SmallEffectsTest, LightMapRecordsAndTheirContainer) {
  GameObject* g = Drawn("Baked");
  g->GetComponent<Renderer>()->lightmapIndex = 3;
  g->GetComponent<Renderer>()->lightmapScaleOffset = {0.5f, 0.25f, 0.1f, 0.2f};
  auto* data = g->AddComponent<LightMapData>();
  data->GetInfo();
  EXPECT_EQ(data->m_RendererInfo.renderer.get(), g->GetComponent<Renderer>());
  EXPECT_EQ(data->m_RendererInfo.lightmapIndex, 3);
  EXPECT_EQ(data->m_RendererInfo.lightmapOffsetScale, Vec4(0.5f, 0.25f, 0.1f, 0.2f));
  auto* bare = engine().CreateObject("Bare")->AddComponent<LightMapData>();
  bare->GetInfo();
  EXPECT_FALSE(bare->m_RendererInfo.renderer);
  // Without a renderer to read, the record holds no renderer and the index -1.
  EXPECT_EQ(bare->m_RendererInfo.lightmapIndex, -1);

  LightMapDataContainerObject box;
  box.Add(data->m_RendererInfo);
  box.Add(bare->m_RendererInfo);
  LightMapDataContainerObject back;
  std::string error;
  ASSERT_TRUE(back.FromJson(box.ToJson(), error)) << error;
  // Indexes and scale offsets are kept as parallel lists in the order of Add, and the -1 of the
  // bare record survives the round trip.
  EXPECT_EQ(back.lightmapIndexes, (std::vector<int>{3, -1}));
  EXPECT_EQ(back.lightmapOffsetScales[0], Vec4(0.5f, 0.25f, 0.1f, 0.2f));
  // In turn: a list instead of an object, lists of unequal length, a fractional index, an offset
  // with three numbers, and text that is not JSON.
  for (const char* bad : {"[1,2]", "{\"lightmapIndexes\":[1],\"lightmapOffsetScales\":[]}",
                          "{\"lightmapIndexes\":[1.5],\"lightmapOffsetScales\":[[1,1,0,0]]}",
                          "{\"lightmapIndexes\":[1],\"lightmapOffsetScales\":[[1,1,0]]}", "not json"}) {
    EXPECT_FALSE(back.FromJson(bad, error)) << bad;
    EXPECT_FALSE(error.empty());
    // The container still holds the two records loaded above, so a failed load must not replace or
    // clear them even in part.
    EXPECT_EQ(back.lightmapIndexes.size(), 2u) << "left as it was";
  }
}

}  // namespace
}  // namespace racer
