// The showroom backdrop's 3-D pass at 1280x720: what the model does per
// camera (culling, sorting, hooks) headless, and the whole GL submission in
// a window (SDL's offscreen driver; skipped without a GL context), swap
// included. Real time counts the GPU's work (under Mesa's software
// rasteriser, that is CPU threads of the driver); CPU time is this thread's.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "content/showroom_backdrop.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render.h"
#include "backends/window.h"
#include "garage/car_shaders.h"

namespace racer {
namespace {

std::unique_ptr<Engine> MakeEngine() {
  Log::SetStderr(false);
  EngineConfig cfg;
  cfg.clock = std::make_shared<ManualClock>();
  cfg.headless = false;
  auto engine = std::make_unique<Engine>(cfg);
  RegisterCarShaders(*engine);
  return engine;
}

void BM_ShowroomPassHeadless(benchmark::State& state) {
  auto engine = MakeEngine();
  AddShowroomBackdrop(*engine);
  engine->Frame(1.0 / 60);
  for (auto _ : state) Graphics::RenderFrame(*engine);
  state.counters["items"] = static_cast<double>(Graphics::stats().lastItems);
}
BENCHMARK(BM_ShowroomPassHeadless)->Unit(benchmark::kMicrosecond);

void BM_ShowroomFrameInWindow(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  auto engine = MakeEngine();
  Window window;
  std::string error;
  if (!window.Open(1280, 720, "bench", error)) {
    state.SkipWithError(("no GL window: " + error).c_str());
    return;
  }
  QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
  AddShowroomBackdrop(*engine);
  engine->Frame(1.0 / 60);
  window.Render(*engine);
  for (auto _ : state) {
    engine->Frame(1.0 / 60);
    window.render3d().Render(*engine);
    window.Present();
  }
  state.counters["drawCalls"] = window.render3d().stats().drawCalls;
  state.counters["triangles"] = window.render3d().stats().triangles;
  window.Close();
}
// By quality level: 0 has no anti-aliasing, 3 four samples, 5 eight (where the GPU has them).
BENCHMARK(BM_ShowroomFrameInWindow)->Arg(0)->Arg(3)->Arg(5)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace racer

BENCHMARK_MAIN();
