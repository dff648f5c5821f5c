// How long the player has given no input, and the idle frame rate a scene
// asks for (the window loop's use of both: tests/backends/frame_rate_limit_test.cpp).
#include <gtest/gtest.h>

#include <functional>

#include "content/scenes.h"
#include "engine/engine.h"
#include "support/world.h"

namespace racer {
namespace {

using IdlePacingTest = World;

TEST_F(IdlePacingTest, EveryKindOfInputRestartsTheIdleTime) {
  Input& in = engine().input();
  struct Case {
    const char* what;
    std::function<void()> give;  // input that lasts one frame or is held
    std::function<void()> take;  // lets it go again
  };
  const Case cases[] = {
      {"a key held", [&] { in.KeyDown("A"); }, [&] { in.KeyUp("A"); }},
      {"a controller's button", [&] { in.SetButton("Handbrake", true, "gamepad"); },
       [&] { in.SetButton("Handbrake", false, "gamepad"); }},
      {"a stick off centre", [&] { in.SetAxis("Horizontal", 0.4f, "gamepad"); },
       [&] { in.SetAxis("Horizontal", 0, "gamepad"); }},
      {"the mouse moving", [&] { in.PointerMove({10, 10}); }, [] {}},
      {"a finger down", [&] { in.PointerDown({20, 20}); }, [&] { in.PointerUp({20, 20}); }},
      {"typed text", [&] { in.AddText("a"); }, [] {}},
  };
  for (const Case& c : cases) {
    RunSeconds(1);
    const double before = engine().time().realtimeSinceInput;
    EXPECT_GT(before, 0.9) << c.what;
    c.give();
    RunFrames(2);
    EXPECT_LT(engine().time().realtimeSinceInput, 0.05) << c.what;
    c.take();
    RunFrames(2);  // letting go is input too; then the idle time counts again
    RunSeconds(0.5);
    EXPECT_GT(engine().time().realtimeSinceInput, 0.4) << c.what;
  }
}

TEST_F(IdlePacingTest, OnlyTheMenusAskForTheIdleRateAndALoadForgetsIt) {
  StartGame();
  ASSERT_TRUE(engine().LoadScene("MainMenu"));
  RunFrames(2);
  EXPECT_EQ(engine().time().idleFrameRate, kIdleMenuFrameRate);
  ASSERT_TRUE(engine().LoadScene("Game"));
  RunFrames(2);
  EXPECT_EQ(engine().time().idleFrameRate, 0);
  ASSERT_TRUE(engine().LoadScene("Showroom"));
  RunFrames(2);
  EXPECT_EQ(engine().time().idleFrameRate, kIdleMenuFrameRate);
}

}  // namespace
}  // namespace racer
