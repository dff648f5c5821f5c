// Particle systems drawn for real under SDL's offscreen driver: additive
// flames and alpha smoke as round sprites that face the camera however the
// emitter is turned. Skipped without a GL context.
#include <gtest/gtest.h>

#include "gl_window_test.h"
#include "backends/window.h"
#include "engine/engine.h"
#include "engine/particles/particle_system.h"
#include "engine/render.h"
#include "engine/resources.h"

namespace racer {
namespace {

class ParticlesGlTest : public GlWindowTest {
 protected:
  void SetUp() override {
    OpenWindow(320, 240, "particles test");
    if (IsSkipped()) return;
    Camera* cam = engine->CreateObject("Camera")->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::Black();
  }
  // One still particle of `size` at `pos`, made by a burst.
  ParticleSystem* Puff(const char* name, Vec3 pos, float size, Color color, bool additive) {
    GameObject* g = engine->CreateObject(name);
    g->transform()->SetPosition(pos);
    auto* ps = g->AddComponent<ParticleSystem>();
    ps->rateOverTime = 0;
    ps->burstTimes = {0};
    ps->burstCounts = {1};
    ps->startSpeed = {0, 0};
    ps->radius = 0;
    ps->startSize = {size, size};
    ps->startColor = color;
    ps->SetMaterial(ParticleSystem::DefaultMaterial(additive));
    return ps;
  }
  static Color At(const Texture& t, int x, int y) {
    const uint8_t* p = t.rgba.data() + (static_cast<size_t>(y) * t.width + x) * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
  }
};

TEST_F(ParticlesGlTest, AnAdditiveFlameIsARoundSpotFacingTheCamera) {
  ParticleSystem* flame = Puff("Flame", {0, 0, 4}, 2, Color(1, 0.5f, 0.1f, 1), true);
  TexturePtr shot = Shot();
  ASSERT_TRUE(shot);
  const Color centre = At(*shot, 160, 120);
  EXPECT_GT(centre.r, 0.9f);
  EXPECT_NEAR(centre.g, 0.5f, 0.08f);
  // Round: the quad's corners stay dark, the rim fades.
  EXPECT_LT(At(*shot, 160 + 45, 120 + 45).r, 0.05f);
  const float rim = At(*shot, 160 + 35, 120).r;  // 52 px to the quad's edge
  EXPECT_GT(rim, 0.0f);
  EXPECT_LT(rim, centre.r);
  EXPECT_EQ(window.render3d().stats().triangles, 2);

  // Turned away, it still faces the camera; two on one spot add up.
  flame->transform()->SetRotation(Quat::Euler({0, 90, 0}));
  Puff("Second", {0, 0, 4}, 2, Color(0, 0, 1, 1), true);
  shot = Shot();
  const Color both = At(*shot, 160, 120);
  EXPECT_GT(both.r, 0.9f);
  EXPECT_GT(both.b, 0.9f);
}

TEST_F(ParticlesGlTest, AlphaSmokeVeilsWhatIsBehindIt) {
  GameObject* wall = engine->CreateObject("Wall");
  wall->transform()->SetPosition({0, 0, 6});
  wall->transform()->SetLocalScale({20, 20, 1});
  wall->AddComponent<MeshFilter>()->sharedMesh = Mesh::Find("Quad");
  MaterialPtr red = Material::Create("Racer/Unlit");
  red->SetColor(Color(1, 0, 0, 1));
  wall->AddComponent<MeshRenderer>()->SetSharedMaterial(red);
  Puff("Smoke", {0, 0, 4}, 2, Color(1, 1, 1, 0.5f), false);
  TexturePtr shot = Shot();
  ASSERT_TRUE(shot);
  const Color c = At(*shot, 160, 120);
  EXPECT_NEAR(c.r, 1.0f, 0.05f);
  EXPECT_NEAR(c.g, 0.5f, 0.08f);  // half white over red
  const Color outside = At(*shot, 10, 10);
  EXPECT_NEAR(outside.r, 1.0f, 0.05f);
  EXPECT_LT(outside.g, 0.05f);
}

}  // namespace
}  // namespace racer
