// racer: the desktop game, the headless runner and the automation interface.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>

#include "app/automation.h"
#include "app/options.h"
#include "app/windowed.h"
#include "content/build.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"

using namespace racer;

int main(int argc, char** argv) {
  Options opt;
  std::string error;
  if (!ParseOptions(argc, argv, opt, error)) {
    std::fprintf(stderr, "racer: %s\n%s", error.c_str(), UsageText());
    return 2;
  }
  if (opt.help) {
    std::fputs(UsageText(), stdout);
    return 0;
  }

  // The allocator's default raises its mmap threshold each time a large
  // block is freed, after which pictures, GPU buffers and shader compilers'
  // scratch of a few hundred kilobytes all come from the heap, where the
  // holes they leave keep the pages. Large blocks stay mapped on their own
  // (given back when freed), and the top of the heap is only trimmed past
  // a few megabytes so that a frame's small blocks do not move it to and fro.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);

  // Mesa's software rasteriser starts a thread per core; a game capped at
  // sixty frames a second needs few, and an idle menu should not keep a
  // many-core machine busy. The player's (or a benchmark's) own setting wins.
  if (!opt.headless) setenv("LP_NUM_THREADS", "4", 0);

  EngineConfig cfg;
  cfg.headless = opt.headless;
  cfg.debugButtons = opt.debugButtons;
  cfg.dataDir = opt.dataDir.empty() ? DefaultDataDir() : opt.dataDir;
  std::error_code ec;
  std::filesystem::create_directories(cfg.dataDir, ec);
  cfg.language = opt.lang.empty() ? SystemLanguageFromEnvironment() : opt.lang;
  cfg.seed = opt.seedGiven ? opt.seed
                           : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());

  std::shared_ptr<ManualClock> manual;
  if (opt.automation) {
    DateTime start = SystemClock().LocalNow();
    if (!opt.clock.empty() && (!DateTime::ParseIso(opt.clock, start) || !ClockInRange(start))) {
      std::fprintf(stderr, "racer: --clock takes a local time like 2026-12-23T10:00:00 (years 0001 to 9999)\n");
      return 2;
    }
    manual = std::make_shared<ManualClock>(start);
    cfg.clock = manual;
  }

  Engine engine(cfg);
  HostChoice host = opt.host.empty() ? (opt.automation ? HostChoice::Client : HostChoice::Desktop)
                                     : (opt.host == "client" ? HostChoice::Client : HostChoice::Desktop);
  if (opt.automation) {
    InstallHost(engine, opt, host, WriteLine);
    SetUpGame(engine);
    if (opt.headless) return RunAutomation(engine, *manual, opt.dt);
    return RunAutomationWindowed(engine, opt, *manual);
  }
  InstallHost(engine, opt, host, nullptr);
  SetUpGame(engine);
  if (opt.headless) return RunHeadless(engine, opt);
  return RunDesktop(engine, opt);
}
