// The driving scene with the car driving: one whole frame (input, the car's
// physics steps, game logic, animation, the 3-D draw lists and the
// interface's batches), headless so that only our own work is timed; and
// the level start, from the tap on a level to the first drivable frame.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "backends/ui_renderer.h"
#include "content/build.h"
#include "driving/car_controller.h"
#include "driving/car_recovery.h"
#include "driving/game.h"
#include "driving/level_panel.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render.h"
#include "progress/brawn_manager.h"
#include "shell/ui_manager.h"

namespace racer {
namespace {

constexpr double kDt = 1.0 / 60;

std::unique_ptr<Engine> Menu() {
  Log::SetStderr(false);
  EngineConfig cfg;
  cfg.clock = std::make_shared<ManualClock>();
  auto engine = std::make_unique<Engine>(cfg);
  SetUpGame(*engine);
  for (int i = 0; i < 180; ++i) engine->Frame(kDt);
  return engine;
}

// Frames from a level's tap to the first frame in which the car answers
// (the drive's scene is on and its car controller exists).
int StartLevel(Engine& engine, int level) {
  BrawnManager::Instance().SetBrawns(10);
  UIManager::Instance().ShowPanel<LevelPanel>()->GetClickLevelID(level);
  int frames = 0;
  while (frames < 2000) {
    engine.Frame(kDt);
    ++frames;
    Game* game = engine.sceneName() == "Game" ? engine.FindObjectOfType<Game>() : nullptr;
    if (game && game->ChosenController()) break;
  }
  return frames;
}

void BM_DriveFrame(benchmark::State& state) {
  auto engine = Menu();
  StartLevel(*engine, 1);
  Game* game = engine->FindObjectOfType<Game>();
  CarController* car = game ? game->ChosenController() : nullptr;
  if (!car) {
    state.SkipWithError("no drive");
    return;
  }
  car->StartEngine();
  engine->input().SetAxis("Vertical", 0.6f);
  engine->input().SetAxis("Horizontal", 0.05f);  // up the road, drifting right
  for (int i = 0; i < 120; ++i) engine->Frame(kDt);
  UiRenderer renderer;
  UiBatch batch;
  renderer.Build(*engine, batch);
  auto* recovery = car->GetComponent<CarRecovery>();
  int frame = 0;
  float fastest = 0;
  for (auto _ : state) {
    // Every 20 s back to the start, so that the car keeps driving on the
    // roads instead of off the edge of the world.
    if (++frame % 1200 == 0 && recovery) {
      state.PauseTiming();
      recovery->BackToSpawn();
      state.ResumeTiming();
    }
    engine->Frame(kDt);
    Graphics::RenderFrame(*engine);
    renderer.Build(*engine, batch);
    benchmark::DoNotOptimize(batch.vertices().data());
    fastest = std::max(fastest, car->speedKmh());
  }
  state.counters["topKmh"] = fastest;
  state.counters["items3d"] = static_cast<double>(Graphics::stats().lastItems);
  state.counters["uiDrawCalls"] = static_cast<double>(renderer.stats().drawCalls);
}
BENCHMARK(BM_DriveFrame)->Unit(benchmark::kMicrosecond);

// The level start headless: the loading scene's bar (real time, in frames
// of 1/60 s) and building the drive. `frames` is the player's wait in
// frames; the time is our work for them.
void BM_LevelStart(benchmark::State& state) {
  auto engine = Menu();
  int frames = 0;
  for (auto _ : state) {
    frames = StartLevel(*engine, 1);
    state.PauseTiming();
    engine->LoadScene("MainMenu");
    for (int i = 0; i < 30; ++i) engine->Frame(kDt);
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
  state.counters["waitSeconds"] = frames * kDt;
}
BENCHMARK(BM_LevelStart)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace racer

BENCHMARK_MAIN();
