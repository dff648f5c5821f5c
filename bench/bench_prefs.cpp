// Cost of making one preference durable: a write plus Save on a file-backed
// store, as the game does after every purchase or reward.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/prefs.h"

namespace fs = std::filesystem;

namespace {

fs::path ScratchDir(const char* name) {
  fs::path dir = fs::temp_directory_path() / (std::string("racer-bench-") + name + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void BM_PrefsWriteAndSave(benchmark::State& state) {
  const fs::path dir = ScratchDir("prefs");
  {
    racer::Prefs prefs((dir / "prefs.sqlite").string());
    // A store of realistic size: the game keeps a few hundred keys.
    for (int i = 0; i < 300; ++i) prefs.SetInt("key" + std::to_string(i), i);
    prefs.Save();
    int32_t coins = 0;
    for (auto _ : state) {
      prefs.SetInt("Coins", ++coins);
      if (!prefs.Save()) state.SkipWithError("Save failed");
    }
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_PrefsWriteAndSave)->Unit(benchmark::kMicrosecond);

// A whole screen's worth of changes in one Save.
void BM_PrefsTwentyWritesAndSave(benchmark::State& state) {
  const fs::path dir = ScratchDir("prefs20");
  {
    racer::Prefs prefs((dir / "prefs.sqlite").string());
    int32_t n = 0;
    for (auto _ : state) {
      ++n;
      for (int i = 0; i < 20; ++i) prefs.SetInt("slot" + std::to_string(i), n + i);
      if (!prefs.Save()) state.SkipWithError("Save failed");
    }
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_PrefsTwentyWritesAndSave)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
