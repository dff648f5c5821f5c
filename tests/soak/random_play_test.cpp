// The random-play soak: a seeded player taps whatever is on screen, answers
// the host's videos (yes and no), sends host operation messages, jumps to
// the menu, moves the wall clock both ways, and plays each screen on
// purpose (levels through the level list, the garage, the drive, the
// showroom); after every step it checks the invariants listed in
// docs/soak.md.
//
//   RACER_SOAK_MINUTES  simulated minutes (default 10; scripts/soak.sh --hour: 60)
//   RACER_SOAK_SEED     the seed (default 1); a failure prints it to replay
//   RACER_SOAK_TRACE    1: print every step
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

#include "driving/game.h"
#include "progress/brawn_manager.h"
#include "progress/zant_operate_function.h"
#include "soak/random_play.h"

namespace racer {
namespace {

uint64_t EnvNumber(const char* name, uint64_t fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

TEST_F(RandomPlay, InvariantsHoldAfterEveryStep) {
  seed_ = EnvNumber("RACER_SOAK_SEED", 1);
  const double minutes = static_cast<double>(EnvNumber("RACER_SOAK_MINUTES", 10));
  std::cout << "soak: seed " << seed_ << ", " << minutes << " simulated minutes (RACER_SOAK_SEED=" << seed_
            << " replays)\n";
  RecordProperty("seed", std::to_string(seed_));
  rng_.seed(seed_);
  BrawnManager& ledger = BrawnManager::Instance();
  const double end = engine().time().realtimeSinceStartup + minutes * 60;
  const bool trace = EnvNumber("RACER_SOAK_TRACE", 0) != 0;

  int steps = 0;
  while (engine().time().realtimeSinceStartup < end && !HasFatalFailure()) {
    ++steps;
    const int32_t coinsBefore = ledger.Coins(), brawnsBefore = ledger.Brawns();
    std::string what;
    const size_t kind = Pick(100);
    if (kind < 30) {
      what = PressAny(nullptr);
    } else if (kind < 35) {
      what = SlideAny(nullptr);
    } else if (kind < 45) {
      bool yes = Pick(2) == 0;
      what = yes ? "video watched" : "video failed";
      Deliver(yes ? "callMsg" : "callFail", yes ? "ok" : "closed");
    } else if (kind < 48) {
      // The host sends operations only to a scene that asked for them (the
      // menu, the showroom); elsewhere the message is a logged error by design.
      if (engine().FindObjectOfType<ZantOperateFunction>()) {
        const char* ops[] = {"0", "1", "2", "3", "x"};
        what = "operation";
        Deliver("callAcceptOperate", ops[Pick(5)]);
      }
    } else if (kind < 50) {
      what = "scene MainMenu";
      engine().LoadScene("MainMenu");
    } else if (kind < 56) {
      double jump = static_cast<double>(static_cast<int64_t>(rng_() % 14400) - 3600);  // an hour back to three ahead
      what = "clock " + std::to_string(jump);
      clock().AddWall(jump);
      RunFrames(1);
      // Time passing earns brawns by the clock, never coins; going back takes nothing.
      EXPECT_EQ(ledger.Coins(), coinsBefore) << "seed " << seed_ << " step " << steps << ": " << what;
      EXPECT_GE(ledger.Brawns(), brawnsBefore) << "seed " << seed_ << " step " << steps << ": " << what;
    } else {
      what = ScreenStep();
    }
    RunFrames(1 + static_cast<int>(Pick(90)));
    if (pedalHeld_) {
      engine().input().PointerUp(pedalAt_);
      pedalHeld_ = false;
      RunFrames(1);
    }
    if (trace) {
      std::cout << "soak: step " << steps << " in " << engine().sceneName() << ": " << what;
      if (GameObject* car = game() ? game()->ChosenCarRoot() : nullptr) {
        const Vec3 p = car->transform()->position();
        std::cout << " [car at " << p.x << ", " << p.y << ", " << p.z << "]";
      }
      std::cout << "\n";
    }
    CheckAfterStep("seed " + std::to_string(seed_) + " step " + std::to_string(steps) + " in " +
                   engine().sceneName() + " (" + what + ")");
  }
  std::cout << "soak: " << steps << " steps, " << levelStarts_ << " level starts, " << drives_ << " drives;";
  for (const auto& [scene, n] : entries_) std::cout << " " << scene << " " << n;
  std::cout << "\n";
  CheckMemoryIsFlat();
}

}  // namespace
}  // namespace racer
