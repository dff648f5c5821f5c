// The frames a second the window loop waits for: the cap, a menu's idle
// rate once the player stops, and nothing when uncapped; and when it lets
// the 3-D view's scale follow the frame's cost.
#include <gtest/gtest.h>

#include "backends/run.h"
#include "engine/engine.h"

namespace racer {
namespace {

TEST(FrameRateLimit, TheCapTheIdleRateAndUncapped) {
  Time calm;  // an idle menu: no input for longer than the wait
  calm.idleFrameRate = 30;
  calm.realtimeSinceInput = Time::kIdleAfterSeconds + 1;
  Time busy = calm;  // the same menu just touched
  busy.realtimeSinceInput = 0;
  Time drive;  // a scene that keeps the full rate
  drive.realtimeSinceInput = 100;
  WindowOptions plain, capped, uncapped;
  capped.fpsCap = 20;
  uncapped.uncapped = true;
  struct Case {
    const char* what;
    const WindowOptions& options;
    const Time& time;
    bool vsync, hidden;
    int limit;
  };
  const Case cases[] = {
      {"vsync paces a busy frame", plain, busy, true, false, 0},
      {"no vsync: the 60 cap", plain, busy, false, false, 60},
      {"hidden: swaps do not wait", plain, drive, true, true, 60},
      {"an idle menu waits even with vsync", plain, calm, true, false, 30},
      {"a drive never idles", plain, drive, true, false, 0},
      {"the player's lower cap wins", capped, calm, true, false, 20},
      {"the player's cap while busy", capped, busy, true, false, 20},
      {"uncapped measures the frame", uncapped, calm, false, true, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FrameRateLimit(c.options, c.time, c.vsync, c.hidden), c.limit) << c.what;
}

// Dynamic resolution is for the player's window whose swaps do not wait.
TEST(FrameRateLimit, DynamicResolutionOnlyWhereSwapsDoNotWait) {
  WindowOptions plain, uncapped, shot;
  uncapped.uncapped = true;
  shot.screenshotFile = "end.png";
  EXPECT_TRUE(WantsDynamicResolution(plain, false));
  EXPECT_FALSE(WantsDynamicResolution(plain, true)) << "vertical sync";
  EXPECT_FALSE(WantsDynamicResolution(uncapped, false)) << "a measuring run";
  EXPECT_FALSE(WantsDynamicResolution(shot, false)) << "a screenshot";
}

}  // namespace
}  // namespace racer
