// World-space text drawn for real with the game font under SDL's offscreen
// driver: glyph shapes (not boxes), Chinese included, and the font's own
// widths in the bounds. Skipped without a GL context.
#include <gtest/gtest.h>

#include "gl_window_test.h"
#include "backends/font.h"
#include "backends/text_mesh_gl.h"
#include "backends/window.h"
#include "engine/engine.h"
#include "engine/resources.h"
#include "engine/text/text_mesh.h"

namespace racer {
namespace {

class TextMeshGlTest : public GlWindowTest {
 protected:
  void SetUp() override {
    OpenWindow(320, 240, "text mesh test");
    if (IsSkipped()) return;
    Camera* cam = engine->CreateObject("Camera")->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::Black();
  }
  // Share of the pixels in a screen box brighter than half.
  static float Lit(const Texture& t, int x0, int y0, int x1, int y1) {
    int lit = 0, all = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x, ++all) lit += t.rgba[(static_cast<size_t>(y) * t.width + x) * 4] > 128;
    return all ? static_cast<float>(lit) / all : 0;
  }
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
