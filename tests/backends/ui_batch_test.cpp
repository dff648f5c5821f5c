// Where one frame's interface differs from the last one's: the part of the
// screen a frame that keeps the rest has to draw again.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/ui_batch.h"

namespace racer {
namespace {

// Each check describes a frame as a list of quads, builds one batch for the earlier frame and one
// for the later, and looks at the rectangle ChangedArea returns for the pair. A result with
// enabled false stands for the whole screen, while an enabled one without width or height means
// nothing has to be drawn again. The result is one rectangle, so separate changes are joined into
// a single span.
struct Quad {
  float x, y, w, h;
  uint32_t rgba = 0xffffffff;
  BatchTexture texture{0, nullptr};
  ClipRect clip{};
};

// Clearing first lets a batch be filled again, as the second test does with now. Corners run from
// (x, y) along the y side first.
void Build(UiBatch& b, const std::vector<Quad>& quads) {
  b.Clear();
  for (const Quad& q : quads) {
    b.SetState(q.texture, q.clip);
    auto v = [&](float x, float y) { return UiVertex{x, y, 0, 0, q.rgba}; };
    b.AddQuad(v(q.x, q.y), v(q.x, q.y + q.h), v(q.x + q.w, q.y + q.h), v(q.x + q.w, q.y));
  }
}

// False for a disabled rectangle too, so an EXPECT_FALSE on it shows a quad was left out only
// beside an EXPECT_TRUE.
bool Covers(const ClipRect& r, float x0, float y0, float x1, float y1) {
  return r.enabled && r.x <= x0 && r.y <= y0 && r.x + r.w >= x1 && r.y + r.h >= y1;
}

TEST(UiBatchChangedArea, FindsTheChangedTrianglesBeforeAndAfter) {
  // Held here until the loop ends, since the quads carry only raw pointers to them.
  auto picture = std::make_shared<Texture>(4, 4, std::vector<uint8_t>(64, 255));
  auto target = std::make_shared<Texture>(4, 4, std::vector<uint8_t>(64, 0));
  target->isRenderTarget = true;
  // The render target's quad counts as changed in every comparison, so its box joins each area:
  // the colour case spans x 100 to 340 and y 50 to 110, still clear of the first quad.
  const std::vector<Quad> base = {
      {10, 10, 20, 20},
      {100, 100, 30, 10},
      {200, 50, 40, 40, 0xffffffff, {-1, picture.get()}},
      {300, 50, 40, 40, 0xffffffff, {-1, target.get()}},
  };
  struct Case {
    std::string what;
    std::function<void(std::vector<Quad>&)> change;
    std::function<void(const ClipRect&)> expect;
  };
  const std::vector<Case> cases = {
      {"nothing but the render target", [](std::vector<Quad>&) {},
       [](const ClipRect& r) {
         EXPECT_TRUE(Covers(r, 300, 50, 340, 90)) << "its pixels may change without a trace";
         EXPECT_FALSE(Covers(r, 10, 10, 30, 30));
       }},
      {"a colour", [](std::vector<Quad>& q) { q[1].rgba = 0xff0000ff; },
       [](const ClipRect& r) {
         EXPECT_TRUE(Covers(r, 100, 100, 130, 110));
         EXPECT_FALSE(Covers(r, 10, 10, 30, 30)) << "the quad that stayed";
       }},
      {"a move", [](std::vector<Quad>& q) { q[0].x = 50; },
       [](const ClipRect& r) {
         EXPECT_TRUE(Covers(r, 10, 10, 70, 30)) << "where it was and where it is";
         EXPECT_LT(r.y + r.h, 100) << "nothing above it";
       }},
      {"a picture's new pixels", [&](std::vector<Quad>&) { ++picture->version; },
       [](const ClipRect& r) { EXPECT_TRUE(Covers(r, 200, 50, 240, 90)); }},
      {"a quad more", [](std::vector<Quad>& q) { q.push_back({5, 5, 1, 1}); },
       [](const ClipRect& r) { EXPECT_FALSE(r.enabled) << "built otherwise: all of it"; }},
      {"another clip", [](std::vector<Quad>& q) { q[0].clip = {true, 0, 0, 15, 15}; },
       [](const ClipRect& r) { EXPECT_FALSE(r.enabled); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiBatch before, now;
    // Built ahead of the change because the picture case raises the version of a texture both
    // batches share, not of the copied quads.
    Build(before, base);
    std::vector<Quad> changed = base;
    c.change(changed);
    Build(now, changed);
    c.expect(ChangedArea(before, now));
  }
}

TEST(UiBatchChangedArea, StaysWithinTheClipAndIsEmptyWhenNothingChanged) {
  // The quad reaches from 10 to 110 but its clip shows only 20 to 50 on both axes.
  std::vector<Quad> quads = {{10, 10, 100, 100, 0xffffffff, {0, nullptr}, {true, 20, 20, 30, 30}}};
  UiBatch before, now;
  Build(before, quads);
  Build(now, quads);
  const ClipRect same = ChangedArea(before, now);
  EXPECT_TRUE(same.enabled);
  EXPECT_TRUE(same.w <= 0 || same.h <= 0);

  quads[0].rgba = 0x00ff00ff;
  Build(now, quads);
  const ClipRect r = ChangedArea(before, now);
  EXPECT_TRUE(Covers(r, 20, 20, 50, 50));
  EXPECT_TRUE(r.x >= 18 && r.x + r.w <= 52) << "no wider than the clip, give or take a pixel";
}

}  // namespace
}  // namespace racer
