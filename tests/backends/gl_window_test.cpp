/*
 * Steps an engine and its window by hand, one frame per shot, and passes the drawn picture back
 * through a temporary PNG.
 */
#include "gl_window_test.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>


namespace racer {

void GlWindowTest::OpenWindow(int width, int height, const char* title) {
  // The 0 leaves a driver already set in the environment in place.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  EngineConfig cfg;
  cfg.clock = std::make_shared<ManualClock>();
  cfg.headless = false;
  engine = std::make_unique<Engine>(cfg);
  std::string error;
  // GTEST_SKIP returns from this function only; the calling SetUp runs on.
  if (!window.Open(width, height, title, error)) GTEST_SKIP() << "no GL window here: " << error;
}

void GlWindowTest::TearDown() {
  window.Close();
  engine.reset();
}

TexturePtr GlWindowTest::Shot() {
  window.PumpEvents(*engine);
  engine->Frame(1.0 / 60);
  window.Render(*engine);
  return ReadBack();
}

TexturePtr GlWindowTest::ReadBack() {
  // One file per test process: CTest runs these side by side.
  std::string file =
      (std::filesystem::temp_directory_path() / ("racer_gl_test_" + std::to_string(getpid()) + ".png")).string();
  std::string error;
  EXPECT_TRUE(window.Screenshot(file, error)) << error;
  TexturePtr t = DecodePng(file, error);
  // Not fatal: after a failed decode the caller still gets the null picture.
  EXPECT_TRUE(t) << error;
  if (const char* dir = std::getenv("RACER_ARTIFACTS")) {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Three shots in one test share this name, so only the third stays.
    std::filesystem::copy_file(file, std::filesystem::path(dir) / (name + ".png"),
                               std::filesystem::copy_options::overwrite_existing);
  }
  std::filesystem::remove(file);
  return t;
}

}  // namespace racer
