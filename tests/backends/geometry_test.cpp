// Image shapes, the atlas and batching, without a window.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "backends/atlas.h"
#include "backends/ui_batch.h"
#include "backends/ui_geometry.h"

namespace racer {
namespace {

// Area covered by the batch's triangles.
float Area(const UiBatch& b) {
  float a = 0;
  const auto& v = b.vertices();
  const auto& idx = b.indices();
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    const UiVertex &p = v[idx[i]], &q = v[idx[i + 1]], &r = v[idx[i + 2]];
    // Half the cross product of two edges is the triangle's area, and the absolute value makes
    // winding irrelevant. Overlapping triangles count twice, so a total equal to the rectangle's
    // also speaks against doubled geometry.
    a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
  }
  return a;
}

// Centre of mass of the covered area.
Vec2 Centroid(const UiBatch& b) {
  float a = 0, cx = 0, cy = 0;
  const auto& v = b.vertices();
  const auto& idx = b.indices();
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    const UiVertex &p = v[idx[i]], &q = v[idx[i + 1]], &r = v[idx[i + 2]];
    float t = std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
    a += t;
    // A triangle's own centre is the mean of its corners; weighting it by area keeps a finely
    // split shape from pulling the result towards its small triangles.
    cx += t * (p.x + q.x + r.x) / 3;
    cy += t * (p.y + q.y + r.y) / 3;
  }
  return a > 0 ? Vec2{cx / a, cy / a} : Vec2{};
}

// Starts inside out, so the first vertex replaces all four limits; an empty batch leaves it that
// way.
struct Bounds {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};
Bounds BoundsOf(const UiBatch& b) {
  Bounds r;
  for (auto& v : b.vertices()) {
    r.x0 = std::min(r.x0, v.x);
    r.y0 = std::min(r.y0, v.y);
    r.x1 = std::max(r.x1, v.x);
    r.y1 = std::max(r.y1, v.y);
  }
  return r;
}

TEST(Geometry, NineSliceKeepsCornersAndStretchesTheMiddle) {
  UiBatch b;
  // The border runs low x, low y, high x, high y: in 200 by 100 the inner lines fall at 10 and 200
  // - 30 = 170, and at 20 and 100 - 40 = 60.
  const float border[4] = {10, 20, 30, 40};
  AddSliced(b, {}, {0, 0, 200, 100}, border, {0, 0, 1, 1}, {0.1f, 0.2f, 0.7f, 0.6f}, 0xFFFFFFFF);
  ASSERT_EQ(b.vertices().size(), 9u * 4);
  std::set<float> xs, ys;
  for (auto& v : b.vertices()) {
    xs.insert(v.x);
    ys.insert(v.y);
    // Each corner of the grid takes the matching inner or outer uv.
    if (v.x == 10) {
      EXPECT_FLOAT_EQ(v.u, 0.1f);
    }
    if (v.x == 170) {
      EXPECT_FLOAT_EQ(v.u, 0.7f);
    }
    if (v.y == 20) {
      EXPECT_FLOAT_EQ(v.v, 0.2f);
    }
    if (v.y == 60) {
      EXPECT_FLOAT_EQ(v.v, 0.6f);
    }
  }
  // Sets collapse duplicates and compare floats exactly, so neighbouring slices must land on
  // identical edges, with no hairline between them.
  EXPECT_EQ(xs, (std::set<float>{0, 10, 170, 200}));
  EXPECT_EQ(ys, (std::set<float>{0, 20, 60, 100}));
  EXPECT_NEAR(Area(b), 200 * 100, 1e-2);
}

TEST(Geometry, NineSliceBordersShrinkWhenTheRectangleIsSmaller) {
  UiBatch b;
  // Across, 30 + 10 exceeds the width of 20, so both borders scale by 20 / 40. Upwards, 40 fits in
  // 80 and only the area is checked.
  const float border[4] = {30, 30, 10, 10};
  AddSliced(b, {}, {0, 0, 20, 80}, border, {0, 0, 1, 1}, {0.3f, 0.3f, 0.9f, 0.9f}, 0xFFFFFFFF);
  std::set<float> xs;
  for (auto& v : b.vertices()) xs.insert(v.x);
  // 30:10 of 20 pixels: 15 and 5, no middle column.
  EXPECT_EQ(xs, (std::set<float>{0, 15, 20}));
  EXPECT_NEAR(Area(b), 20 * 80, 1e-2);
}

