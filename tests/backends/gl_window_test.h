// A fresh engine drawing into a real GL window on SDL's offscreen driver,
// for tests that look at the pixels. The test is skipped where no GL
// context can be had.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "backends/window.h"
#include "engine/engine.h"
#include "engine/resources.h"

namespace racer {

class GlWindowTest : public ::testing::Test {
 protected:
  // Marks the test skipped when the window cannot be opened; check
  // IsSkipped() before setting up more.
  void OpenWindow(int width, int height, const char* title);
  void TearDown() override;
  // Runs one frame, draws it and reads the window back. With RACER_ARTIFACTS
  // set, the picture is kept there as <test name>.png.
  TexturePtr Shot();
  // Reads the window back as it draws now, without a frame first (the
  // screenshot draws the current state once more).
  TexturePtr ReadBack();

  std::unique_ptr<Engine> engine;
  Window window;
};

}  // namespace racer
