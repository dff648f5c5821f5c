// World-space text, headless (estimated glyph widths): bounds by anchor,
// lines and their alignment, Chinese and damaged text, drawing lists.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/fieldio.h"
#include "engine/text/text_mesh.h"
#include "support/world.h"

namespace racer {
namespace {

class TextMeshTest : public World {
 protected:
  TextMesh* Label(const std::string& text, float size = 0.5f) {
    auto* t = engine().CreateObject("Plate")->AddComponent<TextMesh>();
    t->text = text;
    t->characterSize = size;
    return t;
  }
  // Compares x and y and leaves z out; the last argument names the case when a check fails.
  static void ExpectBox(const Bounds& b, Vec2 lo, Vec2 hi, const std::string& what) {
    EXPECT_NEAR(b.min().x, lo.x, 1e-4) << what;
    EXPECT_NEAR(b.min().y, lo.y, 1e-4) << what;
    EXPECT_NEAR(b.max().x, hi.x, 1e-4) << what;
    EXPECT_NEAR(b.max().y, hi.y, 1e-4) << what;
  }
};

TEST_F(TextMeshTest, TheAnchorPutsThatPointOfTheBlockAtTheOrigin) {
  // "AB": 1.1 em wide, 1 em from descender to ascender; 0.5 units per em.
  struct Case {
    TextAnchor anchor;
    Vec2 lo, hi;
  };
  // The block is 1.1 x 0.5 = 0.55 wide and 0.5 high, with y pointing up. UpperLeft puts its top
  // left corner at the origin, so it reaches from 0 to 0.55 in x and from -0.5 to 0 in y;
  // MiddleCenter halves both ways.
  const Case cases[] = {
      {TextAnchor::UpperLeft, {0, -0.5f}, {0.55f, 0}},
      {TextAnchor::MiddleCenter, {-0.275f, -0.25f}, {0.275f, 0.25f}},
      {TextAnchor::LowerRight, {-0.55f, 0}, {0, 0.5f}},
      {TextAnchor::MiddleLeft, {0, -0.25f}, {0.55f, 0.25f}},
  };
  TextMesh* t = Label("AB");
  for (const Case& c : cases) {
    // Setting the field is all it takes: the next read of the bounds or the mesh must already
    // follow the new anchor.
    t->anchor = c.anchor;
    ExpectBox(t->localBounds(), c.lo, c.hi, "anchor " + std::to_string(static_cast<int>(c.anchor)));
    // Every glyph lies inside the block.
    for (Vec3 v : t->mesh()->vertices) {
      EXPECT_GE(v.x, c.lo.x - 1e-4);
      EXPECT_LE(v.x, c.hi.x + 1e-4);
      EXPECT_GE(v.y, c.lo.y - 1e-4);
      EXPECT_LE(v.y, c.hi.y + 1e-4);
    }
  }
  // Twice the character size, twice the block.
  t->characterSize = 1;
  // The anchor is still MiddleLeft from the last case, so the doubled block is centred on y = 0
  // and starts at x = 0.
  ExpectBox(t->localBounds(), {0, -0.5f}, {1.1f, 0.5f}, "size 1, middle left");
}

TEST_F(TextMeshTest, LinesStackDownAndAlignWithinTheBlock) {
  TextMesh* t = Label("AB\nC", 1);
  t->anchor = TextAnchor::UpperLeft;
  t->lineSpacing = 2;
  EXPECT_EQ(t->lineCount(), 2);
  EXPECT_EQ(t->glyphCount(), 3);
  // A line advances by 1.2 em times the spacing, here 2.4, and the last line adds its own height
  // of 1, giving 3.4. The width is that of the longer line, "AB".
  ExpectBox(t->localBounds(), {0, -(1 + 1.2f * 2)}, {1.1f, 0}, "two lines");
  // Each glyph has four vertices and the line break has none, so A takes 0 to 3, B 4 to 7 and C
  // starts at 8.
  auto lastGlyphLeft = [&] { return t->mesh()->vertices[8].x; };  // "C", the third quad
  t->alignment = TextAlignment::Left;
  // The quad begins a margin of 0.06 of the glyph's 0.55 advance in from the pen. "C" leaves 1.1 -
  // 0.55 = 0.55 free on its line: centring adds half of that and right alignment all of it.
  EXPECT_NEAR(lastGlyphLeft(), 0.55f * 0.06f, 1e-4);
  t->alignment = TextAlignment::Center;
  EXPECT_NEAR(lastGlyphLeft(), 0.275f + 0.55f * 0.06f, 1e-4);
  t->alignment = TextAlignment::Right;
  EXPECT_NEAR(lastGlyphLeft(), 0.55f + 0.55f * 0.06f, 1e-4);
  EXPECT_LT(t->mesh()->vertices[8].y, -2.4f + 1e-3);  // below the first line's descender
}

TEST_F(TextMeshTest, ChineseControlCharactersAndDamagedText) {
  TextMesh* t = Label("京A 8", 1);
  EXPECT_EQ(t->glyphCount(), 3);  // the space takes room but draws nothing
  // The Chinese character is a full em wide, A and 8 are 0.55 each and the space is 0.3.
  EXPECT_NEAR(t->localBounds().size().x, 1 + 0.55f + 0.3f + 0.55f, 1e-4);

  struct Case {
    std::string text;
    std::string printable;
  };
  // Control characters vanish, a tab turns into a space and a line break stays. Each damaged byte
  // becomes one replacement character, so a sequence cut after two bytes gives two. The literals
  // are split because a hex escape would otherwise swallow the following letter as another digit.
  const Case cases[] = {
      {"A\x01" "B\x7F", "AB"},
      {"A\tB", "A B"},
      {"A\nB", "A\nB"},
      {"\xC3" "A", "\xEF\xBF\xBD" "A"},          // a lead byte without its follower
      {"\xE4\xBA", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // cut short
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong
      {"\xE4\xBA\xAC", "京"},
  };
  for (const Case& c : cases) EXPECT_EQ(TextMesh::Printable(c.text), c.printable) << c.text;

  t->text = std::string(10000, 'W');
  EXPECT_EQ(t->glyphCount(), 10000);
  t->text = "";
  EXPECT_EQ(t->glyphCount(), 0);
  // With nothing to draw there is no mesh at all, so users of mesh() must allow for null even
  // though the bounds remain valid.
  EXPECT_FALSE(t->mesh());
  EXPECT_NEAR(t->localBounds().size().y, 1, 1e-4);  // an empty text is one line high
}

TEST_F(TextMeshTest, ACameraDrawsItAsTransparentTextAndSeesChanges) {
  TextMesh* t = Label("RACER");
  t->transform()->SetPosition({0, 0, 5});
  t->color = Color::Hex(0xFFC928);
  Camera* cam = engine().CreateObject("Camera")->AddComponent<Camera>();
  CameraPass pass = Graphics::BuildPass(*cam);
  ASSERT_EQ(pass.items.size(), 1u);
  EXPECT_EQ(pass.items[0].renderer, t);
  EXPECT_EQ(pass.items[0].shader->name, "Racer/Text");
  EXPECT_TRUE(pass.items[0].transparent);
  EXPECT_EQ(pass.items[0].mesh->colors[0], Color::Hex(0xFFC928));
  // One quad per letter, two triangles each.
  EXPECT_EQ(pass.items[0].mesh->triangles.size(), 5u * 6);

  // mesh() may be called many times a frame, so it must rebuild on a change alone. The version
  // shows this: the same after a second call, different once the text has changed.
  const uint32_t v = t->mesh()->version();
  EXPECT_EQ(t->mesh()->version(), v);  // unchanged: not rebuilt
  t->text = "粤B";
  EXPECT_NE(t->mesh()->version(), v);
  EXPECT_EQ(t->glyphCount(), 2);
  t->text = "";
  // An emptied text gives no draw item, rather than an item without a mesh.
  EXPECT_TRUE(Graphics::BuildPass(*cam).items.empty());
}

TEST_F(TextMeshTest, TemplatesSetItsFieldsByName) {
  TextMesh* t = Label("");
  RefResolver r{nullptr, &engine().resources()};
  std::string error;
  // The field lookup is dereferenced at once, so the name passed in must exist on the class.
  auto write = [&](const char* f, const nlohmann::json& v) {
    return WriteField(t, *TextMesh::StaticClass().FindField(f), v, r, error);
  };
  EXPECT_TRUE(write("text", "Racer"));
  EXPECT_TRUE(write("anchor", "LowerCenter"));
  EXPECT_TRUE(write("alignment", "Right"));
  EXPECT_TRUE(write("color", "#1A1A1A"));
  EXPECT_TRUE(write("material", {{"shader", "Racer/Text"}, {"color", {1, 1, 1, 0.8}}}));
  // An unknown enum name is refused and leaves the field alone, which is why the alignment below
  // is still Right.
  EXPECT_FALSE(write("alignment", "Justified"));
  EXPECT_EQ(t->anchor, TextAnchor::LowerCenter);
  EXPECT_EQ(t->alignment, TextAlignment::Right);
  EXPECT_EQ(t->glyphCount(), 5);
  EXPECT_EQ(t->sharedMaterial(), t->material);
}

}  // namespace
}  // namespace racer
