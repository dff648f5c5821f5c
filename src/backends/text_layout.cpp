/*
 * Turns UTF-8 text into glyph positions and lines, and finds sizes and alignment from the result.
 * LayoutText does the real work: FitFontSize runs it for one trial size after another, and
 * MeasureText runs it once on the shared font and keeps only the extent. Each run overwrites the
 * TextLayout it is given, so AlignLine must be asked after the last one.
 */
#include "backends/text_layout.h"

#include <cmath>

#include "backends/font.h"
#include "backends/utf8.h"

namespace racer {

namespace {

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// The first range also contains the wide space 0x3000 and the CJK punctuation, so CanBreakBetween
// has to test those before it asks this.
bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Closing punctuation never starts a line; opening punctuation never ends one.
bool NoBreakBefore(char32_t c) {
  // The ASCII marks are needed too: a comma after a Chinese character could otherwise start a
  // line, since one CJK side is enough to allow a break.
  static constexpr char32_t kList[] = {U'，', U'。', U'、', U'！', U'？', U'；', U'：', U'）', U'」', U'』',
                                       U'》', U'〉', U'】', U'”', U'’', U'…', U'·', U'～', U',', U'.',
                                       U'!', U'?', U';', U':', U')', U']', U'%', U'％'};
  for (char32_t k : kList)
    if (k == c) return true;
  return false;
}
bool NoBreakAfter(char32_t c) {
  static constexpr char32_t kList[] = {U'（', U'「', U'『', U'《', U'〈', U'【', U'“', U'‘', U'(', U'['};
  for (char32_t k : kList)
    if (k == c) return true;
  return false;
}

// The code point stays beside the glyph because the break rules need it; advance is already scaled
// to the font size, bold extra included.
struct Item {
  char32_t cp;
  uint32_t glyph;
  float advance;
};

}  // namespace

// The order of the tests matters: in "a !" the punctuation rule wins over the space before the
// mark, so the "!" is not sent to the next line.
bool CanBreakBetween(char32_t before, char32_t after) {
  if (IsSpace(after)) return false;  // spaces hang at the end of the line
  if (NoBreakBefore(after) || NoBreakAfter(before)) return false;
  if (IsSpace(before)) return true;
  if (before == U'-' && !IsSpace(after)) return true;
  return IsCjk(before) || IsCjk(after);
}

void LayoutText(Font& font, std::string_view utf8, const TextStyle& style, float maxWidth, TextLayout& out) {
  const float size = style.fontSize;
  const float boldExtra = style.bold ? Font::kBoldExtra * size : 0;
  out.glyphs.clear();
  out.lines.clear();
  out.fontSize = size;
  out.lineStep = font.lineHeight() * size * style.lineSpacing;
  // The font's line gap is split evenly above and below the text. Ascender 0.9, descender -0.2 and
  // line height 1.3 leave a gap of 0.2, so the first baseline lies 1.0 * size below the top.
  float gap = font.lineHeight() - (font.ascender() - font.descender());
  out.ascent = (font.ascender() + gap * 0.5f) * size;
  out.width = 0;
  const bool wrapping = style.wrap && maxWidth > 0;
  // Widths a hair over the limit come from rounding of a measured width.
  const float limit = maxWidth + 1e-3f * std::max(1.0f, maxWidth);

  std::vector<Item> items;
  items.reserve(utf8.size());
  // Lays out items [from, to) as one line. An empty range still adds a line, which blank lines
  // rely on.
  auto finishLine = [&](size_t from, size_t to) {
    LaidLine line;
    line.first = static_cast<uint32_t>(out.glyphs.size());
    float x = 0, width = 0;
    for (size_t i = from; i < to; ++i) {
      out.glyphs.push_back({items[i].glyph, x});
      x += items[i].advance;
      if (!IsSpace(items[i].cp)) width = x;
    }
    line.count = static_cast<uint32_t>(out.glyphs.size()) - line.first;
    line.width = width;
    line.advance = x;
    out.width = std::max(out.width, width);
    out.lines.push_back(line);
  };
  auto layoutParagraph = [&]() {
    size_t n = items.size();
    if (!wrapping) {
      finishLine(0, n);
      return;
    }
    size_t start = 0, breakAt = 0;  // breakAt > start: the last place a new line may begin
    float width = 0;
    for (size_t i = 0; i < n; ++i) {
      if (i > start && CanBreakBetween(items[i - 1].cp, items[i].cp)) breakAt = i;
      width += items[i].advance;
      // A space may overflow without causing a break. Requiring i > start leaves at least one
      // character on each line, so a glyph wider than the limit can't stall the loop.
      if (width > limit && i > start && !IsSpace(items[i].cp)) {
        size_t end = breakAt > start ? breakAt : i;  // a word wider than the line breaks anywhere
        finishLine(start, end);
        start = end;
        while (start < i && IsSpace(items[start].cp)) ++start;
        breakAt = start;
        width = 0;
        // The characters after the break have moved to the new line and are summed again. With
        // advances of 10 and a maxWidth of 45, "aa bbb" overflows at the second b: "aa " is
        // finished, and width restarts at 20 for "bb".
        for (size_t k = start; k <= i; ++k) width += items[k].advance;
        if (width > limit && i > start) {  // the word after the break alone is too wide
          finishLine(start, i);
          start = breakAt = i;
          width = items[i].advance;
        }
      }
    }
    finishLine(start, n);
  };

  for (size_t pos = 0; pos < utf8.size();) {
    char32_t cp = NextCodepoint(utf8, pos);
    if (cp == U'\n') {
      layoutParagraph();
      items.clear();
      continue;
    }
    if (cp == U'\t') cp = U' ';
    // This drops "\r" as well, so "\r\n" counts as a single line break.
    if (cp < 0x20 || cp == 0x7F) continue;  // other control characters draw nothing
    const Font::Metrics& m = font.Glyph(cp);
    items.push_back({cp, m.glyph, m.advance * size + boldExtra});
  }
  // The text after the last "\n" is a paragraph even when empty: "a\n" gives two lines and ""
  // gives one, so lines.size() - 1 below can't wrap around.
  layoutParagraph();
  // Line spacing stretches only the steps between lines: three lines of height 12 with a step of
  // 18 make 48.
  out.height = static_cast<float>(out.lines.size() - 1) * out.lineStep + font.lineHeight() * size;
}

float FitFontSize(Font& font, std::string_view utf8, const TextStyle& style, Vec2 box, float minSize,
                  TextLayout& out) {
  // With wrapping on only the height is compared, since the lines were already broken at box.x.
  auto fits = [&](float s) {
    TextStyle st = style;
    st.fontSize = s;
    LayoutText(font, utf8, st, box.x, out);
    return out.height <= box.y + 1e-3f && (style.wrap || out.width <= box.x + 1e-3f);
  };
  // Whole sizes as ints: anything beyond any screen is treated as that.
  float top = std::floor(std::clamp(style.fontSize, 1.0f, 100000.0f));
  // Keeping bottom within 1..top means the search range is never empty, even if minSize exceeds
  // the font size.
  float bottom = std::min(std::max(1.0f, std::floor(minSize)), top);
  // The exact size is tried first, so a fractional size that fits is kept unrounded.
  if (fits(style.fontSize)) return style.fontSize;
  // Taller text never fits where shorter did not, so halve the range of sizes.
  int lo = static_cast<int>(bottom), hi = static_cast<int>(top);
  // Stays at the smallest size if nothing fits. For 10..20 with 13 the largest that fits, the
  // probes are 15, 12, 13 and 14.
  int best = lo;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    if (fits(static_cast<float>(mid))) {
      best = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  // The last probe may have been a size that didn't fit, so the chosen one is laid out again into
  // out.
  TextStyle st = style;
  st.fontSize = static_cast<float>(best);
  LayoutText(font, utf8, st, box.x, out);
  return st.fontSize;
}

// Relies on TextAnchor counting row by row: 5 is column 2, row 1. A block taller than the
// rectangle gets a negative offset when centred: height 60 in 40 starts at -10.
Vec2 AlignLine(const TextLayout& layout, size_t line, TextAnchor anchor, Vec2 rectSize) {
  int a = static_cast<int>(anchor);
  int column = a % 3, row = a / 3;  // column: left, centre, right; row: upper, middle, lower
  float lineWidth = line < layout.lines.size() ? layout.lines[line].width : 0;
  float x = column == 0 ? 0 : column == 1 ? (rectSize.x - lineWidth) * 0.5f : rectSize.x - lineWidth;
  float top = row == 0 ? 0 : row == 1 ? (rectSize.y - layout.height) * 0.5f : rectSize.y - layout.height;
  return {x, top};
}

Vec2 MeasureText(std::string_view utf8, float fontSize, float maxWidth, bool bold, float lineSpacing) {
  Font* font = Font::Shared();
  if (!font) return {0, 0};
  TextStyle style;
  style.fontSize = fontSize;
  style.bold = bold;
  style.wrap = maxWidth > 0;
  style.lineSpacing = lineSpacing;
  TextLayout layout;
  LayoutText(*font, utf8, style, maxWidth, layout);
  return {layout.width, layout.height};
}

}  // namespace racer
