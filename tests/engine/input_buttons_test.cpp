// Named buttons from keys and from other sources, and axes from several
// sources at once.
#include <gtest/gtest.h>

#include "engine/input.h"

namespace racer {
namespace {

TEST(InputButtonsTest, KeysAndSourcesHoldButtonsWithDownAndUpOnTheirFrames) {
  Input in;
  in.KeyDown("Space");
  in.BeginFrame();
  EXPECT_TRUE(in.GetButton("Handbrake"));
  EXPECT_TRUE(in.GetButtonDown("Handbrake"));
  in.EndFrame();
  in.BeginFrame();
  EXPECT_TRUE(in.GetButton("Handbrake"));
  EXPECT_FALSE(in.GetButtonDown("Handbrake"));
  in.EndFrame();
  // A second holder (a game controller) keeps it held when the key goes up.
  in.SetButton("Handbrake", true, "gamepad");
  in.KeyUp("Space");
  in.BeginFrame();
  EXPECT_TRUE(in.GetButton("Handbrake"));
  EXPECT_FALSE(in.GetButtonUp("Handbrake"));
  in.EndFrame();
  in.SetButton("Handbrake", false, "gamepad");
  in.BeginFrame();
  EXPECT_FALSE(in.GetButton("Handbrake"));
  EXPECT_TRUE(in.GetButtonUp("Handbrake"));
  in.EndFrame();
  // A tap between two frames still counts as a press.
  in.KeyDown("E");
  in.KeyUp("E");
  in.BeginFrame();
  EXPECT_TRUE(in.GetButtonDown("Engine"));
  in.EndFrame();
  // Rebinding replaces the keys.
  in.BindButton("Engine", {"Return"});
  in.KeyDown("E");
  in.BeginFrame();
  EXPECT_FALSE(in.GetButton("Engine"));
  in.EndFrame();
}

TEST(InputButtonsTest, AnAxisReadsItsStrongestSource) {
  Input in;
  in.SetAxis("Vertical", 0.3f);
  in.SetAxis("Vertical", -0.8f, "gamepad");
  EXPECT_FLOAT_EQ(in.GetAxis("Vertical"), -0.8f);
  in.SetAxis("Vertical", 0, "gamepad");
  EXPECT_FLOAT_EQ(in.GetAxis("Vertical"), 0.3f);
  EXPECT_EQ(in.GetAxis("Nothing"), 0);
}

}  // namespace
}  // namespace racer