TEST(Geometry, LinearFillsGrowFromTheirOrigin) {
  struct Case {
    FillMethod method;
    int origin;
    float amount;
    Bounds expected;
  };
  const Case cases[] = {
      {FillMethod::Horizontal, 0, 0.25f, {0, 0, 25, 50}},
      {FillMethod::Horizontal, 1, 0.25f, {75, 0, 100, 50}},
      {FillMethod::Vertical, 0, 0.5f, {0, 0, 100, 25}},
      {FillMethod::Vertical, 1, 0.5f, {0, 25, 100, 50}},
      {FillMethod::Horizontal, 0, 1.5f, {0, 0, 100, 50}},  // clamped
  };
  for (const Case& c : cases) {
    UiBatch b;
    AddFilled(b, {}, {0, 0, 100, 50}, {0, 0, 1, 1}, c.method, c.origin, c.amount, 0xFFFFFFFF);
    Bounds r = BoundsOf(b);
    EXPECT_FLOAT_EQ(r.x0, c.expected.x0);
    EXPECT_FLOAT_EQ(r.x1, c.expected.x1);
    EXPECT_FLOAT_EQ(r.y0, c.expected.y0);
    EXPECT_FLOAT_EQ(r.y1, c.expected.y1);
    // The texture is cut, not squeezed: uv follows position.
    for (auto& v : b.vertices()) {
      // The full uv square spans the full rectangle, so a fill from the right that starts at x =
      // 75 must start at u = 0.75.
      EXPECT_FLOAT_EQ(v.u, v.x / 100);
      EXPECT_FLOAT_EQ(v.v, v.y / 50);
    }
  }
  UiBatch none;
  AddFilled(none, {}, {0, 0, 100, 50}, {}, FillMethod::Horizontal, 0, 0, 0xFFFFFFFF);
  EXPECT_TRUE(none.indices().empty());
}

TEST(Geometry, RadialFillCoversItsShareAndSweepsClockwise) {
  // Each eighth of a turn covers one of the square's eight equal triangles.
  for (int origin = 0; origin < 4; ++origin)
    for (int eighths = 1; eighths <= 8; ++eighths) {
      UiBatch b;
      AddFilled(b, {}, {0, 0, 100, 100}, {0, 0, 1, 1}, FillMethod::Radial360, origin, eighths / 8.0f, 0xFFFFFFFF);
      // Three eighths, for instance, must cover 3750 of the 10000 square pixels, from whichever
      // origin the sweep starts.
      EXPECT_NEAR(Area(b), eighths / 8.0f * 100 * 100, 0.5f) << "origin " << origin << " eighths " << eighths;
    }
  // In between, the edge of the fill points at the angle swept so far.
  static constexpr float kStart[4] = {-90, 0, 90, 180};
  for (int origin = 0; origin < 4; ++origin)
    for (float amount : {0.1f, 0.3f, 0.62f, 0.9f}) {
      UiBatch b;
      AddFilled(b, {}, {0, 0, 100, 100}, {0, 0, 1, 1}, FillMethod::Radial360, origin, amount, 0xFFFFFFFF);
      // This relies on AddFilled emitting the outer end of the sweeping edge as its last vertex; a
      // changed vertex order breaks the check, not necessarily the picture.
      const UiVertex& end = b.vertices().back();
      float deg = std::atan2(end.y - 50, end.x - 50) * kRad2Deg;
      // Clockwise lowers the angle, as y points up. Origin 0 at 0.3 gives -90 - 108 = -198, which
      // remainder folds to 162, within the range atan2 returns.
      float want = std::remainder(kStart[origin] - amount * 360, 360.0f);
      EXPECT_NEAR(std::remainder(deg - want, 360.0f), 0, 0.01f) << "origin " << origin << " amount " << amount;
    }
  // A quarter clockwise from each origin lands in a known quadrant.
  struct Case {
    int origin;
    float cx, cy;  // signs of the centroid relative to the centre
  };
  const Case quarters[] = {{0, -1, -1}, {1, 1, -1}, {2, 1, 1}, {3, -1, 1}};
  for (const Case& c : quarters) {
    UiBatch b;
    AddFilled(b, {}, {0, 0, 100, 100}, {0, 0, 1, 1}, FillMethod::Radial360, c.origin, 0.25f, 0xFFFFFFFF);
    Vec2 m = Centroid(b);
    // A filled quarter is a 50 by 50 square whose centroid lies 25 from the centre on both axes;
    // multiplying by the expected sign makes the right quadrant positive, well above 5.
    EXPECT_GT((m.x - 50) * c.cx, 5) << "origin " << c.origin;
    EXPECT_GT((m.y - 50) * c.cy, 5) << "origin " << c.origin;
  }
}

