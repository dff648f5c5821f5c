// Text layout and measurement with the game font: line breaks on "\n", word
// wrap within a width (Chinese may break between any two characters),
// alignment in a rectangle and best-fit shrinking. No window needed, so
// layout code elsewhere measures text with exactly the numbers used to draw it.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/ui.h"

namespace racer {

class Font;

struct TextStyle {
  float fontSize = 36;
  bool bold = false;
  bool wrap = true;
  float lineSpacing = 1;
};

struct LaidGlyph {
  uint32_t glyph = 0;
  float x = 0;  // pen position from the line's start, local units
};

struct LaidLine {
  uint32_t first = 0, count = 0;  // range in TextLayout::glyphs
  float width = 0;                // trailing spaces excluded
  float advance = 0;              // pen position after the last character, spaces included
};

struct TextLayout {
  std::vector<LaidGlyph> glyphs;
  std::vector<LaidLine> lines;  // at least one, even for empty text
  float fontSize = 0;
  float ascent = 0;    // from the block's top to the first baseline
  float lineStep = 0;  // baseline to baseline
  float width = 0, height = 0;
  float Baseline(size_t line) const { return ascent + static_cast<float>(line) * lineStep; }
};

// maxWidth <= 0: no wrapping, only "\n" breaks lines.
void LayoutText(Font& font, std::string_view utf8, const TextStyle& style, float maxWidth, TextLayout& out);

// Best fit: the largest whole size from style.fontSize down to minSize whose
// layout fits the box; minSize when none does. Leaves that layout in `out`.
float FitFontSize(Font& font, std::string_view utf8, const TextStyle& style, Vec2 box, float minSize,
                  TextLayout& out);

// Where a line starts inside a rectangle of the given size: x from the left
// edge, y of the block's top below the rectangle's top edge.
Vec2 AlignLine(const TextLayout& layout, size_t line, TextAnchor anchor, Vec2 rectSize);

// What layout code calls: the size of a text in the game font, local units.
// Empty text measures one line high. {0, 0} when no font is available.
Vec2 MeasureText(std::string_view utf8, float fontSize, float maxWidth = 0, bool bold = false,
                 float lineSpacing = 1);

// Whether a line may break between these two characters.
bool CanBreakBetween(char32_t before, char32_t after);

}  // namespace racer
