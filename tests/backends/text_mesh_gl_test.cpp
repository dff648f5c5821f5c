// World-space text drawn for real with the game font under SDL's offscreen
// driver: glyph shapes (not boxes), Chinese included, and the font's own
// widths in the bounds. Skipped without a GL context.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "backends/font.h"
#include "backends/text_mesh_gl.h"
#include "backends/window.h"
#include "engine/engine.h"
#include "engine/resources.h"
#include "engine/text/text_mesh.h"

namespace racer {
namespace {

class TextMeshGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    EngineConfig cfg;
    cfg.clock = std::make_shared<ManualClock>();
    cfg.headless = false;
    engine = std::make_unique<Engine>(cfg);
    std::string error;
    if (!window.Open(320, 240, "text mesh test", error)) GTEST_SKIP() << "no GL window here: " << error;
    Camera* cam = engine->CreateObject("Camera")->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::Black();
  }
  void TearDown() override {
    window.Close();
    engine.reset();
  }
  TexturePtr Shot() {
    window.PumpEvents(*engine);
    engine->Frame(1.0 / 60);
    window.Render(*engine);
    std::string file =
        (std::filesystem::temp_directory_path() / ("racer_text_mesh_test_" + std::to_string(getpid()) + ".png")).string();
    std::string error;
    EXPECT_TRUE(window.Screenshot(file, error)) << error;
    TexturePtr t = DecodePng(file, error);
    EXPECT_TRUE(t) << error;
    if (const char* dir = std::getenv("RACER_ARTIFACTS")) {
      std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
      std::filesystem::copy_file(file, std::filesystem::path(dir) / (name + ".png"),
                                 std::filesystem::copy_options::overwrite_existing);
    }
    std::filesystem::remove(file);
    return t;
  }
  // Share of the pixels in a screen box brighter than half.
  static float Lit(const Texture& t, int x0, int y0, int x1, int y1) {
    int lit = 0, all = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x, ++all) lit += t.rgba[(static_cast<size_t>(y) * t.width + x) * 4] > 128;
    return all ? static_cast<float>(lit) / all : 0;
  }

  std::unique_ptr<Engine> engine;
  Window window;
};

TEST_F(TextMeshGlTest, APlateShowsGlyphShapesInTheGameFontChineseIncluded) {
  Font* font = Font::Shared();
  if (!font || !font->HasGlyph(U'京')) GTEST_SKIP() << "no Chinese font here";
  ASSERT_EQ(&TextMesh::glyphSource(), &FontGlyphSource::Shared());

  auto* plate = engine->CreateObject("Plate")->AddComponent<TextMesh>();
  plate->transform()->SetPosition({0, 0, 4});
  plate->text = "京A8";
  plate->characterSize = 1;
  // The font's widths, not the estimate: a wide character and two narrow ones.
  const Bounds b = plate->localBounds();
  EXPECT_GT(b.size().x, 1.6f);
  EXPECT_LT(b.size().x, 2.6f);
  EXPECT_EQ(plate->glyphCount(), 3);

  TexturePtr shot = Shot();
  ASSERT_TRUE(shot);
  // About 52 px per unit at this distance: the block spans the centre.
  const int halfW = static_cast<int>(b.size().x * 26), halfH = static_cast<int>(b.size().y * 26);
  const float inside = Lit(*shot, 160 - halfW, 120 - halfH, 160 + halfW, 120 + halfH);
  EXPECT_GT(inside, 0.08f);  // strokes are drawn...
  EXPECT_LT(inside, 0.7f);   // ...and they are letters, not solid boxes
  EXPECT_LT(Lit(*shot, 0, 0, 60, 60), 0.001f);

  // Each glyph's column has strokes: the Chinese one too.
  const int glyphW = halfW * 2 / 3;
  EXPECT_GT(Lit(*shot, 160 - halfW, 120 - halfH, 160 - halfW + glyphW, 120 + halfH), 0.1f);
}

}  // namespace
}  // namespace racer
