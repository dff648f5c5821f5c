// World placements of 300 moving objects in a tree four levels deep (20
// cars, each a body with two axles of two wheels of two bolts, all moving
// every frame), read by the draw step once per camera. Side by side: the
// cached world matrices against recomputing the chain on every read, as
// transforms did before they were cached.
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/log.h"

namespace racer {
namespace {

// The old read: the whole chain up to the root, every time.
Mat4 ChainToWorld(const Transform* t) {
  Mat4 local = Mat4::TRS(t->localPosition(), t->localRotation(), t->localScale());
  return t->parent() ? ChainToWorld(t->parent()) * local : local;
}

class Mover : public Component {
  RACER_CLASS(Mover, Component)
  float phase = 0;
  void Update() override {
    phase += gameObject()->engine().time().deltaTime;
    transform()->SetLocalPosition({std::sin(phase), 0, std::cos(phase)});
    transform()->SetLocalEulerAngles({0, phase * 90, 0});
  }
};
RACER_REGISTER(Mover)

constexpr int kCars = 20;
constexpr int kLevels = 4;  // body, axle, wheel, bolt: 1 + 2 + 4 + 8 per car

std::vector<Transform*> BuildCars(Engine& engine) {
  std::vector<Transform*> all;
  for (int car = 0; car < kCars; ++car) {
    std::vector<Transform*> level{engine.CreateObject("Car" + std::to_string(car))->transform()};
    for (int depth = 0;; ++depth) {
      for (Transform* t : level) {
        t->gameObject()->AddComponent<Mover>()->phase = static_cast<float>(all.size());
        all.push_back(t);
      }
      if (depth + 1 == kLevels) break;
      std::vector<Transform*> next;
      for (Transform* t : level)
        for (int k = 0; k < 2; ++k) next.push_back(engine.CreateObject("Part", false, t)->transform());
      level.swap(next);
    }
  }
  return all;
}

template <bool kCached>
void BM_WorldMatrixReads(benchmark::State& state) {
  Log::SetStderr(false);
  EngineConfig cfg;
  cfg.clock = std::make_shared<ManualClock>();
  Engine engine(cfg);
  std::vector<Transform*> parts = BuildCars(engine);
  const int cameras = static_cast<int>(state.range(0));
  float sink = 0;
  engine.AddSystem(FrameStep::Draw, "cameras", [&] {
    for (int c = 0; c < cameras; ++c)
      for (Transform* t : parts) {
        Mat4 m = kCached ? t->LocalToWorld() : ChainToWorld(t);
        sink += m.m[12];
      }
  });
  engine.Frame(1.0 / 60);
  for (auto _ : state) {
    engine.Frame(1.0 / 60);
    benchmark::DoNotOptimize(sink);
  }
  state.counters["objects"] = static_cast<double>(parts.size());
  state.counters["reads/frame"] = static_cast<double>(parts.size() * cameras);
}
BENCHMARK(BM_WorldMatrixReads<true>)->Name("BM_WorldMatrixReads/cached")->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldMatrixReads<false>)->Name("BM_WorldMatrixReads/chain")->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace racer

BENCHMARK_MAIN();
