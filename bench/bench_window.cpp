// Whole frames of the game in a real window at 1280x720 (and the menu at
// 1920x1080): events, the engine frame, the 3-D pass, the interface, and the
// wait until the GPU has finished the picture (glFinish) and it is shown.
// Real time is the frame as the player gets it; under Mesa's software
// rasteriser that is the driver's threads as much as ours, so set
// LP_NUM_THREADS and taskset for the machine being stood in for. The CPU
// column is the whole process's (the driver's threads included): the work
// a frame takes, steadier than real time on a shared machine. Skipped
// without a GL window.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>

#include "backends/window.h"
#include "content/build.h"
#include "driving/game.h"
#include "driving/level_panel.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render.h"
#include "garage/garage_panel.h"
#include "progress/brawn_manager.h"
#include "progress/main_panel.h"
#include "shell/ui_manager.h"

namespace racer {
namespace {

constexpr double kDt = 1.0 / 60;
enum Screen { kMenu, kGarage, kShowroom, kDrive };

struct Session {
  std::unique_ptr<Engine> engine;
  Window window;
  void Frame() {
    window.PumpEvents(*engine);
    engine->Frame(kDt);
    window.Render(*engine);
    window.Present();
    DynamicResolution::AddFrame(window.lastWorkMs());  // nothing while it is off
  }
};

// The game started in a window and brought to the screen asked for.
bool Open(Session& s, Screen screen, int width, int height, std::string& error) {
  Log::SetStderr(false);
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  EngineConfig cfg;
  cfg.clock = std::make_shared<ManualClock>();
  cfg.headless = false;
  s.engine = std::make_unique<Engine>(cfg);
  // Not capped by the display: the frame is timed, not paced.
  if (!s.window.Open(width, height, "bench", error, false)) return false;
  SetUpGame(*s.engine);
  for (int i = 0; i < 180; ++i) s.Frame();
  switch (screen) {
    case kMenu: break;
    case kGarage:
      // As the menu's GARAGE button does: the menu goes, the garage comes.
      UIManager::Instance().HidePanel<MainPanel>();
      UIManager::Instance().ShowPanel<GaragePanel>();
      break;
    case kShowroom:
      // As the menu's Showroom button does: the menu's panel goes first.
      UIManager::Instance().HidePanel<MainPanel>();
      s.engine->LoadScene("Showroom");
      break;
    case kDrive:
      BrawnManager::Instance().SetBrawns(10);
      UIManager::Instance().ShowPanel<LevelPanel>()->GetClickLevelID(1);
      for (int i = 0; i < 2000 && !(s.engine->sceneName() == "Game" && s.engine->FindObjectOfType<Game>()); ++i) s.Frame();
      // The drive as it is played: the start notice read and closed.
      for (int i = 0; i < 30; ++i) s.Frame();
      UIManager::Instance().HidePanel("MsgPanel");
      break;
  }
  for (int i = 0; i < 120; ++i) s.Frame();
  const bool there = screen == kShowroom ? s.engine->sceneName() == "Showroom"
                     : screen == kDrive  ? s.engine->sceneName() == "Game"
                                         : s.engine->sceneName() == "MainMenu";
  if (!there) error = "the screen was not reached (scene " + s.engine->sceneName() + ")";
  return there;
}

void WindowFrame(benchmark::State& state, Screen screen, int width, int height, bool dynamic = false) {
  const int level = static_cast<int>(state.range(0));
  Session s;
  std::string error;
  if (!Open(s, screen, width, height, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // The level takes effect at the next frame; what the scene chose at its
  // start (the drive's own level) is overridden here on purpose.
  QualitySettings::SetQualityLevel(level);
  // As the player's window loop has it: a 60 fps budget.
  DynamicResolution::SetBudgetMs(1000.0 / 60);
  DynamicResolution::SetEnabled(dynamic);
  for (int i = 0; i < (dynamic ? 300 : 10); ++i) s.Frame();
  // Frames that missed a 60 fps display's refresh (their work took longer).
  int64_t late = 0;
  for (auto _ : state) {
    s.Frame();
    if (s.window.lastWorkMs() > 1000.0 / 60) ++late;
  }
  state.counters["late%"] = 100.0 * static_cast<double>(late) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
  const Render3d::Stats& r = s.window.render3d().stats();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["drawCalls"] = s.window.drawCalls() + r.drawCalls;
  state.counters["triangles"] = r.triangles;
  state.counters["view"] = r.viewWidth;
  // The last whole second of frames: the game's side of a frame (with the
  // driver's work it waits for on the way) and the wait for the picture.
  const FrameStatsSnapshot last = FrameStats::Last();
  state.counters["cpuMs"] = last.frameMs;
  state.counters["swapMs"] = last.gpuWaitMs;
  state.counters["rssMiB"] = static_cast<double>(FrameStats::ResidentBytes()) / (1024 * 1024);
  DynamicResolution::SetEnabled(false);
  s.window.Close();
}

void BM_WindowMenu(benchmark::State& state) { WindowFrame(state, kMenu, 1280, 720); }
void BM_WindowMenu1080(benchmark::State& state) { WindowFrame(state, kMenu, 1920, 1080); }
void BM_WindowGarage(benchmark::State& state) { WindowFrame(state, kGarage, 1280, 720); }
void BM_WindowShowroom(benchmark::State& state) { WindowFrame(state, kShowroom, 1280, 720); }
void BM_WindowDrive(benchmark::State& state) { WindowFrame(state, kDrive, 1280, 720); }
// The drive as a player's window has it: dynamic resolution on (the view
// counter is the width it settled at).
void BM_WindowDriveDynamic(benchmark::State& state) { WindowFrame(state, kDrive, 1280, 720, true); }
// By quality level: 0, the default 3, and 5.
BENCHMARK(BM_WindowMenu)->Arg(0)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_WindowMenu1080)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_WindowGarage)->Arg(0)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_WindowShowroom)->Arg(0)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_WindowDrive)->Arg(0)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_WindowDriveDynamic)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace
}  // namespace racer

BENCHMARK_MAIN();
