// The garage screen of the main menu with the game's six cars: stepping to
// the next car (deactivate, activate, dress from the store, the panel's
// refresh), and one whole frame of the screen (engine steps, the 3-D draw
// lists and the interface's batches), headless so that only our own work is
// timed.
#include <benchmark/benchmark.h>

#include "backends/ui_renderer.h"
#include "content/build.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render.h"
#include "garage/garage_panel.h"
#include "garage/menu_scene.h"
#include "shell/ui_manager.h"

namespace racer {
namespace {

// The game started into the main menu with the garage open.
std::unique_ptr<Engine> GarageOpen() {
  Log::SetStderr(false);
  EngineConfig cfg;
  cfg.clock = std::make_shared<ManualClock>();
  auto engine = std::make_unique<Engine>(cfg);
  SetUpGame(*engine);
  for (int i = 0; i < 180; ++i) engine->Frame(1.0 / 60);
  UIManager::Instance().ShowPanel<GaragePanel>();
  for (int i = 0; i < 60; ++i) engine->Frame(1.0 / 60);
  return engine;
}

void BM_GarageNextCar(benchmark::State& state) {
  auto engine = GarageOpen();
  auto* menu = engine->FindObjectOfType<MenuScene>();
  if (!menu || menu->Cars.size() < 2 || !UIManager::Instance().GetPanel<GaragePanel>()) {
    state.SkipWithError("no garage on screen");
    return;
  }
  for (auto _ : state) menu->NextCar();
  state.counters["cars"] = static_cast<double>(menu->Cars.size());
}
BENCHMARK(BM_GarageNextCar)->Unit(benchmark::kMicrosecond);

// The step and the frame that lays the page out and draws the new car.
void BM_GarageNextCarWithFrame(benchmark::State& state) {
  auto engine = GarageOpen();
  auto* menu = engine->FindObjectOfType<MenuScene>();
  if (!menu) {
    state.SkipWithError("no garage on screen");
    return;
  }
  for (auto _ : state) {
    menu->NextCar();
    engine->Frame(1.0 / 60);
    Graphics::RenderFrame(*engine);
  }
}
BENCHMARK(BM_GarageNextCarWithFrame)->Unit(benchmark::kMicrosecond);

void BM_GarageFrame(benchmark::State& state) {
  auto engine = GarageOpen();
  UiRenderer renderer;
  UiBatch batch;
  renderer.Build(*engine, batch);  // the first build rasterises the glyphs
  for (auto _ : state) {
    engine->Frame(1.0 / 60);
    Graphics::RenderFrame(*engine);
    renderer.Build(*engine, batch);
    benchmark::DoNotOptimize(batch.vertices().data());
  }
  state.counters["items3d"] = static_cast<double>(Graphics::stats().lastItems);
  state.counters["uiDrawCalls"] = static_cast<double>(renderer.stats().drawCalls);
}
BENCHMARK(BM_GarageFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace racer

BENCHMARK_MAIN();
