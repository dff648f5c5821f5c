/*
 * Gathers triangles into shared vertex and index lists and cuts them into draw commands. SetState
 * only stores the state; AddTriangle compares it with the last command, so a state that no
 * triangle uses costs nothing.
 */
#include "backends/ui_batch.h"

#include <algorithm>
#include <cmath>

namespace racer {

// A disabled rectangle means no limit, so the other one wins. Disjoint ones stay enabled with zero
// size, which clips everything.
ClipRect ClipRect::Intersect(const ClipRect& o) const {
  if (!enabled) return o;
  if (!o.enabled) return *this;
  ClipRect r;
  r.enabled = true;
  r.x = std::max(x, o.x);
  r.y = std::max(y, o.y);
  r.w = std::max(0, std::min(x + w, o.x + o.w) - r.x);
  r.h = std::max(0, std::min(y + h, o.y + o.h) - r.y);
  return r;
}

// Clamps before rounding so that no channel spills into the next; 0.5 becomes 128.
uint32_t PackColor(Color c) {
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

// Only the last command is compared: reusing an earlier one would change the drawing order.
void UiBatch::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
  if (commands_.empty() || !(commands_.back().texture == texture_) || !(commands_.back().clip == clip_)) {
    DrawCommand cmd;
    cmd.texture = texture_;
    cmd.clip = clip_;
    cmd.firstIndex = static_cast<uint32_t>(indices_.size());
    commands_.push_back(cmd);
  }
  indices_.push_back(a);
  indices_.push_back(b);
  indices_.push_back(c);
  commands_.back().indexCount += 3;
}

// Both triangles share the diagonal from bottom left to top right.
void UiBatch::AddQuad(const UiVertex& bl, const UiVertex& tl, const UiVertex& tr, const UiVertex& br) {
  uint32_t i = AddVertex(bl);
  AddVertex(tl);
  AddVertex(tr);
  AddVertex(br);
  AddTriangle(i, i + 1, i + 2);
  AddTriangle(i, i + 2, i + 3);
}

}  // namespace racer
