// UTF-8 decoding, the game font and text layout with the real font.
#include <gtest/gtest.h>

#include <cmath>

#include "backends/font.h"
#include "backends/text_layout.h"
#include "backends/utf8.h"

namespace racer {
namespace {

TEST(Utf8, DecodesValidAndReplacesMalformedBytes) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u32string expected;
  };
  // A malformed sequence yields one U+FFFD for each byte that cannot be used, so the cut-off pair
  // E4 B8 gives two. Some literals are split, as in "\xC0\xAF" "a", because a hex escape takes in
  // every hex digit after it and would swallow the letter.
  const Case cases[] = {
      {"ascii", "Ab1", U"Ab1"},
      {"two, three and four bytes", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x9A\x97", U"\u00E9\u4E2D\U0001F697"},
      {"overlong slash", "\xC0\xAF" "a", U"\uFFFD\uFFFDa"},
      {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"truncated at the end", "a\xE4\xB8", U"a\uFFFD\uFFFD"},
      {"lead byte before ascii", "\xE4" "ab", U"\uFFFDab"},
      {"stray continuation", "\x80z", U"\uFFFDz"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.name;
}

TEST(Utf8, EncodesWhatItDecodes) {
  std::string out;
  // The u32string leaves out the literal's terminating zero, which a loop over the bare array
  // would append as a character.
  for (char32_t cp : std::u32string(U"a\u00E9\u4E2D\U0001F697")) AppendUtf8(out, cp);
  EXPECT_EQ(out, "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x9A\x97");
  out.clear();
  AppendUtf8(out, 0xD800);  // never writes a surrogate
  // A single U+FFFD shows that the replacement was written: the three raw bytes of a surrogate
  // would decode to three of them.
  EXPECT_EQ(DecodeUtf8(out), U"\uFFFD");
}

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font = Font::Shared();
    // A skip in SetUp also keeps the test body from running, so the tests can use font without
    // checking it.
    if (!font) GTEST_SKIP() << "no font installed (fonts-noto-cjk)";
  }
  TextLayout Layout(std::string_view s, float size, float maxWidth, bool wrap = true) {
    TextStyle st;
    st.fontSize = size;
    st.wrap = wrap;
    TextLayout l;
    LayoutText(*font, s, st, maxWidth, l);
    return l;
  }
  // The characters of one line, as the layout placed them.
  std::u32string LineText(const TextLayout& l, size_t line, std::u32string_view source) {
    // Glyphs are placed one per character of the source (newlines dropped).
    size_t before = 0;
    // Line counts leave out newlines, so adding up the earlier counts gives an index into the
    // source only once its newlines are removed too.
    for (size_t i = 0; i < line; ++i) before += l.lines[i].count;
    std::u32string flat;
    for (char32_t c : source)
      if (c != U'\n') flat.push_back(c);
    return flat.substr(before, l.lines[line].count);
  }
  Font* font = nullptr;
};

TEST_F(TextLayoutTest, FontCoversChineseAndLatin) {
  for (char32_t c : std::u32string(U"Az09赛车签到！，"))
    EXPECT_TRUE(font->HasGlyph(c)) << static_cast<uint32_t>(c);
  // Font metrics are for a font size of 1 and get multiplied by the size in use. A line must be at
  // least as tall as the span from ascender to descender, or neighbouring lines would overlap.
  EXPECT_GT(font->lineHeight(), font->ascender() - font->descender() - 1e-3f);
}

TEST_F(TextLayoutTest, NewlinesStartLinesAndEmptyTextIsOneLine) {
  TextLayout l = Layout("one\n\nthree\n", 20, 0);
  // The lines are "one", an empty one, "three" and another empty one, since a trailing newline
  // also starts a line. A maximum width of 0 means no limit.
  ASSERT_EQ(l.lines.size(), 4u);
  EXPECT_EQ(l.lines[1].count, 0u);
  EXPECT_EQ(l.lines[3].count, 0u);
  // Four lines have three steps between them; the last adds its own height instead of a step.
  EXPECT_NEAR(l.height, 3 * l.lineStep + font->lineHeight() * 20, 1e-3);
  TextLayout empty = Layout("", 20, 0);
  EXPECT_EQ(empty.lines.size(), 1u);
  EXPECT_FLOAT_EQ(empty.width, 0);
}

TEST_F(TextLayoutTest, LatinWrapsAtSpacesWithinTheWidth) {
  const std::u32string src = U"Only by watching the complete video can the endorsement be successful";
  std::string utf8;
  for (char32_t c : src) AppendUtf8(utf8, c);
  TextLayout l = Layout(utf8, 24, 300);
  ASSERT_GT(l.lines.size(), 2u);
  for (size_t i = 0; i < l.lines.size(); ++i) {
    EXPECT_LE(l.lines[i].width, 300.01f) << i;
    std::u32string line = LineText(l, i, src);
    // Every line ends at a word's end: the next character is a space or the end.
    size_t end = 0;
    // The source has no newlines, so the counts up to and including line i add up to the index of
    // the character that follows it.
    for (size_t k = 0; k <= i; ++k) end += l.lines[k].count;
    // The last line is left out because nothing follows it.
    if (i + 1 < l.lines.size()) {
      EXPECT_TRUE(src[end - 1] == U' ' || src[end] == U' ') << "line " << i << " splits a word";
    }
  }
  // Exactly the measured width does not wrap.
  TextLayout one = Layout("complete video", 24, 0);
  // The measured width goes back in as the limit, so a rounding difference between measuring and
  // wrapping would push the second word onto a new line.
  EXPECT_EQ(Layout("complete video", 24, one.width).lines.size(), 1u);
  // Without wrap the width is ignored.
  EXPECT_EQ(Layout(utf8, 24, 300, false).lines.size(), 1u);
}

TEST_F(TextLayoutTest, ChineseBreaksBetweenCharactersButNotBeforeClosingMarks) {
  const std::u32string src = U"观看完整视频才能补签成功，观看完整视频才能补签成功。观看完整视频才能补签成功！";
  std::string utf8;
  for (char32_t c : src) AppendUtf8(utf8, c);
  // At size 24 a full-width character takes about 24 units, so seven need 168 of the 180 and an
  // eighth would need 192.
  const float width = 24 * 7.5f;  // a little over seven characters
  TextLayout l = Layout(utf8, 24, width);
  // The source has 39 characters; at about seven a line, four lines could hold just 28.
  ASSERT_GE(l.lines.size(), 5u);
  for (size_t i = 0; i < l.lines.size(); ++i) {
    EXPECT_LE(l.lines[i].width, width + 0.01f);
    std::u32string line = LineText(l, i, src);
    // This has to stop the test, as the next check reads the line's first character.
    ASSERT_FALSE(line.empty());
    EXPECT_TRUE(line[0] != U'，' && line[0] != U'。' && line[0] != U'！') << "line " << i << " starts with a mark";
  }
}

TEST_F(TextLayoutTest, AWordWiderThanTheLineBreaksAnywhere) {
  TextLayout l = Layout("Supercalifragilistic", 30, 100);
  ASSERT_GT(l.lines.size(), 1u);
  uint32_t total = 0;
  for (auto& line : l.lines) {
    // A line takes at least one character, otherwise breaking a long word would make no progress.
    EXPECT_GE(line.count, 1u);
    EXPECT_LE(line.width, 100.01f);
    total += line.count;
  }
  EXPECT_EQ(total, 20u);  // nothing lost
}

TEST_F(TextLayoutTest, MeasurementScalesWithSizeAndBoldIsWider) {
  // The height doubles along with the width, so the text must not wrap at either size; without a
  // width argument there is no limit.
  Vec2 small = MeasureText("Garage 车库", 20), large = MeasureText("Garage 车库", 40);
  EXPECT_NEAR(large.x, 2 * small.x, 1e-3);
  EXPECT_NEAR(large.y, 2 * small.y, 1e-3);
  EXPECT_GT(MeasureText("Garage 车库", 20, 0, true).x, small.x);
  // Empty text still measures one line high, in keeping with its layout of one empty line.
  EXPECT_NEAR(MeasureText("", 20).y, font->lineHeight() * 20, 1e-4);
}

TEST_F(TextLayoutTest, BestFitTakesTheLargestSizeThatFits) {
  TextStyle st;
  st.fontSize = 60;
  TextLayout l;
  const std::string s = "Only by watching the complete video can the endorsement be successful!";
  const Vec2 box{300, 120};
  // The style's size, 60, is the upper bound and 10 the lower. The layout for the chosen size is
  // left in l, so a caller need not lay the text out again.
  float size = FitFontSize(*font, s, st, box, 10, l);
  ASSERT_LT(size, 60);
  EXPECT_LE(l.height, box.y + 1e-3);
  EXPECT_EQ(l.fontSize, size);
  TextStyle bigger = st;
  // One size up must overflow the box, which shows that the search did not settle for a smaller
  // size than necessary.
  bigger.fontSize = size + 1;
  TextLayout next;
  LayoutText(*font, s, bigger, box.x, next);
  EXPECT_GT(next.height, box.y);
  // Text that fits keeps its size; text that never fits gets the minimum.
  EXPECT_EQ(FitFontSize(*font, "OK", st, {300, 120}, 10, l), 60);
  // The minimum is returned even though the text still does not fit, so callers cannot take the
  // result as proof that it does.
  EXPECT_EQ(FitFontSize(*font, s + s + s + s, st, {40, 20}, 10, l), 10);
}

TEST_F(TextLayoutTest, AlignmentPlacesLinesInTheRectangle) {
  // The first line is the shorter one, so centring it by the width of the whole block instead of
  // its own would give a different x.
  TextLayout l = Layout("ab\nabcdef", 20, 0);
  const Vec2 rect{400, 200};
  const float w0 = l.lines[0].width;
  struct Case {
    TextAnchor anchor;
    float x, top;
  };
  const float middle = (200 - l.height) / 2, lower = 200 - l.height;
  const Case cases[] = {
      {TextAnchor::UpperLeft, 0, 0},
      {TextAnchor::UpperCenter, (400 - w0) / 2, 0},
      {TextAnchor::MiddleRight, 400 - w0, middle},
      {TextAnchor::MiddleCenter, (400 - w0) / 2, middle},
      {TextAnchor::LowerLeft, 0, lower},
      {TextAnchor::LowerRight, 400 - w0, lower},
  };
  for (const Case& c : cases) {
    Vec2 at = AlignLine(l, 0, c.anchor, rect);
    EXPECT_NEAR(at.x, c.x, 1e-3) << static_cast<int>(c.anchor);
    EXPECT_NEAR(at.y, c.top, 1e-3) << static_cast<int>(c.anchor);
  }
}

TEST_F(TextLayoutTest, GlyphsRasteriseAtThePixelSizeAsked) {
  Font::Bitmap small, large;
  uint32_t g = font->Glyph(U'车').glyph;
  ASSERT_TRUE(font->Rasterize(g, 16, false, small));
  ASSERT_TRUE(font->Rasterize(g, 64, false, large));
  // Four times the size gives four times the height, but whole-pixel rounding at size 16 is
  // magnified by four as well, hence the margin of 6.
  EXPECT_NEAR(large.height, small.height * 4, 6);
  EXPECT_LE(small.height, 17);
  Font::Bitmap bold;
  ASSERT_TRUE(font->Rasterize(g, 64, true, bold));
  EXPECT_GT(bold.width, large.width);
  int inked = 0;
  // Coverage above 128 means a pixel more than half inked, so faint edge pixels do not count
  // towards a drawn glyph.
  for (uint8_t c : large.coverage) inked += c > 128;
  EXPECT_GT(inked, 200);
}

}  // namespace
}  // namespace racer
