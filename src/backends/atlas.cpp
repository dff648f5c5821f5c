/*
 * Packs small images into square pages and prepares their pixels, either in a full copy of each
 * page or as separate pending blocks. Allocate finds room and returns a region, which is then
 * passed to WriteRgba or WriteCoverage; both get their destination from Target and widen the
 * page's dirty rows. Regions are not freed singly: Clear drops all pages together and raises the
 * generation, so regions from before it must not be written again.
 */
#include "backends/atlas.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include <stb/stb_rect_pack.h>

namespace racer {

// Bottom-left skyline packing (stb_rect_pack): glyphs of many sizes and
// pictures of a few fill a page far more densely than rows of shelves.
struct Atlas::Packer {
  // The context keeps raw pointers into nodes and into itself, so a Packer must stay at one
  // address. Pages hold it by shared_ptr, so moving a Page leaves it in place.
  stbrp_context context{};
  std::vector<stbrp_node> nodes;
  explicit Packer(int size) : nodes(static_cast<size_t>(size)) {
    stbrp_init_target(&context, size, size, nodes.data(), size);
  }
};

// firstPageSize_ copies the already clamped pageSize_, so pageSize_ has to be declared before it
// in the class.
Atlas::Atlas(int pageSize, int maxPages, int firstPageSize)
    : pageSize_(std::clamp(firstPageSize, 1, pageSize)),
      firstPageSize_(pageSize_),
      fullPageSize_(pageSize),
      maxPages_(std::max(1, maxPages)) {
  Clear();
}

// full_ is reset before Clear, which would otherwise see it and switch to the full page size.
void Atlas::Restart() {
  pageSize_ = firstPageSize_;
  full_ = false;
  Clear();
}

void Atlas::Clear() {
  // The small first page was full: start over at the full size.
  if (full_ && pageSize_ < fullPageSize_) pageSize_ = fullPageSize_;
  pages_.clear();
  allocatedPixels_ = 0;
  ++generation_;
  full_ = false;
  AddPage();
  // A 4x4 white block whose centre texel samples pure white under any filter.
  constexpr int kWhite = 4;
  AtlasRegion white = Allocate(kWhite, kWhite);
  std::vector<uint8_t> px(kWhite * kWhite * 4, 255);
  WriteRgba(white, px.data(), kWhite * 4);
  whiteUv_ = Uv(white.x + kWhite * 0.5f, white.y + kWhite * 0.5f);
}

void Atlas::SetKeepPixels(bool keep) {
  if (keep == keep_) return;
  keep_ = keep;
  Clear();  // the pages start over in the new form
}

void Atlas::AddPage() {
  Page p;
  // Transparent white: filtering at a glyph's edge then fades its alpha
  // without darkening its colour.
  if (keep_) {
    p.rgba.resize(static_cast<size_t>(pageSize_) * pageSize_ * 4);
    for (size_t i = 0; i < p.rgba.size(); i += 4) {
      p.rgba[i] = p.rgba[i + 1] = p.rgba[i + 2] = 255;
      p.rgba[i + 3] = 0;
    }
  }
  p.dirtyMin = 0;
  p.dirtyMax = pageSize_;
  p.packer = std::make_shared<Packer>(pageSize_);
  pages_.push_back(std::move(p));
}

// Packs one rectangle at a time into the page's lasting context, so earlier placements stay fixed;
// x and y are untouched on failure.
bool Atlas::AllocateIn(Page& page, int w, int h, int& x, int& y) {
  if (w > pageSize_ || h > pageSize_) return false;
  stbrp_rect r{};
  r.w = w;
  r.h = h;
  if (!stbrp_pack_rects(&page.packer->context, &r, 1) || !r.was_packed) return false;
  x = r.x;
  y = r.y;
  return true;
}

AtlasRegion Atlas::Allocate(int w, int h) {
  AtlasRegion r;
  int pw = w + 2 * kPadding, ph = h + 2 * kPadding;
  if (w < 0 || h < 0 || pw > pageSize_ || ph > pageSize_) return r;
  int x = 0, y = 0;
  // Counted with padding up front and taken back on each failure below; with a padding of 1, a
  // 10x20 request would count 12 * 22 = 264.
  allocatedPixels_ += static_cast<int64_t>(pw) * ph;
  for (size_t i = 0; i < pages_.size(); ++i) {
    if (AllocateIn(pages_[i], pw, ph, x, y)) {
      r.page = static_cast<int>(i);
      r.x = x + kPadding;
      r.y = y + kPadding;
      r.w = w;
      r.h = h;
      return r;
    }
  }
  // The small first page stays alone: the next Clear makes larger ones.
  if (static_cast<int>(pages_.size()) >= maxPages_ || pageSize_ < fullPageSize_) {
    full_ = true;
    allocatedPixels_ -= static_cast<int64_t>(pw) * ph;
    return r;
  }
  AddPage();
  if (!AllocateIn(pages_.back(), pw, ph, x, y)) {
    allocatedPixels_ -= static_cast<int64_t>(pw) * ph;
    return r;
  }
  r.page = static_cast<int>(pages_.size() - 1);
  r.x = x + kPadding;
  r.y = y + kPadding;
  r.w = w;
  r.h = h;
  return r;
}

int64_t Atlas::cpuBytes() const {
  int64_t sum = 0;
  for (const Page& p : pages_) {
    // Capacity is the memory really held. Without kept pixels the pages add nothing here and the
    // pending blocks make up the sum.
    sum += static_cast<int64_t>(p.rgba.capacity());
    for (const Pending& b : p.pending) sum += static_cast<int64_t>(b.rgba.capacity());
  }
  return sum;
}

// The rows form a half-open range, and equal ends mean clean. One range covers everything: rows 10
// to 20 and then 50 to 60 give 10 to 60.
void Atlas::MarkDirty(Page& p, int y0, int y1) {
  y0 = std::max(0, y0);
  y1 = std::min(pageSize_, y1);
  if (p.dirtyMin == p.dirtyMax) {
    p.dirtyMin = y0;
    p.dirtyMax = y1;
  } else {
    p.dirtyMin = std::min(p.dirtyMin, y0);
    p.dirtyMax = std::max(p.dirtyMax, y1);
  }
}

// Lets the writers address both forms alike, by subtracting the origin from page coordinates. With
// kept pixels the origin is the page's 0,0; otherwise it is the corner of a new block that holds
// just this rectangle.
uint8_t* Atlas::Target(Page& p, int x, int y, int w, int h, size_t& rowBytes, int& originX, int& originY) {
  if (keep_) {
    rowBytes = static_cast<size_t>(pageSize_) * 4;
    originX = originY = 0;
    return p.rgba.data();
  }
  Pending& block = p.pending.emplace_back();
  block.x = x;
  block.y = y;
  block.w = w;
  block.h = h;
  block.rgba.resize(static_cast<size_t>(w) * h * 4);
  rowBytes = static_cast<size_t>(w) * 4;
  originX = x;
  originY = y;
  return block.rgba.data();
}

void Atlas::WriteRgba(const AtlasRegion& r, const uint8_t* rgba, int stride) {
  if (!r.valid() || r.w == 0 || r.h == 0) return;
  Page& p = pages_[r.page];
  size_t rowBytes = 0;
  int ox = 0, oy = 0;
  uint8_t* base = Target(p, r.x - kPadding, r.y - kPadding, r.w + 2 * kPadding, r.h + 2 * kPadding, rowBytes, ox, oy);
  // Rows -1..h, columns -1..w: the padding repeats the nearest edge pixel.
  for (int y = -kPadding; y < r.h + kPadding; ++y) {
    int sy = std::clamp(y, 0, r.h - 1);
    const uint8_t* src = rgba + static_cast<ptrdiff_t>(sy) * stride;
    uint8_t* dst = base + (r.y + y - oy) * rowBytes + static_cast<size_t>(r.x - ox) * 4;
    std::memcpy(dst, src, static_cast<size_t>(r.w) * 4);
    for (int k = 1; k <= kPadding; ++k) {
      std::memcpy(dst - 4 * k, src, 4);
      std::memcpy(dst + (r.w - 1 + k) * 4, src + (r.w - 1) * 4, 4);
    }
  }
  MarkDirty(p, r.y - kPadding, r.y + r.h + kPadding);
}

// Stores coverage as the alpha of white. Unlike WriteRgba it leaves the padding unwritten and
// flips the rows: for a height of 3, row 0 comes from source row 2.
void Atlas::WriteCoverage(const AtlasRegion& r, const uint8_t* coverage, int stride) {
  if (!r.valid() || r.w == 0 || r.h == 0) return;
  Page& p = pages_[r.page];
  size_t rowBytes = 0;
  int ox = 0, oy = 0;
  uint8_t* base = Target(p, r.x, r.y, r.w, r.h, rowBytes, ox, oy);
  for (int y = 0; y < r.h; ++y) {
    const uint8_t* src = coverage + static_cast<ptrdiff_t>(r.h - 1 - y) * stride;  // flip: atlas rows go up
    uint8_t* dst = base + (r.y + y - oy) * rowBytes + static_cast<size_t>(r.x - ox) * 4;
    for (int x = 0; x < r.w; ++x) {
      dst[x * 4 + 0] = dst[x * 4 + 1] = dst[x * 4 + 2] = 255;
      dst[x * 4 + 3] = src[x];
    }
  }
  MarkDirty(p, r.y, r.y + r.h);
}

}  // namespace racer
