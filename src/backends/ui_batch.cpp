/*
 * Gathers one frame's triangles into flat lists and works out which part of the screen differs
 * between two such frames. SetState only records the texture and clip; AddTriangle compares them
 * with the last command and opens another when they differ, so a state that gets no geometry
 * leaves no command behind. ChangedArea walks two finished batches side by side, which works only
 * while both have the same structure; otherwise it answers with a disabled rectangle, meaning the
 * whole screen.
 */
#include "backends/ui_batch.h"

#include <algorithm>
#include <cmath>

namespace racer {

ClipRect ClipRect::Intersect(const ClipRect& o) const {
  // Disabled means unlimited, so the other rectangle is the whole answer.
  if (!enabled) return o;
  if (!o.enabled) return *this;
  ClipRect r;
  r.enabled = true;
  r.x = std::max(x, o.x);
  r.y = std::max(y, o.y);
  // Rectangles that do not meet give size 0 but stay enabled, so they hide everything instead of
  // lifting the clip: 0..10 with 20..30 gives x = 20, w = max(0, 10 - 20) = 0.
  r.w = std::max(0, std::min(x + w, o.x + o.w) - r.x);
  r.h = std::max(0, std::min(y + h, o.y + o.h) - r.y);
  return r;
}

uint32_t PackColor(Color c) {
  // Clamping first keeps a channel from spilling into its neighbour's bits; 0.5 becomes 127.5 and
  // rounds to 128.
  auto b = [](float v) { return static_cast<uint32_t>(std::lround(Clamp01(v) * 255.0f)); };
  return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

void UiBatch::Clear() {
  vertices_.clear();
  indices_.clear();
  commands_.clear();
  retained_.clear();
  texture_ = {};
  clip_ = {};
}

void UiBatch::SetState(const BatchTexture& texture, const ClipRect& clip) {
  texture_ = texture;
  clip_ = clip;
}

void UiBatch::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
  if (commands_.empty() || !(commands_.back().texture == texture_) || !(commands_.back().clip == clip_)) {
    DrawCommand cmd;
    cmd.texture = texture_;
    cmd.clip = clip_;
    cmd.firstIndex = static_cast<uint32_t>(indices_.size());
    if (texture_.texture) {
      // Kept so that ChangedArea notices pixels edited in place behind an unchanged pointer.
      cmd.textureVersion = texture_.texture->version;
      cmd.liveTexture = texture_.texture->isRenderTarget;
    }
    commands_.push_back(cmd);
  }
  indices_.push_back(a);
  indices_.push_back(b);
  indices_.push_back(c);
  commands_.back().indexCount += 3;
}

void UiBatch::AddQuad(const UiVertex& bl, const UiVertex& tl, const UiVertex& tr, const UiVertex& br) {
  // The other three corners follow at i + 1 to i + 3; both triangles share the diagonal from
  // bottom left to top right.
  uint32_t i = AddVertex(bl);
  AddVertex(tl);
  AddVertex(tr);
  AddVertex(br);
  AddTriangle(i, i + 1, i + 2);
  AddTriangle(i, i + 2, i + 3);
}

namespace {

struct Area {
  // Starts inside out, so the first Add sets all four sides and an untouched area reads as empty.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  void Add(const UiVertex& v) {
    x0 = std::min(x0, v.x), y0 = std::min(y0, v.y);
    x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
  }
  bool empty() const { return x1 < x0 || y1 < y0; }
};

bool SameCommand(const DrawCommand& a, const DrawCommand& b) {
  return a.texture == b.texture && a.clip == b.clip && a.firstIndex == b.firstIndex && a.indexCount == b.indexCount &&
         a.textureVersion == b.textureVersion && a.liveTexture == b.liveTexture;
}

bool SameVertex(const UiVertex& a, const UiVertex& b) {
  return a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v && a.rgba == b.rgba;
}

}  // namespace

ClipRect ChangedArea(const UiBatch& before, const UiBatch& now) {
  const auto& cb = before.commands();
  const auto& cn = now.commands();
  const auto& vb = before.vertices();
  const auto& vn = now.vertices();
  ClipRect out;  // all of it, unless built alike
  // Equal vertex counts also let the loops below use one index for both batches.
  if (cb.size() != cn.size() || vb.size() != vn.size() || before.indices() != now.indices()) return out;
  for (size_t c = 0; c < cn.size(); ++c) {
    const DrawCommand& a = cb[c];
    const DrawCommand& b = cn[c];
    // The texture version is left out here: new pixels alone keep the structure, and only make the
    // command count as changed below.
    if (a.texture != b.texture || a.clip != b.clip || a.firstIndex != b.firstIndex || a.indexCount != b.indexCount)
      return out;
  }
  // Within reach of a changed triangle, a pixel may differ; the rest are as they were.
  Area changed;
  const auto& idx = now.indices();
  for (size_t c = 0; c < cn.size(); ++c) {
    const DrawCommand& cmd = cn[c];
    const bool whole = !SameCommand(cb[c], cmd) || cmd.liveTexture;
    Area mine;
    const size_t end = std::min<size_t>(static_cast<size_t>(cmd.firstIndex) + cmd.indexCount, idx.size());
    for (size_t i = cmd.firstIndex; i + 3 <= end; i += 3) {
      const uint32_t t[3] = {idx[i], idx[i + 1], idx[i + 2]};
      if (t[0] >= vn.size() || t[1] >= vn.size() || t[2] >= vn.size()) continue;
      bool moved = whole;
      for (uint32_t k : t) moved = moved || !SameVertex(vb[k], vn[k]);
      if (!moved) continue;
      // Both positions count, since the place a triangle has left must be redrawn too.
      for (uint32_t k : t) mine.Add(vb[k]), mine.Add(vn[k]);
    }
    if (mine.empty()) continue;
    // The clips were found equal above, so one cut serves the old and the new corners.
    if (cmd.clip.enabled) {
      mine.x0 = std::max(mine.x0, static_cast<float>(cmd.clip.x));
      mine.y0 = std::max(mine.y0, static_cast<float>(cmd.clip.y));
      mine.x1 = std::min(mine.x1, static_cast<float>(cmd.clip.x + cmd.clip.w));
      mine.y1 = std::min(mine.y1, static_cast<float>(cmd.clip.y + cmd.clip.h));
      if (mine.empty()) continue;
    }
    changed.x0 = std::min(changed.x0, mine.x0), changed.y0 = std::min(changed.y0, mine.y0);
    changed.x1 = std::max(changed.x1, mine.x1), changed.y1 = std::max(changed.y1, mine.y1);
  }
  out.enabled = true;
  if (changed.empty()) return out;
  // A pixel is touched by a triangle that covers its centre: a pixel more
  // on each side holds any rounding.
  out.x = static_cast<int>(std::floor(changed.x0)) - 1;
  out.y = static_cast<int>(std::floor(changed.y0)) - 1;
  // Widths 10.2 to 20.5 give x = 9 and w = 22 - 9 = 13.
  out.w = static_cast<int>(std::ceil(changed.x1)) + 1 - out.x;
  out.h = static_cast<int>(std::ceil(changed.y1)) + 1 - out.y;
  return out;
}

}  // namespace racer
