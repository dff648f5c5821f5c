// One physics step of a drive: a car at full throttle on a mesh ground of
// 20,000 triangles with 50 loose boxes about, and the same step with the
// car's own work (four wheel rays, tyre forces) left out.
#include <benchmark/benchmark.h>

#include "driving/car_controller.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render.h"

namespace racer {
namespace {

// A gently rolling square of ground, 400 m across, 100 x 100 cells.
MeshPtr Ground() {
  auto m = std::make_shared<Mesh>("BenchGround");
  const int n = 100;
  const float size = 400;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      float x = -size / 2 + size * i / n, z = -size / 2 + size * j / n;
      m->vertices.push_back({x, 0.6f * std::sin(x * 0.05f) * std::cos(z * 0.04f), z});
    }
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      uint32_t a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
      m->triangles.insert(m->triangles.end(), {a, c, b, b, c, d});
    }
  m->RecalculateBounds();
  return m;
}

struct DriveScene {
  Engine engine;
  CarController* car = nullptr;
  explicit DriveScene(bool withCar) : engine(Config()) {
    GameObject* ground = engine.CreateObject("Ground");
    ground->AddComponent<MeshCollider>()->sharedMesh = Ground();
    for (int i = 0; i < 50; ++i) {
      GameObject* box = engine.CreateObject("Box" + std::to_string(i));
      box->transform()->SetPosition({-60.0f + (i % 10) * 12, 2, 20.0f + (i / 10) * 15});
      box->AddComponent<BoxCollider>();
      box->AddComponent<Rigidbody>()->mass = 20;
    }
    if (withCar) {
      GameObject* root = engine.CreateObject("Car");
      root->transform()->SetPosition({0, 1, -150});
      car = root->AddComponent<CarController>();
      car->input.throttle = 1;
    }
    for (int i = 0; i < 150; ++i) engine.Frame(0.02);  // boxes settled, car rolling
  }
  static EngineConfig Config() {
    Log::SetStderr(false);
    EngineConfig cfg;
    cfg.clock = std::make_shared<ManualClock>();
    return cfg;
  }
};

void BM_DriveStep(benchmark::State& state) {
  DriveScene scene(true);
  for (auto _ : state) scene.engine.Frame(0.02);  // one fixed step: the car, then the world
  state.counters["kmh"] = scene.car->speedKmh();
}
BENCHMARK(BM_DriveStep)->Unit(benchmark::kMicrosecond);

void BM_WorldStepOnly(benchmark::State& state) {
  DriveScene scene(false);
  PhysicsWorld& world = scene.engine.Facility<PhysicsWorld>();
  for (auto _ : state) world.Step(0.02f);
}
BENCHMARK(BM_WorldStepOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace racer

BENCHMARK_MAIN();