TEST(Geometry, TransformMapsRotationAndScale) {
  Mat4 m = Mat4::TRS({100, 50, 0}, Quat::AngleAxis(90, {0, 0, 1}), {2, 2, 1});
  Affine2 a = Affine2::FromMat4(m);
  // Scale, then rotation, then translation: (10, 0) becomes (20, 0), turns to (0, 20) and lands on
  // (100, 70).
  Vec2 p = a({10, 0});
  EXPECT_NEAR(p.x, 100, 1e-4);
  EXPECT_NEAR(p.y, 70, 1e-4);
  EXPECT_NEAR(a.scaleX(), 2, 1e-5);
  EXPECT_FALSE(a.axisAligned());
}

TEST(Geometry, FitAspectKeepsTheShapeInsideThePivotSide) {
  // A square in 200 by 100 is limited by the height; the pivot shares out the 100 pixels left
  // over, half of them in front.
  Rect r = FitAspect({0, 0, 200, 100}, {0.5f, 0.5f}, 1.0f);
  EXPECT_EQ(r, (Rect{50, 0, 100, 100}));
  r = FitAspect({0, 0, 200, 100}, {0, 0}, 4.0f);
  EXPECT_EQ(r, (Rect{0, 0, 200, 50}));
}

TEST(Batch, CommandsBreakOnlyOnTextureOrClipChange) {
  UiBatch b;
  auto quad = [&] { AddRectQuad(b, {}, {0, 0, 10, 10}, {}, 0xFFFFFFFF); };
  const ClipRect none;
  const ClipRect clip{true, 0, 0, 50, 50};
  Texture own;
  for (int i = 0; i < 100; ++i) {
    b.SetState({0, nullptr}, none);
    quad();
  }
  EXPECT_EQ(b.drawCalls(), 1);
  b.SetState({0, nullptr}, clip);  // same texture, clipped
  quad();
  b.SetState({1, nullptr}, clip);  // another atlas page
  quad();
  b.SetState({-1, &own}, clip);  // a texture of its own
  quad();
  b.SetState({-1, &own}, clip);
  quad();
  b.SetState({0, nullptr}, none);  // a state change without geometry opens nothing
  b.SetState({-1, &own}, clip);
  quad();
  ASSERT_EQ(b.drawCalls(), 4);
  EXPECT_EQ(b.commands()[0].indexCount, 600u);
  // Three quads of six indices: the last one joins the open command, since the state in between
  // drew nothing.
  EXPECT_EQ(b.commands()[3].indexCount, 18u);
  // The three commands before it hold 600 + 6 + 6 indices.
  EXPECT_EQ(b.commands()[3].firstIndex, 612u);
}

TEST(Batch, ClipRectsIntersect) {
  // The numbers after the flag are x, y, width and height: b reaches to 150 and 180, so a cuts the
  // overlap off at 100 both ways.
  ClipRect a{true, 0, 0, 100, 100}, b{true, 50, 80, 100, 100}, off;
  EXPECT_EQ(a.Intersect(b), (ClipRect{true, 50, 80, 50, 20}));
  // A clip that is switched off limits nothing, unlike the empty one that disjoint rectangles
  // give.
  EXPECT_EQ(a.Intersect(off), a);
  EXPECT_TRUE(a.Intersect(ClipRect{true, 200, 200, 5, 5}).empty());
}

