// The car mirrors in the drive.
//
//   BM_ReflectionPass  one mirror's reflection pass, headless: the reflected
//                      matrices, the cull of the whole drive world by the
//                      reflection camera and its sorted draw list (a probe
//                      camera that sees only that mirror triggers it).
//   BM_NoReflection    the same probe camera with the mirror switched off:
//                      what the probe itself costs, to subtract.
//   BM_DriveInWindow   the whole frame of the drive at 1280x720 in a real GL
//                      window (SDL's offscreen driver), mirrors on or off, by
//                      quality level. Real time is the figure (under Mesa's
//                      software rasteriser the GPU's work is CPU threads).
//                      Args: quality level, mirrors (0 off, 1 on).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "backends/window.h"
#include "content/build.h"
#include "driving/car_controller.h"
#include "driving/game.h"
#include "driving/level_panel.h"
#include "effects/car_mirror.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render.h"
#include "progress/brawn_manager.h"
#include "shell/ui_manager.h"

namespace racer {
namespace {

constexpr double kDt = 1.0 / 60;
constexpr int kProbeLayer = 30;

std::unique_ptr<Engine> Drive(bool headless, CarController** car) {
  Log::SetStderr(false);
  EngineConfig cfg;
  cfg.clock = std::make_shared<ManualClock>();
  cfg.headless = headless;
  auto engine = std::make_unique<Engine>(cfg);
  SetUpGame(*engine);
  for (int i = 0; i < 180; ++i) engine->Frame(kDt);
  BrawnManager::Instance().SetBrawns(10);
  UIManager::Instance().ShowPanel<LevelPanel>()->GetClickLevelID(1);
  for (int i = 0; i < 2000; ++i) {
    engine->Frame(kDt);
    Game* game = engine->sceneName() == "Game" ? engine->FindObjectOfType<Game>() : nullptr;
    if (game && game->ChosenController()) {
      *car = game->ChosenController();
      break;
    }
  }
  if (*car) {
    (*car)->StartEngine();
    engine->input().SetAxis("Vertical", 0.5f);
    for (int i = 0; i < 90; ++i) engine->Frame(kDt);
    engine->input().SetAxis("Vertical", 0);
  }
  return engine;
}

std::vector<CarMirror*> MirrorsOf(CarController* car) {
  std::vector<CarMirror*> out;
  std::function<void(Transform*)> walk = [&](Transform* t) {
    if (auto* m = t->gameObject()->GetComponent<CarMirror>()) out.push_back(m);
    for (Transform* c : t->children()) walk(c);
  };
  walk(car->transform());
  return out;
}

// A camera beside the follow camera that sees only the left mirror.
Camera* Probe(Engine& engine, CarMirror* mirror) {
  mirror->gameObject()->layer = kProbeLayer;
  Camera* view = Camera::main();
  GameObject* g = engine.CreateObject("Probe");
  g->transform()->SetPosition(view->transform()->position());
  g->transform()->SetRotation(view->transform()->rotation());
  auto* cam = g->AddComponent<Camera>();
  cam->cullingMask = 1 << kProbeLayer;
  cam->farClipPlane = view->farClipPlane;
  cam->nearClipPlane = view->nearClipPlane;
  cam->fieldOfView = view->fieldOfView;
  cam->SetEnabled(false);
  return cam;
}

void ProbeBench(benchmark::State& state, bool mirrorOn) {
  CarController* car = nullptr;
  auto engine = Drive(true, &car);
  std::vector<CarMirror*> mirrors = car ? MirrorsOf(car) : std::vector<CarMirror*>{};
  if (mirrors.empty()) {
    state.SkipWithError("no car with mirrors");
    return;
  }
  for (CarMirror* m : mirrors) m->SetEnabled(false);
  CarMirror* left = mirrors[0];
  left->SetEnabled(mirrorOn);
  Camera* probe = Probe(*engine, left);
  const uint64_t before = Graphics::stats().cameraRenders;
  for (auto _ : state) probe->Render();
  state.counters["renders/iter"] =
      static_cast<double>(Graphics::stats().cameraRenders - before) / static_cast<double>(state.iterations());
  probe->Render();
  if (mirrorOn && left->reflectionTexture()) {
    // What the reflection camera drew last: its pass, rebuilt.
    if (Camera* rc = left->ReflectionCameraFor(probe))
      state.counters["reflected items"] = static_cast<double>(Graphics::BuildPass(*rc).items.size());
  }
}

void BM_ReflectionPass(benchmark::State& state) { ProbeBench(state, true); }
void BM_NoReflection(benchmark::State& state) { ProbeBench(state, false); }
BENCHMARK(BM_ReflectionPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NoReflection)->Unit(benchmark::kMicrosecond);

void BM_DriveInWindow(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Window window;
  std::string error;
  // The window first: the engine's screen follows it.
  if (!window.Open(1280, 720, "bench", error)) {
    state.SkipWithError(("no GL window: " + error).c_str());
    return;
  }
  CarController* car = nullptr;
  auto engine = Drive(false, &car);
  if (!car) {
    state.SkipWithError("no drive");
    return;
  }
  QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
  const bool on = state.range(1) != 0;
  for (CarMirror* m : MirrorsOf(car)) m->SetEnabled(on);
  for (int i = 0; i < 5; ++i) {
    engine->Frame(kDt);
    window.Render(*engine);
    window.Present();
  }
  for (auto _ : state) {
    engine->Frame(kDt);
    window.Render(*engine);
    window.Present();
  }
  state.counters["cameras"] = window.render3d().stats().cameras;
  state.counters["drawCalls"] = window.render3d().stats().drawCalls;
  window.Close();
}
BENCHMARK(BM_DriveInWindow)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({3, 0})
    ->Args({3, 1})
    ->Args({5, 0})
    ->Args({5, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);

}  // namespace
}  // namespace racer

BENCHMARK_MAIN();
