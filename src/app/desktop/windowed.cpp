#include "app/windowed.h"

#include <chrono>
#include <thread>

#include "app/automation.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace racer {

void InstallHost(Engine& engine, const Options& opt, HostChoice choice,
                 std::function<void(const std::string&)> emit) {
  (void)opt;
  std::unique_ptr<Host> host;
  if (choice == HostChoice::Client && emit) host = std::make_unique<ClientHost>(emit);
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

int RunWindowed(Engine& engine, const Options& opt) {
  Log::Error("this build has no window backend yet; running headless");
  return RunHeadless(engine, opt);
}

int RunAutomationWindowed(Engine& engine, const Options& opt, ManualClock& clock) {
  (void)opt;
  return RunAutomation(engine, clock, opt.dt);
}

}  // namespace racer
