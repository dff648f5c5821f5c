// The particle step of a busy drive: 20 systems of 200 live particles each
// (nitrogen flames, exhaust smoke), simulated and their meshes rebuilt, and
// the same with a camera's pass built over them (culling, sorting).
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/particles/particle_system.h"
#include "engine/render.h"

namespace racer {
namespace {

void Populate(Engine& engine) {
  for (int i = 0; i < 20; ++i) {
    GameObject* g = engine.CreateObject("Flame" + std::to_string(i));
    g->transform()->SetPosition({static_cast<float>(i % 5) * 2, 0, 10 + static_cast<float>(i / 5) * 2});
    auto* ps = g->AddComponent<ParticleSystem>();
    ps->startLifetime = {1, 1};
    ps->rateOverTime = 200;  // 200 alive at any time
    ps->maxParticles = 200;
    ps->startSpeed = {2, 3};
    ps->sizeOverLifetime = {1, 0.2f};
    ps->colorOverLifetimeEnd = Color(1, 0.3f, 0, 0);
    ps->gravityModifier = i % 2 ? -0.2f : 0;
    ps->simulationSpace = i % 2 ? ParticleSpace::World : ParticleSpace::Local;
    ps->SetMaterial(ParticleSystem::DefaultMaterial(i % 2 == 0));
  }
  for (int i = 0; i < 90; ++i) engine.Frame(1.0 / 60);  // into the steady state
}

void BM_ParticleStep(benchmark::State& state) {
  Log::SetStderr(false);
  EngineConfig cfg;
  cfg.clock = std::make_shared<ManualClock>();
  Engine engine(cfg);
  Populate(engine);
  for (auto _ : state) ParticleSystem::StepAll(1.0f / 60, 1.0f / 60);
  state.counters["particles"] = ParticleSystem::stats().particles;
}
BENCHMARK(BM_ParticleStep)->Unit(benchmark::kMicrosecond);

void BM_ParticleStepAndPass(benchmark::State& state) {
  Log::SetStderr(false);
  EngineConfig cfg;
  cfg.clock = std::make_shared<ManualClock>();
  Engine engine(cfg);
  Populate(engine);
  Camera* cam = engine.CreateObject("Camera")->AddComponent<Camera>();
  size_t items = 0;
  for (auto _ : state) {
    ParticleSystem::StepAll(1.0f / 60, 1.0f / 60);
    items = Graphics::BuildPass(*cam).items.size();
  }
  state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_ParticleStepAndPass)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace racer

BENCHMARK_MAIN();
