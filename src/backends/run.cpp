#include "backends/run.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/render/dynamic_resolution.h"
#include "engine/render/frame_stats.h"
#include "backends/window.h"

namespace racer {

int FrameRateLimit(const WindowOptions& options, const Time& time, bool vsync, bool hidden) {
  if (options.uncapped) return 0;
  const int cap = options.fpsCap > 0 ? options.fpsCap : 60;
  const bool idle = time.idleFrameRate > 0 && time.realtimeSinceInput >= Time::kIdleAfterSeconds;
  // The idle rate can only lower the cap: with a cap of 30 and an idle rate of 60 the result stays
  // 30.
  if (idle) return std::min(cap, time.idleFrameRate);
  return !vsync || hidden || options.fpsCap > 0 ? cap : 0;
}

bool WantsDynamicResolution(const WindowOptions& options, bool vsync) {
  // A measuring run and a screenshot show the level's own scale. With
  // vertical sync, Mesa's DRI3 for one waits for a free buffer inside the
  // next frame's first draw, so a fast GPU would be taken for a slow one;
  // the software rasterisers it is for swap without waiting.
  return !options.uncapped && options.screenshotFile.empty() && !vsync;
}

int RunWindowed(Engine& engine, const WindowOptions& options) {
  Window window;
  if (!window.Open(options.width, options.height, options.title, !options.uncapped)) return 1;
  if (options.fullscreen) window.SetFullscreen(true);

  const bool wantShot = !options.screenshotFile.empty();
  // The 3-D view gives up sharpness before the frame rate does.
  DynamicResolution::SetBudgetMs(1000.0 / (options.fpsCap > 0 ? options.fpsCap : 60));
  DynamicResolution::SetEnabled(WantsDynamicResolution(options, window.vsync()));
  const Uint64 freq = SDL_GetPerformanceFrequency();
  const Uint64 start = SDL_GetPerformanceCounter();
  auto seconds = [&](Uint64 from) { return static_cast<double>(SDL_GetPerformanceCounter() - from) / freq; };
  int status = 0;
  int scene = -1;  // the scene dynamic resolution last started afresh for
  uint64_t frames = 0;
  double drawCallSum = 0;

  while (true) {
    const Uint64 frameStart = SDL_GetPerformanceCounter();
    if (!window.PumpEvents(engine)) break;
    engine.Frame();
    if (engine.quitRequested()) break;
    // Hidden or minimised: the game goes on, but nothing is drawn that no
    // one can see.
    const bool hidden = window.minimized();
    if (!hidden || wantShot) {
      window.Render(engine);
      ++frames;
      drawCallSum += window.drawCalls();
      if (options.afterRender) Guarded("window frame hook", [&] { options.afterRender(window); });
    }
    if (wantShot && seconds(start) >= options.screenshotAfter) {
      std::string error;
      if (window.Screenshot(options.screenshotFile, error)) {
        Log::Info("screenshot: " + options.screenshotFile + " (" + std::to_string(window.drawableWidth()) + "x" +
                  std::to_string(window.drawableHeight()) + ", " + std::to_string(window.drawCalls()) +
                  " draw calls)");
      } else {
        Log::Error("screenshot: " + error);
        status = 2;
      }
      break;
    }
    if (!hidden || wantShot) {
      window.Present();
      if (engine.sceneHandle() != scene) {
        scene = engine.sceneHandle();
        DynamicResolution::Restart();
      }
      DynamicResolution::AddFrame(window.lastWorkMs());
    }
    if (const int limit = FrameRateLimit(options, engine.time(), window.vsync(), hidden); limit > 0) {
      const double spent = seconds(frameStart);
      if (spent < 1.0 / limit) SDL_Delay(static_cast<Uint32>((1.0 / limit - spent) * 1000));
    }
  }
  DynamicResolution::SetEnabled(false);
  const FrameStatsSnapshot last = FrameStats::Last();
  std::string figures = window.StatsLines(last);
  for (char& c : figures)
    if (c == '\n') c = ';';
  Log::Info("window: last second: " + figures);
  if (frames > 0)
    Log::Info("window: " + std::to_string(frames) + " frames, " +
              std::to_string(static_cast<int>(std::lround(drawCallSum / frames))) + " draw calls a frame on average");
  if (!engine.prefs().Save()) Log::Error("window: the preferences could not be saved on quit");
  return status;
}

}  // namespace racer
