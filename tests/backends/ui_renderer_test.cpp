// What the interface renderer makes of the UI model: batching, clipping,
// colours, text placement and the caret. No window needed.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>

#include "engine/engine.h"
#include "engine/ui.h"
#include "backends/font.h"
#include "backends/glyph_cache.h"
#include "backends/ui_renderer.h"

namespace racer {
namespace {

// The fill value 200 goes into the alpha byte too, so this sprite is partly see-through; a test
// that needs an opaque one must overwrite the alpha. The sprite's rect spans the whole texture.
SpritePtr MakeSprite(int w, int h, bool linear = true) {
  auto t = std::make_shared<Texture>();
  t->name = "test";
  t->width = w;
  t->height = h;
  t->filterLinear = linear;
  // Casting the first factor makes the whole product size_t instead of int.
  t->rgba.assign(static_cast<size_t>(w) * h * 4, 200);
  auto s = std::make_shared<Sprite>();
  s->texture = t;
  s->rect = {0, 0, static_cast<float>(w), static_cast<float>(h)};
  return s;
}

// A test describes a scene with the helpers, calls Build(), then inspects the batch and the
// renderer's statistics. Canvas units equal pixels until a test changes the screen size, so
// expected coordinates can be worked out by hand.
class UiRendererTest : public ::testing::Test {
 protected:
  // The engine has to exist before MakeCanvas, which creates its objects through it. The manual
  // clock keeps real time out of the results.
  void SetUp() override {
    EngineConfig cfg;
    cfg.clock = std::make_shared<ManualClock>();
    engine = std::make_unique<Engine>(cfg);
    canvas = MakeCanvas("Canvas", 0);
  }
  void TearDown() override { engine.reset(); }

  GameObject* MakeCanvas(const std::string& name, int order) {
    GameObject* c = engine->CreateObject(name, true);
    c->AddComponent<Canvas>()->sortingOrder = order;
    auto* s = c->AddComponent<CanvasScaler>();
    s->referenceResolution = {1280, 720};
    return c;
  }
  // Positions count from the parent's centre: {0, 0} with size 200x100 on the 1280x720 canvas
  // starts at x 540, y 310. The cast is unchecked and relies on the true argument having given the
  // object a RectTransform.
  GameObject* Box(const std::string& name, Vec2 pos, Vec2 size, GameObject* parent = nullptr) {
    GameObject* g = engine->CreateObject(name, true, (parent ? parent : canvas)->transform());
    auto* rt = static_cast<RectTransform*>(g->transform());
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return g;
  }
  Image* ImageBox(const std::string& name, Vec2 pos, Vec2 size, GameObject* parent = nullptr) {
    return Box(name, pos, size, parent)->AddComponent<Image>();
  }
  // The size of 30 is relied on by the caret test, which expects two full-width characters to take
  // about 60 pixels.
  Text* Label(const std::string& s, Vec2 pos, Vec2 size, GameObject* parent = nullptr) {
    Text* t = Box("Label", pos, size, parent)->AddComponent<Text>();
    t->text = s;
    t->fontSize = 30;
    return t;
  }
  // Runs a frame before reading the scene, so changes made by the test are taken up first. A
  // second call replaces the batch's contents rather than adding to them, which lets one test
  // build repeatedly.
  void Build() {
    engine->Frame(1.0 / 60);
    renderer.Build(*engine, batch);
  }
  // Vertices whose colour is exactly this (packed) colour.
  std::vector<UiVertex> WithColor(Color c) const {
    // Copies keep drawing order, so each run of four is one quad, and they stay valid after the
    // next Build(). Tests give graphics distinct colours to tell them apart here.
    std::vector<UiVertex> out;
    for (auto& v : batch.vertices())
      if (v.rgba == PackColor(c)) out.push_back(v);
    return out;
  }