TEST(Atlas, RegionsNeverOverlapAndFillUpCleanly) {
  Atlas atlas(256, 2);
  std::vector<AtlasRegion> regions;
  for (int i = 0; i < 2000; ++i) {
    // Sizes vary from 10 by 12 to 16 by 16. Even 2000 of the smallest need 240000 pixels against
    // 131072 on two pages, so the loop must end at the break.
    AtlasRegion r = atlas.Allocate(10 + i % 7, 12 + i % 5);
    if (!r.valid()) break;
    regions.push_back(r);
  }
  EXPECT_TRUE(atlas.full());
  EXPECT_EQ(atlas.pageCount(), 2u);
  EXPECT_GT(regions.size(), 200u);
  // Padding included, no two regions on a page share a pixel.
  const int pad = Atlas::kPadding;
  for (size_t i = 0; i < regions.size(); ++i)
    for (size_t j = i + 1; j < regions.size(); ++j) {
      const AtlasRegion &a = regions[i], &b = regions[j];
      if (a.page != b.page) continue;
      // Each region grows by the padding on all sides; two are apart once they clear each other
      // along one axis, and touching edges are allowed.
      bool apart = a.x + a.w + pad <= b.x - pad || b.x + b.w + pad <= a.x - pad ||
                   a.y + a.h + pad <= b.y - pad || b.y + b.h + pad <= a.y - pad;
      ASSERT_TRUE(apart) << i << " and " << j;
    }
  EXPECT_FALSE(atlas.Allocate(300, 10).valid());  // larger than a page
  uint64_t gen = atlas.generation();
  atlas.Clear();
  EXPECT_NE(atlas.generation(), gen);
  EXPECT_FALSE(atlas.full());
  EXPECT_TRUE(atlas.Allocate(100, 100).valid());
}

TEST(Atlas, PicturesBleedTheirEdgeIntoThePaddingAndWhiteIsWhite) {
  Atlas atlas(64, 1);
  AtlasRegion r = atlas.Allocate(2, 2);
  const uint8_t px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255};
  // Rows are 8 bytes apart, two RGBA pixels; the first row is the lower one.
  atlas.WriteRgba(r, px, 8);
  auto at = [&](int x, int y) { return atlas.page(0).rgba.data() + (y * 64 + x) * 4; };
  EXPECT_EQ(at(r.x - 1, r.y)[0], 255);           // left of red: red
  EXPECT_EQ(at(r.x + 2, r.y)[1], 255);           // right of green: green
  EXPECT_EQ(at(r.x + 2, r.y + 2)[0], 9);         // beyond the top right pixel: that pixel
  Vec2 w = atlas.whiteUv();
  const uint8_t* white = at(static_cast<int>(w.x * 64), static_cast<int>(w.y * 64));
  EXPECT_EQ(white[0] & white[1] & white[2] & white[3], 255);
}

// Without kept pixels the same bytes wait as blocks for the GPU and are
// gone once uploaded: a page never costs a CPU copy.
TEST(Atlas, WithoutKeptPixelsWritesWaitAsBlocksUntilUploaded) {
  Atlas kept(64, 1), streamed(64, 1);
  streamed.SetKeepPixels(false);
  EXPECT_TRUE(streamed.page(0).rgba.empty());
  const uint8_t px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255};
  const uint8_t coverage[6] = {10, 20, 30, 40, 50, 60};
  AtlasRegion a = kept.Allocate(2, 2), b = streamed.Allocate(2, 2);
  AtlasRegion ga = kept.Allocate(3, 2), gb = streamed.Allocate(3, 2);
  // Both atlases must place the regions alike, or the byte comparison below would look at
  // different spots.
  ASSERT_EQ(a.x, b.x);
  ASSERT_EQ(ga.y, gb.y);
  kept.WriteRgba(a, px, 8);
  streamed.WriteRgba(b, px, 8);
  kept.WriteCoverage(ga, coverage, 3);
  streamed.WriteCoverage(gb, coverage, 3);
  // The white block, the picture with its padding, the glyph.
  ASSERT_EQ(streamed.page(0).pending.size(), 3u);
  for (const Atlas::Pending& block : streamed.page(0).pending)
    for (int y = 0; y < block.h; ++y)
      for (int x = 0; x < block.w; ++x)
        for (int c = 0; c < 4; ++c)
          ASSERT_EQ(block.rgba[(y * block.w + x) * 4 + c], kept.page(0).rgba[((block.y + y) * 64 + block.x + x) * 4 + c])
              << "at " << block.x + x << "," << block.y + y;
  EXPECT_EQ(streamed.page(0).pending[1].w, 4) << "the picture's block includes its padding";
  streamed.MarkUploaded(0);
  EXPECT_TRUE(streamed.page(0).pending.empty());
  // Emptying the list alone could leave its memory reserved; zero capacity shows it was released.
  EXPECT_EQ(streamed.page(0).pending.capacity(), 0u);
}

}  // namespace
}  // namespace racer
