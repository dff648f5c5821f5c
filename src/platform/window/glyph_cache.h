// Glyphs rasterised at the size they appear on screen, kept in the atlas.
// Sizes are grouped in buckets so that a scale tween does not rasterise
// every glyph at every intermediate size.
#pragma once
#include <cstdint>
#include <unordered_map>

#include "platform/window/atlas.h"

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
  // Null when the atlas has no room left this frame.
  const Entry* Get(uint32_t glyph, float pixelSize, bool bold);

  // Exact sizes up to 32 px, then steps that stay within about 6% of the
  // requested size; at most 256 px (larger text scales that bitmap up).
  static int Bucket(float pixelSize);
  size_t size() const { return entries_.size(); }
  Font& font() { return font_; }

 private:
  Font& font_;
  Atlas& atlas_;
  uint64_t generation_ = 0;
  std::unordered_map<uint64_t, Entry> entries_;
};

}  // namespace racer
