// Glyphs rasterised at the size they appear on screen, kept in the atlas.
// Text at rest gets its exact pixel size; text being scaled (a pop-in
// tween) gets sizes grouped in buckets, so that an animation does not
// rasterise every glyph at every intermediate size.
#pragma once
#include <cstdint>
#include <unordered_map>

#include "backends/atlas.h"

namespace racer {

class Font;

class GlyphCache {
 public:
  GlyphCache(Font& font, Atlas& atlas) : font_(font), atlas_(atlas) {}

  struct Entry {
    AtlasRegion region;  // w == 0: nothing to draw (a space)
    int left = 0, top = 0;
    int pixelSize = 0;   // the bucket it was rasterised at
  };
  // Null when the atlas has no room left this frame. With an outline of
  // `outline` pixels (up to kMaxOutline) the entry is the glyph's outline
  // instead: its shape copied to the four diagonal offsets of that many
  // pixels, drawn once under the glyph where four copies would be drawn.
  const Entry* Get(uint32_t glyph, float pixelSize, bool bold, bool exact = true, int outline = 0);
  static constexpr int kMaxOutline = 8;
  // The outline's coverage of a glyph's bitmap: at every pixel, the union of
  // the glyph moved by (+-r, +-r), as four copies blended over each other
  // would cover it. The result is 2r wider and higher; left and top move out by r.
  static void OutlineBitmap(const std::vector<uint8_t>& coverage, int width, int height, int r,
                            std::vector<uint8_t>& out);

  // Whole pixel sizes from 4 to 256 px (larger text scales that bitmap up).
  // Not exact: whole sizes up to 32 px, then steps of 2, 4 and 8 px, within
  // about 6% of the size asked for.
  static int Bucket(float pixelSize, bool exact);
  size_t size() const { return entries_.size(); }
  // Atlas bytes the glyphs take (one copy).
  int64_t pixelBytes() const {
    int64_t sum = 0;
    for (const auto& [k, e] : entries_) sum += static_cast<int64_t>(e.region.w) * e.region.h * 4;
    return sum;
  }
  Font& font() { return font_; }

 private:
  Font& font_;
  Atlas& atlas_;
  uint64_t generation_ = 0;
  std::unordered_map<uint64_t, Entry> entries_;
};

}  // namespace racer