  std::unique_ptr<Engine> engine;
  // Owned by the engine, so it must not be used once TearDown has reset that.
  GameObject* canvas = nullptr;
  // Kept between builds of one test, so later builds meet an atlas that already holds earlier
  // pictures.
  UiRenderer renderer;
  UiBatch batch;
};

TEST_F(UiRendererTest, AMenuOfSharedSpritesTextAndColoursIsOneDrawCall) {
  SpritePtr button = MakeSprite(64, 64);
  SpritePtr icon = MakeSprite(32, 32);  // another texture, packed in the same atlas
  for (int i = 0; i < 60; ++i) {
    // The last button is centred at -500 + 59 * 16 = 444 and ends at 504, short of the screen edge
    // at 640, so culling plays no part in the counts.
    Image* img = ImageBox("Button", {-500.0f + i * 16, 0}, {120, 50});
    img->sprite = i % 2 ? button : icon;
    // With the choice of sprite by i % 2, this yields all four pairs: i = 0 is icon and simple, 1
    // button and sliced, 2 icon and sliced, 3 button and simple.
    img->type = i % 3 ? ImageType::Sliced : ImageType::Simple;
    ImageBox("Plain", {-500.0f + i * 16, 100}, {10, 10});
    if (Font::Shared()) Label("开始 Start " + std::to_string(i), {-500.0f + i * 16, -100}, {200, 40});
  }
  Build();
  // Three graphics a round with a font, two without: 60 * 3 = 180 or 60 * 2 = 120.
  EXPECT_EQ(renderer.stats().graphics, Font::Shared() ? 180 : 120);
  EXPECT_EQ(batch.drawCalls(), 1);
  EXPECT_TRUE(batch.commands()[0].texture == (BatchTexture{0, nullptr}));
}

TEST_F(UiRendererTest, MasksClipTheirChildrenAndCullWhatIsOutside) {
  ImageBox("Before", {0, 0}, {50, 50});
  GameObject* mask = Box("Mask", {0, 0}, {200, 100});
  mask->AddComponent<RectMask>();
  mask->AddComponent<Image>()->color = Color(1, 0, 0, 1);  // the mask's own picture is not clipped
  ImageBox("Inside", {0, 0}, {300, 20}, mask)->color = Color(0, 1, 0, 1);
  // Spans y 375 to 425 from the centre while the mask spans -50 to 50, so nothing of it can show.
  ImageBox("Outside", {0, 400}, {50, 50}, mask)->color = Color(0, 0, 1, 1);
  ImageBox("After", {0, 0}, {50, 50});
  Build();
  // A change of clip starts a new command: "Before" and the mask's own picture share the first,
  // "Inside" has the second, and "After" needs a third because clipping is off again.
  ASSERT_EQ(batch.drawCalls(), 3);
  const ClipRect& clip = batch.commands()[1].clip;
  // The canvas is 1280x720 on a 1280x720 screen: 200x100 around the centre.
  EXPECT_EQ(clip, (ClipRect{true, 540, 310, 200, 100}));
  EXPECT_FALSE(batch.commands()[0].clip.enabled);
  EXPECT_FALSE(batch.commands()[2].clip.enabled);
  EXPECT_EQ(renderer.stats().culled, 1);
  EXPECT_TRUE(WithColor(Color(0, 0, 1, 1)).empty());
  // Still one whole quad although it is 300 wide in a 200 wide mask: the clip rectangle does the
  // cutting, not the geometry.
  EXPECT_EQ(WithColor(Color(0, 1, 0, 1)).size(), 4u);
}

TEST_F(UiRendererTest, ColourIsColourTimesTintTimesGroupOpacity) {
  GameObject* group = Box("Group", {0, 0}, {400, 400});
  group->AddComponent<CanvasGroup>()->alpha = 0.5f;
  Image* img = ImageBox("Img", {0, 0}, {100, 100}, group);
  img->color = Color(1, 0.5f, 1, 0.8f);
  img->tint = Color(0.5f, 1, 1, 1);
  Build();
  // Red is 1 * 0.5, green 0.5 * 1, blue 1 * 1 and alpha 0.8 * 1 * 0.5 = 0.4. The group's opacity
  // touches alpha alone.
  EXPECT_EQ(WithColor(Color(0.5f, 0.5f, 1, 0.4f)).size(), 4u);
}

// Each object has a different reason to be left out, and would otherwise be a plain visible box,
// so one leftover vertex means one of the reasons was missed.
TEST_F(UiRendererTest, NothingInvisibleIsDrawn) {
  GameObject* hidden = Box("Hidden", {0, 0}, {100, 100});
  hidden->AddComponent<Image>();
  hidden->SetActive(false);
  ImageBox("Disabled", {0, 0}, {100, 100})->SetEnabled(false);
  ImageBox("Clear", {0, 0}, {100, 100})->color = Color::Clear();
  // Its left edge is at 1950 from the centre, and the screen ends at 640.
  ImageBox("OffScreen", {2000, 0}, {100, 100});
  GameObject* faded = Box("Faded", {0, 0}, {100, 100});
  faded->AddComponent<CanvasGroup>()->alpha = 0;
  ImageBox("InFaded", {0, 0}, {100, 100}, faded);
  GameObject* world = MakeCanvas("World", 5);
  // The interface batch takes nothing from a world-space canvas, even for a box that would sit
  // mid-screen.
  world->GetComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
  ImageBox("InWorld", {0, 0}, {100, 100}, world);
  Build();
  EXPECT_TRUE(batch.vertices().empty());
  EXPECT_EQ(batch.drawCalls(), 0);
}

// An opaque layer over the whole screen hides what was drawn before it (and
// the 3-D view, which the window then skips); anything less than opaque,
// whole and square leaves the screen uncovered.
TEST_F(UiRendererTest, AnOpaqueFullScreenLayerHidesWhatIsUnderIt) {
  // Makes the sprite opaque by setting each fourth byte to 255, then gives the first pixel alone
  // the requested alpha. One pixel at 254 is enough to lose the covering.
  auto picture = [](uint8_t oneAlpha) {
    SpritePtr s = MakeSprite(64, 64);
    for (size_t i = 3; i < s->texture->rgba.size(); i += 4) s->texture->rgba[i] = 255;
    s->texture->rgba[3] = oneAlpha;
    return s;
  };
  // Each change is applied to a panel that would otherwise cover the screen, so a false result has
  // a single cause.
  struct Case {
    const char* what;
    std::function<void(Image&, RectTransform&)> change;
    bool covers;
  };
  // The panel is centred, so taking 2 off its width uncovers one pixel column on each side: it
  // then runs from 1 to 1279.
  const Case cases[] = {
      {"a plain colour", [](Image&, RectTransform&) {}, true},
      {"an opaque picture", [&](Image& i, RectTransform&) { i.sprite = picture(255); }, true},
      {"a picture with one see-through pixel", [&](Image& i, RectTransform&) { i.sprite = picture(254); }, false},
      {"nearly opaque", [](Image& i, RectTransform&) { i.color.a = 0.99f; }, false},
      {"a pixel short of the edge", [](Image&, RectTransform& rt) { rt.sizeDelta.x -= 2; }, false},
      {"turned", [](Image&, RectTransform& rt) { rt.SetLocalEulerAngles({0, 0, 1}); }, false},
      {"filled halfway", [](Image& i, RectTransform&) {
         i.type = ImageType::Filled;
         i.fillAmount = 0.5f;
       }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Siblings draw in order of creation, so this must come before the panel and "Above" after it.
    Image* under = ImageBox("Under", {0, 0}, {300, 300});
    under->color = Color(1, 0, 0, 1);
    Image* panel = ImageBox("Panel", {0, 0}, {1280, 720});
    panel->color = Color(0, 0, 1, 1);
    c.change(*panel, *static_cast<RectTransform*>(panel->transform()));
    Image* above = ImageBox("Above", {0, 0}, {100, 100});
    above->color = Color(0, 1, 0, 1);
    Build();
    EXPECT_EQ(renderer.stats().screenCovered, c.covers);
    // When the panel covers, the red quad is dropped from the batch altogether, not just painted
    // over.
    EXPECT_EQ(WithColor(Color(1, 0, 0, 1)).empty(), c.covers) << "what lies under the panel";
    EXPECT_EQ(WithColor(Color(0, 1, 0, 1)).size(), 4u) << "what lies above it";
    // Without this, a covering panel from one round would still be there in the next and make its
    // result true. The render target check below also needs an otherwise empty canvas.
    for (GameObject* g : {under->gameObject(), panel->gameObject(), above->gameObject()}) engine->DestroyImmediate(g);
  }
  // A render target's alpha is whatever was drawn into it: never taken as opaque.
  auto target = std::make_shared<Texture>();
  target->width = target->height = 64;
  target->isRenderTarget = true;
  Box("Raw", {0, 0}, {1280, 720})->AddComponent<RawImage>()->texture = target;
  Build();
  EXPECT_FALSE(renderer.stats().screenCovered);
}

TEST_F(UiRendererTest, CanvasesDrawBySortingOrder) {
  GameObject* top = MakeCanvas("Top", 10);
  // Created before the lower canvas's image, so the order of creating images would give the
  // opposite result.
  ImageBox("OnTop", {0, 0}, {10, 10}, top)->color = Color(0, 0, 1, 1);
  ImageBox("Below", {0, 0}, {10, 10})->color = Color(1, 0, 0, 1);
  Build();
  ASSERT_EQ(batch.vertices().size(), 8u);
  // A quad has four vertices, so index 0 opens the first one drawn and index 4 the second.
  EXPECT_EQ(batch.vertices()[0].rgba, PackColor(Color(1, 0, 0, 1)));
  EXPECT_EQ(batch.vertices()[4].rgba, PackColor(Color(0, 0, 1, 1)));
}

TEST_F(UiRendererTest, LargeOrNearestFilteredPicturesUseTheirOwnTexture) {
  Image* big = ImageBox("Big", {0, 0}, {100, 100});
  big->sprite = MakeSprite(1024, 600);
  Image* pixel = ImageBox("Pixel", {0, 0}, {100, 100});
  pixel->sprite = MakeSprite(16, 16, false);
  ImageBox("Plain", {0, 0}, {100, 100});
  Build();
  // A change of texture also ends a command, and the plain box returns to the atlas, so three
  // boxes need three draws.
  ASSERT_EQ(batch.drawCalls(), 3);
  EXPECT_EQ(batch.commands()[0].texture.texture, big->sprite->texture.get());
  EXPECT_EQ(batch.commands()[1].texture.texture, pixel->sprite->texture.get());
  EXPECT_EQ(batch.commands()[2].texture.atlasPage, 0);
  // One entry for each picture drawn from its own texture; the atlas adds none.
  EXPECT_EQ(batch.retained().size(), 2u);
}

TEST_F(UiRendererTest, SpriteRegionsMapIntoTheAtlas) {
  auto s = MakeSprite(64, 32);
  s->rect = {16, 8, 32, 16};  // the middle of the sheet
  Image* img = ImageBox("Img", {0, 0}, {100, 100});
  img->sprite = s;
  Build();
  ASSERT_EQ(batch.vertices().size(), 4u);
  // Vertices 0 and 2 are opposite corners, so their difference spans the region, and multiplying
  // by the page size turns it into texels.
  float u0 = batch.vertices()[0].u, v0 = batch.vertices()[0].v;
  float u1 = batch.vertices()[2].u, v1 = batch.vertices()[2].v;
  const float page = static_cast<float>(renderer.atlas().pageSize());
  EXPECT_NEAR((u1 - u0) * page, 32, 1e-3);
  EXPECT_NEAR((v1 - v0) * page, 16, 1e-3);
  // The sampled pixels are the sprite's, copied into the atlas.
  auto& px = renderer.atlas().page(0).rgba;
  int x = static_cast<int>(u0 * page), y = static_cast<int>(v0 * page);
  // Four bytes a pixel, so this reads the red byte of the region's first texel.
  EXPECT_EQ(px[(y * static_cast<int>(page) + x) * 4], 200);

  // A frame reaching past its texture is cut at the texture's edge.
  s->rect = {48, 24, 64, 64};
  // The image shares this sprite, so the new rect applies without assigning it again. From 48 in a
  // 64 wide sheet 16 texels remain, and from 24 in a 32 high one 8.
  Build();
  ASSERT_EQ(batch.vertices().size(), 4u);
  EXPECT_NEAR((batch.vertices()[2].u - batch.vertices()[0].u) * page, 16, 1e-3);
  EXPECT_NEAR((batch.vertices()[2].v - batch.vertices()[0].v) * page, 8, 1e-3);
}

class UiTextTest : public UiRendererTest {
 protected:
  void SetUp() override {
    // Skipping here leaves the engine null; TearDown still runs and its reset() accepts that.
    if (!Font::Shared()) GTEST_SKIP() << "no font installed (fonts-noto-cjk)";
    UiRendererTest::SetUp();
  }
};

TEST_F(UiTextTest, GlyphsArePixelAlignedAndSizedForTheScreen) {
  Text* t = Label("车库 Garage", {0, 0}, {400, 100});
  t->color = Color(1, 1, 1, 1);
  Build();
  auto glyphs = WithColor(Color(1, 1, 1, 1));
  ASSERT_EQ(glyphs.size(), 8u * 4);  // the space has no quad
  float h1 = 0;
  for (size_t i = 0; i < glyphs.size(); i += 4) {
    // Corner 0 is the bottom left and corner 2 the top right.
    const UiVertex &bl = glyphs[i], &tr = glyphs[i + 2];
    EXPECT_FLOAT_EQ(bl.x, std::round(bl.x));
    EXPECT_FLOAT_EQ(bl.y, std::round(bl.y));
    // The label is 400 wide around the centre at 640, so its glyphs must stay within 440 to 840.
    EXPECT_GE(bl.x, 440);
    EXPECT_LE(tr.x, 840);
    h1 = std::max(h1, tr.y - bl.y);
  }
  // The same label on a larger screen is rasterised larger, one texel per
  // pixel, not stretched.
  for (int width : {1920, 2560}) {
    engine->screen().width = width;
    // Keeping 16:9 makes the canvas scale uniform: 1.5 at 1920 and 2 at 2560.
    engine->screen().height = width * 9 / 16;
    Build();
    auto large = WithColor(Color(1, 1, 1, 1));
    ASSERT_EQ(large.size(), glyphs.size());
    float h2 = 0;
    const float page = static_cast<float>(renderer.atlas().pageSize());
    for (size_t i = 0; i < large.size(); i += 4) {
      h2 = std::max(h2, large[i + 2].y - large[i].y);
      float texelsHigh = (large[i + 2].v - large[i].v) * page;
      EXPECT_NEAR(texelsHigh, large[i + 2].y - large[i].y, 1e-2) << width;
    }
    // Bitmaps have whole-pixel heights, so scaling is not exact; the tolerance of 2 absorbs the
    // rounding.
    EXPECT_NEAR(h2, h1 * width / 1280, 2) << width;
  }
}

TEST_F(UiTextTest, AnOutlineIsOneWidenedGlyphUnderEachGlyph) {
  Text* t = Label("AB", {0, 0}, {400, 100});
  t->color = Color(1, 1, 1, 1);
  t->outlineColor = Color(0, 0, 0, 1);
  // One pixel of outline, two on a screen twice as large.
  for (auto [width, r] : {std::pair{1280, 1.0f}, std::pair{2560, 2.0f}}) {
    engine->screen().width = width;
    engine->screen().height = width * 9 / 16;
    Build();
    // Two glyphs, four vertices each, once as outline and once as fill: 16.
    ASSERT_EQ(batch.vertices().size(), 2u * 4 * 2) << width;
    // Both lists keep the order of the glyphs, so the same index pairs an outline with its own
    // fill.
    const auto outlines = WithColor(Color(0, 0, 0, 1)), fills = WithColor(Color(1, 1, 1, 1));
    ASSERT_EQ(outlines.size(), 8u);
    ASSERT_EQ(fills.size(), 8u);
    // All the outlines come first, so none covers a neighbour's fill.
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(batch.vertices()[i].rgba, PackColor(Color(0, 0, 0, 1)));
    const float page = static_cast<float>(renderer.atlas().pageSize());
    for (size_t i = 0; i < 8; i += 4) {
      EXPECT_FLOAT_EQ(outlines[i].x, fills[i].x - r) << width;
      EXPECT_FLOAT_EQ(outlines[i].y, fills[i].y - r) << width;
      EXPECT_FLOAT_EQ(outlines[i + 2].x, fills[i + 2].x + r) << width;
      EXPECT_FLOAT_EQ(outlines[i + 2].y, fills[i + 2].y + r) << width;
      // Its own bitmap, one texel per pixel.
      EXPECT_NEAR((outlines[i + 2].u - outlines[i].u) * page, outlines[i + 2].x - outlines[i].x, 1e-2);
      // Differing coordinates show that the outline has its own place in the atlas and is not the
      // fill's bitmap stretched.
      EXPECT_NE(outlines[i].u, fills[i].u);
    }
  }
}

TEST(GlyphOutline, CoversTheGlyphMovedToTheFourDiagonalsAsFourBlendedCopiesWould) {
  std::vector<uint8_t> out;
  // One full pixel: the four corners of a 3x3 square, nothing between.
  GlyphCache::OutlineBitmap({255}, 1, 1, 1, out);
  EXPECT_EQ(out, (std::vector<uint8_t>{255, 0, 255, 0, 0, 0, 255, 0, 255}));
  // Two pixels out: the copies stand apart.
  GlyphCache::OutlineBitmap({128, 128}, 2, 1, 2, out);
  // The radius is added on both sides: 2 + 2 * 2 = 6 wide and 1 + 2 * 2 = 5 high. In the top row
  // the copies fill columns 0 to 1 and 4 to 5.
  ASSERT_EQ(out.size(), 6u * 5);
  EXPECT_EQ(out[0], 128);      // one copy
  EXPECT_EQ(out[2], 0);        // between the copies
  EXPECT_EQ(out[4], 128);
  EXPECT_EQ(out[2 * 6 + 0], 0);  // the middle row: the glyph itself is not in it
  EXPECT_EQ(out[4 * 6 + 5], 128);
  // Where copies overlap they cover what two blended halves do.
  GlyphCache::OutlineBitmap({128, 128, 128}, 3, 1, 1, out);
  ASSERT_EQ(out.size(), 5u * 3);
  EXPECT_EQ(out[0], 128);
  // The left copy fills columns 0 to 2 and the right one 2 to 4, so they meet in column 2 only.
  // 128 is slightly over half, giving about 191.8, hence the tolerance of 1.
  EXPECT_NEAR(out[2], 191, 1);  // 1 - (1 - 0.5)^2
  EXPECT_EQ(out[5], 0);         // the middle row is empty
}

TEST_F(UiTextTest, FocusedInputShowsABlinkingCaretAfterTheText) {
  GameObject* box = Box("Input", {0, 0}, {400, 60});
  box->AddComponent<Image>()->color = Color(0.2f, 0.2f, 0.2f, 1);
  auto* field = box->AddComponent<InputField>();
  Text* t = Label("", {0, 0}, {400, 60}, box);
  t->alignment = TextAnchor::MiddleLeft;
  // The caret is drawn in the text's colour, so counting red vertices counts glyphs and caret
  // together; the box needs another colour.
  t->color = Color(1, 0, 0, 1);
  field->textComponent = t;
  field->SetText("名字");
  Build();
  Rect caret;
  EXPECT_FALSE(renderer.caret(caret));
  const size_t unfocused = WithColor(Color(1, 0, 0, 1)).size();

  field->Focus();
  Build();
  ASSERT_TRUE(renderer.caret(caret));
  EXPECT_EQ(WithColor(Color(1, 0, 0, 1)).size(), unfocused + 4);
  // Right of the two characters, inside the field's height.
  EXPECT_GT(caret.x, 440 + 50);
  EXPECT_LT(caret.x, 440 + 70);
  EXPECT_GT(caret.y, 330);
  EXPECT_LT(caret.y + caret.height, 390);
  // Typing moves it on; half a second later it is hidden.
  field->TypeText("abc");
  Build();
  Rect after;
  ASSERT_TRUE(renderer.caret(after));
  EXPECT_GT(after.x, caret.x + 30);
  // Together 0.6 seconds, past the half second. The renderer is then called directly because
  // Build() would run a further frame.
  engine->Frame(0.3);
  engine->Frame(0.3);
  renderer.Build(*engine, batch);
  // Three glyphs of four vertices make 12; a visible caret would make it 16.
  EXPECT_EQ(WithColor(Color(1, 0, 0, 1)).size(), unfocused + 12);  // three more glyphs, no caret
}

TEST_F(UiTextTest, MalformedTextDrawsReplacementsAndGoesOn) {
  // E4 B8 begins a three-byte UTF-8 character that is never finished, and FF cannot occur in
  // UTF-8. The space before "end" also stops the escape from swallowing the e as a hex digit.
  Text* t = Label(std::string("ok\xE4\xB8 \xFF end"), {0, 0}, {400, 100});
  t->color = Color(1, 1, 1, 1);
  Text* huge = Label("x", {0, 0}, {100, 100});
  // This size and the NaN below must not stop the build or the drawing of the first label.
  huge->fontSize = 1e9f;
  Text* nan = Label("x", {0, 0}, {100, 100});
  nan->fontSize = std::nanf("");
  Build();
  // A lower bound: the five letters of "ok" and "end" must be there, while the number of
  // replacement glyphs is left open.
  EXPECT_GE(WithColor(Color(1, 1, 1, 1)).size(), 5u * 4);
}

}  // namespace
}  // namespace racer
