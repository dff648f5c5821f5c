// The showroom's paint page while the player drags a colour slider: each
// frame the slider moves, its handler paints the car's body material, and
// the frame runs (engine steps with the orbit camera, the 3-D draw lists,
// the interface relaid and batched). Headless, so only our own work is
// timed; the target is 1 ms a frame in release.
#include <benchmark/benchmark.h>

#include "backends/ui_renderer.h"
#include "content/build.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render.h"
#include "garage/init_car.h"
#include "garage/showroom/main.h"

namespace racer {
namespace {

// The game started, the showroom entered and its paint page open.
std::unique_ptr<Engine> PaintPageOpen(Main*& main) {
  Log::SetStderr(false);
  EngineConfig cfg;
  cfg.clock = std::make_shared<ManualClock>();
  auto engine = std::make_unique<Engine>(cfg);
  SetUpGame(*engine);
  for (int i = 0; i < 180; ++i) engine->Frame(1.0 / 60);
  engine->LoadScene("Showroom");
  for (int i = 0; i < 30; ++i) engine->Frame(1.0 / 60);
  main = engine->FindObjectOfType<Main>();
  if (main && main->PaintSelectionBtn) main->PaintSelectionBtn->Press();
  for (int i = 0; i < 30; ++i) engine->Frame(1.0 / 60);
  return engine;
}

// A drag's next position: to and fro over the slider's range.
float DragValue(int64_t step) {
  const int64_t k = step % 200;
  return static_cast<float>(k < 100 ? k : 200 - k) / 100.0f;
}

// The handler alone: the slider's value, the channel into the colour, the
// colour onto the material, the paint sound.
void BM_ShowroomSliderChange(benchmark::State& state) {
  Main* main = nullptr;
  auto engine = PaintPageOpen(main);
  if (!main || !main->PaintSelectionBodySliderG || !main->DisplayedCar()) {
    state.SkipWithError("no paint page on screen");
    return;
  }
  int64_t step = 0;
  for (auto _ : state) main->PaintSelectionBodySliderG->SetValue(DragValue(++step));
  benchmark::DoNotOptimize(main->DisplayedCar()->BodyMaterial->color());
}
BENCHMARK(BM_ShowroomSliderChange)->Unit(benchmark::kMicrosecond);

// One frame of the drag: the change, the engine's frame, the 3-D lists and
// the interface's batches.
void BM_ShowroomSliderDragFrame(benchmark::State& state) {
  Main* main = nullptr;
  auto engine = PaintPageOpen(main);
  if (!main || !main->PaintSelectionBodySliderG || !main->DisplayedCar()) {
    state.SkipWithError("no paint page on screen");
    return;
  }
  UiRenderer renderer;
  UiBatch batch;
  renderer.Build(*engine, batch);  // the first build rasterises the glyphs
  int64_t step = 0;
  for (auto _ : state) {
    main->PaintSelectionBodySliderG->SetValue(DragValue(++step));
    engine->Frame(1.0 / 60);
    Graphics::RenderFrame(*engine);
    renderer.Build(*engine, batch);
    benchmark::DoNotOptimize(batch.vertices().data());
  }
  state.counters["items3d"] = static_cast<double>(Graphics::stats().lastItems);
  state.counters["uiDrawCalls"] = static_cast<double>(renderer.stats().drawCalls);
}
BENCHMARK(BM_ShowroomSliderDragFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace racer

BENCHMARK_MAIN();
