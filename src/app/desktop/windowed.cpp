#include "app/windowed.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <iostream>
#include <mutex>
#include <thread>

#include "app/automation.h"
#include "host/desktop_host.h"
#include "host/overlay_screens.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/web_pages.h"
#include "engine/audio.h"
#include "backends/run.h"
#include "backends/sdl_audio.h"
#include "backends/text_layout.h"
#include "backends/window.h"

namespace racer {

void InstallHost(Engine& engine, const Options& opt, HostChoice choice,
                 std::function<void(const std::string&)> emit) {
  std::unique_ptr<Host> host;
  if (choice == HostChoice::Client && emit) host = std::make_unique<ClientHost>(emit);
  else if (choice == HostChoice::Desktop) host = MakeDesktopHost(engine, opt.hostSettings);
  else host = std::make_unique<NullHost>();
  if (emit && choice != HostChoice::Client) host = std::make_unique<ReportingHost>(std::move(host), emit);
  engine.SetHost(std::move(host));
}

int RunHeadless(Engine& engine, const Options& opt) {
  auto last = std::chrono::steady_clock::now();
  double limit = opt.screenshot.empty() ? -1 : opt.after;
  while (!engine.quitRequested()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
    auto now = std::chrono::steady_clock::now();
    engine.Frame(std::chrono::duration<double>(now - last).count());
    last = now;
    if (limit >= 0 && engine.time().realtimeSinceStartup >= limit) break;
  }
  engine.prefs().Save();
  return 0;
}

int RunDesktop(Engine& engine, const Options& opt) {
  WindowOptions w;
  w.width = opt.width;
  w.height = opt.height;
  w.fullscreen = opt.fullscreen;
  w.screenshotFile = opt.screenshot;
  w.screenshotAfter = opt.after;
  w.uncapped = opt.uncapped;
  w.fpsCap = opt.fpsCap;
  // No audio device is not an error: the game runs silent (and says so).
  if (auto speakers = OpenSdlAudio()) engine.audio().SetBackend(std::move(speakers));
  // Links to web pages open in the system's browser.
  engine.Facility<WebPages>().SetOpener(OpenInSystemBrowser);
  // The desktop host's screens are drawn above the game; its vibration
  // shakes the window once there is one.
  auto window = std::make_shared<Window*>(nullptr);
  if (auto* desktop = dynamic_cast<DesktopHost*>(&engine.host())) {
    OverlayOptions o;
    o.chinese = desktop->chinese();
    o.shake = [window](Vec2 offset) {
      if (*window) (*window)->SetShake(offset);
    };
    o.measure = [](const std::string& text, float size, float width) { return MeasureText(text, size, width); };
    desktop->SetScreens(std::make_unique<OverlayScreens>(engine, std::move(o)));
  }
  w.afterRender = [window](Window& shown) { *window = &shown; };
  int status = RunWindowed(engine, w);
  *window = nullptr;
  return status;
}

// Commands come from standard input on a reader thread; the window keeps
// drawing the last frame while the driver thinks.
int RunAutomationWindowed(Engine& engine, const Options& opt, ManualClock& clock) {
  Window window;
  if (!window.Open(opt.width, opt.height, "Racer")) return 1;
  std::mutex m;
  std::condition_variable arrived;
  std::deque<std::string> lines;
  bool eof = false;
  std::thread reader([&] {
    std::string line;
    while (std::getline(std::cin, line)) {
      std::lock_guard<std::mutex> lock(m);
      lines.push_back(line);
      arrived.notify_one();
    }
    std::lock_guard<std::mutex> lock(m);
    eof = true;
    arrived.notify_one();
  });
  reader.detach();  // blocked in a read at exit; the process ends it

  AutomationSession session(engine, clock, opt.dt, WriteLine);
  bool open = true;
  session.runFrame = [&] {
    open = window.PumpEvents(engine) && open;
    engine.Frame(opt.dt);
    window.Render(engine);
    window.Present();
  };
  session.screenshot = [&](const std::string& file, std::string& error) { return window.Screenshot(file, error); };
  session.view = [&] {
    const Render3d::Stats& s = window.render3d().stats();
    return AutomationSession::ViewSize{s.viewWidth, s.viewHeight, s.samples};
  };
  while (open) {
    std::string line;
    bool have = false, done = false;
    {
      std::unique_lock<std::mutex> lock(m);
      // Between commands the game does not advance and nothing changes:
      // wake for the next command, or now and then for the window's events.
      arrived.wait_for(lock, std::chrono::milliseconds(50), [&] { return !lines.empty() || eof; });
      if (!lines.empty()) {
        line = std::move(lines.front());
        lines.pop_front();
        have = true;
      } else {
        done = eof;
      }
    }
    if (have) {
      if (!session.Handle(line)) break;
      continue;
    }
    if (done) break;
    open = window.PumpEvents(engine);
    // Drawn again only when the window was uncovered or resized.
    if (window.TakeExposed()) {
      window.Render(engine);
      window.Present();
    }
  }
  engine.prefs().Save();
  return 0;
}

}  // namespace racer
