// Particle systems, headless: emission over time and in bursts, lifetimes,
// time scale, local and world simulation, over-lifetime values, and what a
// camera would draw.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.h"
#include "engine/fieldio.h"
#include "engine/particles/particle_system.h"
#include "support/world.h"

namespace racer {
namespace {

class ParticlesTest : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    dt = 0.125;  // exact in binary: counts come out whole
  }
  ParticleSystem* System(const std::string& name = "Flame") {
    GameObject* g = engine().CreateObject(name);
    auto* ps = g->AddComponent<ParticleSystem>();
    ps->startLifetime = {5, 5};
    ps->startSpeed = {1, 1};
    return ps;
  }
};

TEST_F(ParticlesTest, EmitsAtItsRateAndInBurstsAndCapsAtMaxParticles) {
  ParticleSystem* ps = System();
  ps->rateOverTime = 10;
  ps->burstTimes = {0.5f};
  ps->burstCounts = {7};
  EXPECT_TRUE(ps->isPlaying());  // playOnAwake
  RunSeconds(0.25);
  EXPECT_EQ(ps->particleCount(), 2);
  RunSeconds(0.75);
  EXPECT_EQ(ps->particleCount(), 10 + 7);
  EXPECT_EQ(ParticleSystem::stats().particles, 17);

  // A looping cycle starts again, its burst with it.
  ps->duration = 1;
  RunSeconds(1);
  EXPECT_EQ(ps->particleCount(), 20 + 14);

  ps->maxParticles = 36;
  RunSeconds(1);
  EXPECT_EQ(ps->particleCount(), 36);

  // Settings out of all proportion fill up to the cap and stay numbers.
  ps->Clear();
  ps->rateOverTime = 1e30f;
  ps->burstCounts = {2000000000};
  ps->startSpeed = {-1e38f, 1e38f};
  ps->Emit(2000000000);
  RunSeconds(0.5);
  EXPECT_EQ(ps->particleCount(), 36);
  for (const auto& p : ps->particles()) EXPECT_TRUE(std::isfinite(p.lifetime) && std::isfinite(p.size));
}

TEST_F(ParticlesTest, ParticlesDieAtTheEndOfTheirLifetimeAndStopEndsEmission) {
  ParticleSystem* ps = System();
  ps->rateOverTime = 0;
  ps->burstTimes = {0};
  ps->burstCounts = {5};
  ps->startLifetime = {1, 1};
  RunFrames(1);
  EXPECT_EQ(ps->particleCount(), 5);
  RunSeconds(0.75);
  EXPECT_EQ(ps->particleCount(), 5);
  RunSeconds(0.25);
  EXPECT_EQ(ps->particleCount(), 0);

  // Stop: no more are made; those alive live on. Clear takes them at once.
  ps->rateOverTime = 8;
  ps->burstCounts = {0};
  RunSeconds(0.5);
  EXPECT_EQ(ps->particleCount(), 4);
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  RunSeconds(0.5);
  EXPECT_EQ(ps->particleCount(), 4);
  RunSeconds(0.5);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->Play();
  RunSeconds(0.5);
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);

  // Deactivated, it forgets its particles; active again, it starts afresh.
  ps->Play();
  RunSeconds(0.5);
  ps->gameObject()->SetActive(false);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->gameObject()->SetActive(true);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->time(), 0);

  // Once through a cycle that does not loop, it stops by itself.
  ps->looping = false;
  ps->duration = 0.5f;
  ps->Stop(true);
  ps->Play();
  RunSeconds(2);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticlesTest, TimeScaleZeroFreezesThemAndUnscaledSystemsGoOn) {
  ParticleSystem* ps = System();
  ps->rateOverTime = 8;
  ps->startSpeed = {2, 2};
  ps->angle = 0;
  ps->radius = 0;
  RunSeconds(0.5);
  const int n = ps->particleCount();
  const Vec3 first = ps->particles()[0].position;
  engine().time().timeScale = 0;
  RunSeconds(1);
  EXPECT_EQ(ps->particleCount(), n);
  EXPECT_EQ(ps->particles()[0].position, first);

  ps->useUnscaledTime = true;
  RunSeconds(0.5);
  EXPECT_EQ(ps->particleCount(), n + 4);

  // A disabled system stands still as well.
  ps->SetEnabled(false);
  RunSeconds(0.5);
  EXPECT_EQ(ps->particleCount(), n + 4);
}

TEST_F(ParticlesTest, LocalParticlesFollowTheEmitterAndWorldOnesStayBehind) {
  ParticleSystem* local = System("Local");
  ParticleSystem* world = System("World");
  world->simulationSpace = ParticleSpace::World;
  for (ParticleSystem* ps : {local, world}) {
    ps->rateOverTime = 0;
    ps->burstTimes = {0};
    ps->burstCounts = {1};
    ps->startSpeed = {0, 0};
    ps->radius = 0;
  }
  RunFrames(1);
  for (ParticleSystem* ps : {local, world}) ps->transform()->SetPosition({10, 0, 0});
  RunFrames(1);
  // Where the camera would see them: the mesh's centre through the emitter's placement.
  auto seen = [](ParticleSystem* ps) { return ps->transform()->TransformPoint(ps->mesh()->vertices[0]); };
  EXPECT_NEAR(seen(local).x, 10, 1e-4);
  EXPECT_NEAR(seen(world).x, 0, 1e-4);

  // Gravity pulls down in the world, however the emitter is turned.
  for (ParticleSystem* ps : {local, world}) {
    ps->gravityModifier = 1;
    ps->transform()->SetRotation(Quat::Euler({0, 0, 90}));
  }
  RunSeconds(1);
  EXPECT_LT(seen(local).y, -4);
  EXPECT_LT(seen(world).y, -4);
  EXPECT_NEAR(seen(world).x, 0, 1e-3);
}

