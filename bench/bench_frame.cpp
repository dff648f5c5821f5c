// One frame of a busy scene: 2,000 objects, 500 behaviours with a frame
// step, 200 running tweens and 100 waiting sequences.
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/log.h"

namespace racer {
namespace {

class Spinner : public Component {
  RACER_CLASS(Spinner, Component)
  float angle = 0;
  void Update() override {
    angle += 90 * gameObject()->engine().time().deltaTime;
    transform()->SetLocalEulerAngles({0, angle, 0});
  }
};
RACER_REGISTER(Spinner)

Task Waiter() {
  // The loop keeps the sequence from ever finishing; at 1/60 s a frame, one wait spans about
  // 60,000 frames, so nearly every frame only finds it still waiting.
  for (;;) co_await WaitSeconds(1000);
}

void BM_BusyFrame(benchmark::State& state) {
  Log::SetStderr(false);
  EngineConfig cfg;
  cfg.clock = std::make_shared<ManualClock>();
  Engine engine(cfg);
  std::vector<GameObject*> objects;
  for (int i = 0; i < 2000; ++i) {
    // Chains of four: object 4 is a root, 5 hangs from 4, 6 from 5, 7 from 6, and 8 starts the
    // next.
    Transform* parent = i % 4 == 0 || objects.empty() ? nullptr : objects[i - 1]->transform();
    objects.push_back(engine.CreateObject("Object" + std::to_string(i), false, parent));
  }
  // Indices 0, 4, ... 1996 are exactly the roots, so each spinner turns a whole chain.
  for (int i = 0; i < 500; ++i) objects[i * 4]->AddComponent<Spinner>();
  // Indices 1, 11, ... 1991 are odd, hence never a spinning root; endless loops keep the tween
  // count steady.
  for (int i = 0; i < 200; ++i)
    Tweens::LocalMoveY(objects[i * 10 + 1]->transform(), 5, 2)->SetLoops(-1, LoopType::Yoyo);
  for (int i = 0; i < 100; ++i) objects[i * 4]->GetComponent<Spinner>()->StartSequence(Waiter());
  engine.Frame(1.0 / 60);
  for (auto _ : state) engine.Frame(1.0 / 60);
  state.counters["tweens"] = static_cast<double>(engine.tweens().running());
  state.counters["sequences"] = static_cast<double>(engine.sequences().running());
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace racer

BENCHMARK_MAIN();
