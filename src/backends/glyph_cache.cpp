/*
 * Finds a glyph's bitmap by glyph, size bucket and weight, rasterising it into the atlas on first
 * request; all entries are dropped when the atlas generation changes, as their regions then no
 * longer hold.
 */
#include "backends/glyph_cache.h"

#include <algorithm>
#include <cmath>

#include "backends/font.h"

namespace racer {

int GlyphCache::Bucket(float px, bool exact) {
  int p = static_cast<int>(std::lround(std::clamp(px, 0.0f, 100000.0f)));
  if (exact || p <= 32) return std::clamp(p, 4, 256);
  int step = p <= 64 ? 2 : p <= 128 ? 4 : 8;
  // Rounds to the nearest step, halves going up: 75 has step 4, so (75 + 2) / 4 * 4 = 76.
  return std::min(256, (p + step / 2) / step * step);
}

const GlyphCache::Entry* GlyphCache::Get(uint32_t glyph, float pixelSize, bool bold, bool exact) {
  if (generation_ != atlas_.generation()) {
    entries_.clear();
    generation_ = atlas_.generation();
  }
  int bucket = Bucket(pixelSize, exact);
  // The bucket is at most 256, so it fits in the nine bits between weight and glyph.
  uint64_t key = (static_cast<uint64_t>(glyph) << 10) | (static_cast<uint64_t>(bucket) << 1) | (bold ? 1 : 0);
  auto it = entries_.find(key);
  if (it != entries_.end()) return &it->second;

  Entry e;
  e.pixelSize = bucket;
  Font::Bitmap bm;
  if (font_.Rasterize(glyph, bucket, bold, bm) && bm.width > 0 && bm.height > 0) {
    e.region = atlas_.Allocate(bm.width, bm.height);
    if (!e.region.valid()) return nullptr;  // retried after the atlas is cleared
    atlas_.WriteCoverage(e.region, bm.coverage.data(), bm.width);
    e.left = bm.left;
    e.top = bm.top;
  } else {
    e.region.page = 0;  // empty glyph: valid, nothing drawn
  }
  return &entries_.emplace(key, e).first->second;
}

}  // namespace racer