TEST_F(ParticlesTest, SizeAndColourChangeOverTheLifetimeAndTheCameraDrawsThem) {
  ParticleSystem* ps = System();
  ps->rateOverTime = 0;
  ps->burstTimes = {0};
  ps->burstCounts = {3};
  ps->startLifetime = {1, 1};
  ps->startSize = {2, 2};
  ps->sizeOverLifetime = {1, 0};
  ps->colorOverLifetimeStart = Color(1, 0.5f, 0, 1);
  ps->colorOverLifetimeEnd = Color(1, 0.5f, 0, 0);
  ps->SetMaterial(ParticleSystem::DefaultMaterial(true));
  ps->transform()->SetPosition({0, 0, 10});
  RunFrames(1);
  RunSeconds(0.5);
  const Mesh& m = *ps->mesh();
  ASSERT_EQ(m.vertices.size(), 12u);
  EXPECT_EQ(m.triangles.size(), 18u);
  EXPECT_NEAR(m.normals[2].x, 0.5f * 2 * 0.5f, 1e-4);  // half of size 2 at half its life
  EXPECT_NEAR(m.colors[0].a, 0.5f, 1e-4);
  EXPECT_NEAR(m.colors[0].g, 0.5f, 1e-4);

  GameObject* camObj = engine().CreateObject("Camera");
  Camera* cam = camObj->AddComponent<Camera>();
  CameraPass pass = Graphics::BuildPass(*cam);
  ASSERT_EQ(pass.items.size(), 1u);
  EXPECT_EQ(pass.items[0].renderer, ps);
  EXPECT_TRUE(pass.items[0].transparent);
  EXPECT_EQ(pass.items[0].shader->blend, BlendMode::Additive);
  // Looking away, nothing is drawn.
  camObj->transform()->SetRotation(Quat::Euler({0, 180, 0}));
  EXPECT_TRUE(Graphics::BuildPass(*cam).items.empty());
  // Nor once they are gone.
  camObj->transform()->SetRotation(Quat{});
  RunSeconds(1);
  EXPECT_TRUE(Graphics::BuildPass(*cam).items.empty());
}

TEST_F(ParticlesTest, ShapesEmitFromTheirVolumeInTheirDirections) {
  ParticleSystem* cone = System("Cone");
  ParticleSystem* ball = System("Ball");
  for (ParticleSystem* ps : {cone, ball}) {
    ps->rateOverTime = 0;
    ps->burstTimes = {0};
    ps->burstCounts = {200};
    ps->maxParticles = 200;
    ps->radius = 0.5f;
  }
  cone->angle = 30;
  ball->shape = ParticleShape::Sphere;
  RunFrames(1);
  for (const auto& p : cone->particles()) {
    const Vec3 d = p.velocity * (1 / p.velocity.Length());
    EXPECT_GE(d.z, std::cos(30 * kPi / 180) - 1e-4);  // within the cone's opening
    EXPECT_LE(std::hypot(p.position.x, p.position.y), 0.5f + 0.125f * 1 + 1e-4);
  }
  float minZ = 1;
  for (const auto& p : ball->particles()) {
    EXPECT_LE((p.position - p.velocity * 0.125f).Length(), 0.5f + 1e-4);
    minZ = std::min(minZ, p.velocity.z);
  }
  EXPECT_LT(minZ, -0.5f);  // a ball sends them every way
}

TEST_F(ParticlesTest, TemplatesSetFieldsAndMaterialsByName) {
  ParticleSystem* ps = System();
  RefResolver r{nullptr, &engine().resources()};
  std::string error;
  auto write = [&](const char* field, const nlohmann::json& v) {
    return WriteField(ps, *ParticleSystem::StaticClass().FindField(field), v, r, error);
  };
  EXPECT_TRUE(write("simulationSpace", "World"));
  EXPECT_EQ(ps->simulationSpace, ParticleSpace::World);
  EXPECT_TRUE(write("startLifetime", {0.2, 0.4}));
  EXPECT_TRUE(write("material", {{"shader", "Racer/Particles/Additive"}, {"color", "#FF8A1F"}}));
  ps->BuildMesh();
  ASSERT_TRUE(ps->sharedMaterial());
  EXPECT_EQ(ps->sharedMaterial()->shader()->name, "Racer/Particles/Additive");
  EXPECT_EQ(ps->sharedMaterial()->color(), Color::Hex(0xFF8A1F));
  EXPECT_FALSE(write("shape", "Box"));
}

}  // namespace
}  // namespace racer
