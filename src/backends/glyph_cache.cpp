/*
 * Turns a glyph, size, weight and outline into a place in the atlas, rasterising on the first
 * request and answering later ones from a map. Bucket settles the size first, so nearby sizes can
 * share an entry. Entries hold good only for the atlas generation they were made in.
 */
#include "backends/glyph_cache.h"

#include <algorithm>
#include <cmath>

#include "backends/font.h"

namespace racer {

// Between 65 and 128 the step is 4, so 70 becomes (70 + 2) / 4 * 4 = 72.
int GlyphCache::Bucket(float px, bool exact) {
  int p = static_cast<int>(std::lround(std::clamp(px, 0.0f, 100000.0f)));
  if (exact || p <= 32) return std::clamp(p, 4, 256);
  int step = p <= 64 ? 2 : p <= 128 ? 4 : 8;
  return std::min(256, (p + step / 2) / step * step);
}

void GlyphCache::OutlineBitmap(const std::vector<uint8_t>& coverage, int width, int height, int r,
                               std::vector<uint8_t>& out) {
  const int ow = width + 2 * r, oh = height + 2 * r;
  // What is left uncovered, multiplied over the four copies.
  std::vector<uint16_t> open(static_cast<size_t>(ow) * oh, 255);
  for (int dy : {0, 2 * r})
    for (int dx : {0, 2 * r})
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          uint16_t& o = open[static_cast<size_t>(y + dy) * ow + x + dx];
          // Adding 127 rounds to nearest. Two copies of coverage 128 leave 127, then 63 uncovered,
          // so 192 is covered.
          o = static_cast<uint16_t>((o * (255 - coverage[static_cast<size_t>(y) * width + x]) + 127) / 255);
        }
  out.resize(open.size());
  for (size_t i = 0; i < open.size(); ++i) out[i] = static_cast<uint8_t>(255 - open[i]);
}

const GlyphCache::Entry* GlyphCache::Get(uint32_t glyph, float pixelSize, bool bold, bool exact, int outline) {
  // The atlas started over, so the stored regions now point at other pixels.
  if (generation_ != atlas_.generation()) {
    entries_.clear();
    generation_ = atlas_.generation();
  }
  int bucket = Bucket(pixelSize, exact);
  outline = std::clamp(outline, 0, kMaxOutline);
  // Bit 0 is bold, bits 1 to 9 the bucket (up to 256), bits 10 to 13 the outline, and the glyph
  // sits above.
  const uint64_t key = (static_cast<uint64_t>(glyph) << 14) | (static_cast<uint64_t>(outline) << 10) |
                       (static_cast<uint64_t>(bucket) << 1) | (bold ? 1 : 0);
  auto it = entries_.find(key);
  if (it != entries_.end()) return &it->second;

  Entry e;
  e.pixelSize = bucket;
  Font::Bitmap bm;
  if (font_.Rasterize(glyph, bucket, bold, bm) && bm.width > 0 && bm.height > 0) {
    if (outline > 0) {
      std::vector<uint8_t> ring;
      OutlineBitmap(bm.coverage, bm.width, bm.height, outline, ring);
      bm.coverage = std::move(ring);
      bm.width += 2 * outline;
      bm.height += 2 * outline;
      bm.left -= outline;
      bm.top += outline;
    }
    e.region = atlas_.Allocate(bm.width, bm.height);
    if (!e.region.valid()) return nullptr;  // retried after the atlas is cleared
    atlas_.WriteCoverage(e.region, bm.coverage.data(), bm.width);
    e.left = bm.left;
    e.top = bm.top;
  } else {
    e.region.page = 0;  // empty glyph: valid, nothing drawn
  }
  // Map growth does not move entries, so the pointer holds until a later Get clears the map.
  return &entries_.emplace(key, e).first->second;
}

}  // namespace racer
