// The CPU side of the texture atlas the interface draws from. Glyphs, small
// pictures and a white block for plain colours share pages, so most of a
// screen draws from one texture and batches into very few draw calls. The
// GPU backend uploads the rows that changed.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math.h"

namespace racer {

struct AtlasRegion {
  int page = -1;
  int x = 0, y = 0, w = 0, h = 0;  // pixels, padding excluded; y from the bottom row
  bool valid() const { return page >= 0; }
};

class Atlas {
 public:
  struct Packer;  // stb's skyline rectangle packer for one page
  static constexpr int kPadding = 1;

  // The first page may be smaller than the rest: when that one page is
  // full, the atlas starts over (Clear) with pages of pageSize. A menu fits
  // a 1024 page; a larger one is paid for only by the screens that need it.
  explicit Atlas(int pageSize = 2048, int maxPages = 4, int firstPageSize = 1024);

  // Room for w x h pixels, padding added around it. Invalid when it is too
  // large for a page or every page is full; full() then says so.
  AtlasRegion Allocate(int w, int h);
  // RGBA rows, first row at the bottom (the order of Texture). Edge pixels
  // are copied into the padding so linear filtering does not bleed.
  void WriteRgba(const AtlasRegion& r, const uint8_t* rgba, int strideBytes);
  // Coverage rows, top row first (as FreeType gives them), stored as white
  // with the coverage in alpha.
  void WriteCoverage(const AtlasRegion& r, const uint8_t* coverage, int strideBytes);

  // The centre of the white block on page 0: plain colours draw from it.
  Vec2 whiteUv() const { return whiteUv_; }
  // Texture coordinates of a pixel position on a page (of the current size).
  Vec2 Uv(float px, float py) const { return {px / pageSize_, py / pageSize_}; }

  // Without kept pixels (a GPU backend that takes the writes as they come)
  // a page holds no picture of its own: each write waits in `pending` until
  // the backend has uploaded it, then its bytes are freed. A page starts
  // as transparent white (the backend clears it so). With kept pixels (the
  // default: CPU users and tests) `rgba` is the whole page.
  void SetKeepPixels(bool keep);
  bool keepPixels() const { return keep_; }
  struct Pending {
    int x = 0, y = 0, w = 0, h = 0;  // padding included
    std::vector<uint8_t> rgba;       // w x h x 4, first row at the bottom
  };

  struct Page {
    std::vector<uint8_t> rgba;  // pageSize x pageSize x 4, first row at the bottom (kept pixels only)
    std::vector<Pending> pending;  // writes not yet uploaded (without kept pixels)
    int dirtyMin = 0, dirtyMax = 0;  // rows [min, max) changed since the last upload
    std::shared_ptr<Packer> packer;  // where the free room is
  };
  // Every page has this size; it grows once (see the constructor).
  int pageSize() const { return pageSize_; }
  // The next Clear starts over with larger pages.
  bool willGrow() const { return full_ && pageSize_ < fullPageSize_; }
  size_t pageCount() const { return pages_.size(); }
  Page& page(size_t i) { return pages_[i]; }
  void MarkUploaded(size_t i) {
    pages_[i].dirtyMin = pages_[i].dirtyMax = 0;
    std::vector<Pending>().swap(pages_[i].pending);
  }

  // Pixels handed out (padding included) since the last Clear, and bytes
  // held on the CPU side (kept pages, writes waiting for their upload).
  int64_t allocatedPixels() const { return allocatedPixels_; }
  int64_t cpuBytes() const;

  // Forgets every region. Owners compare generation() to drop what they cached.
  void Clear();
  // Clear, and back to the first page's size: pages grown for one screen
  // are not kept for the next (which grows them again if it needs them).
  void Restart();
  // Grown past the first page: larger pages, or more of them.
  bool grown() const { return pageSize_ > firstPageSize_ || pages_.size() > 1; }
  uint64_t generation() const { return generation_; }
  // No room for the last region asked for: every page is taken (or the
  // small first page is, see willGrow).
  bool full() const { return full_; }

 private:
  bool AllocateIn(Page& page, int w, int h, int& x, int& y);
  void AddPage();
  void MarkDirty(Page& p, int y0, int y1);
  // Where a write's rows go: into the page, or into a pending block.
  uint8_t* Target(Page& p, int x, int y, int w, int h, size_t& rowBytes, int& originX, int& originY);
  int pageSize_, firstPageSize_, fullPageSize_, maxPages_;
  bool keep_ = true;
  std::vector<Page> pages_;
  Vec2 whiteUv_;
  uint64_t generation_ = 1;
  bool full_ = false;
  int64_t allocatedPixels_ = 0;
};

}  // namespace racer
