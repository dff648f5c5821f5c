// Pictures from files on a GPU backend: drawn without a CPU copy, read again
// when the atlas starts over or the picture comes back; the world-text page
// grows when full; the memory report counts each kind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "gl_window_test.h"
#include "backends/font.h"
#include "backends/text_mesh_gl.h"
#include "backends/ui_renderer.h"
#include "engine/engine.h"
#include "engine/render/frame_stats.h"
#include "engine/resources.h"
#include "engine/text/text_mesh.h"
#include "engine/ui.h"

namespace fs = std::filesystem;

namespace racer {
namespace {

// A folder of solid-colour pictures, found as "Pics/<name>".
class PictureFolder {
 public:
  PictureFolder() {
    static int counter = 0;
    dir_ = fs::temp_directory_path() / ("racer-picmem-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
    fs::create_directories(dir_ / "Pics");
  }
  ~PictureFolder() { fs::remove_all(dir_); }
  void Write(const std::string& name, int w, int h, Color c) const {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
      px[i] = static_cast<uint8_t>(c.r * 255);
      px[i + 1] = static_cast<uint8_t>(c.g * 255);
      px[i + 2] = static_cast<uint8_t>(c.b * 255);
      px[i + 3] = 255;
    }
    std::string error;
    ASSERT_TRUE(EncodePng((dir_ / "Pics" / (name + ".png")).string(), w, h, px.data(), error)) << error;
  }
  std::string root() const { return dir_.string(); }

 private:
  fs::path dir_;
};

Image* ImageAt(Engine& engine, GameObject* canvas, Vec2 pos, Vec2 size, SpritePtr sprite) {
  GameObject* g = engine.CreateObject("Picture", true, canvas->transform());
  auto* rt = static_cast<RectTransform*>(g->transform());
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  Image* img = g->AddComponent<Image>();
  img->sprite = std::move(sprite);
  return img;
}

GameObject* MakeCanvas(Engine& engine, Vec2 reference) {
  GameObject* c = engine.CreateObject("Canvas", true);
  c->AddComponent<Canvas>();
  c->AddComponent<CanvasScaler>()->referenceResolution = reference;
  return c;
}

TEST(PictureAtlasTest, APackedPictureIsReadAgainFromItsFileWhenTheAtlasStartsOver) {
  PictureFolder folder;
  folder.Write("icon", 16, 16, Color(1, 0, 0, 1));
  EngineConfig cfg;
  cfg.clock = std::make_shared<ManualClock>();
  Engine engine(cfg);
  engine.resources().AddSearchRoot(folder.root());
  Texture::SetGpuKeepsPictures(true);  // as a window does
  UiRenderer renderer;
  renderer.atlas().SetKeepPixels(false);
  UiBatch batch;
  ImageAt(engine, MakeCanvas(engine, {1280, 720}), {0, 0}, {16, 16}, engine.resources().LoadSprite("Pics/icon"));
  engine.Frame(1.0 / 60);

  // The red block (with its padding) waits for its upload; the picture
  // itself holds nothing any more.
  auto redBlockWaits = [&] {
    for (const Atlas::Pending& b : renderer.atlas().page(0).pending)
      if (b.w == 18 && b.h == 18 && b.rgba[0] == 255 && b.rgba[1] == 0) return true;
    return false;
  };
  renderer.Build(engine, batch);
  EXPECT_TRUE(redBlockWaits());
  SpritePtr icon = engine.resources().LoadSprite("Pics/icon");
  EXPECT_FALSE(icon->texture->HasPixels());
  renderer.atlas().MarkUploaded(0);

  renderer.atlas().Clear();  // glyphs of many sizes filled it
  renderer.Build(engine, batch);
  EXPECT_TRUE(redBlockWaits()) << "packed again from the file";
  EXPECT_EQ(batch.drawCalls(), 1);
  EXPECT_FALSE(icon->texture->HasPixels());
  Texture::SetGpuKeepsPictures(false);
}

TEST(PictureAtlasTest, TheSmallFirstPageGivesWayToLargerPagesOnceFull) {
  Atlas atlas(256, 2, 64);
  EXPECT_EQ(atlas.pageSize(), 64);
  int placed = 0;
  while (atlas.Allocate(10, 10).valid()) ++placed;
  // Skyline packing: 25 regions of 12 x 12 (padding included) in 64 x 64, the white block aside.
  EXPECT_GE(placed, 20);
  EXPECT_EQ(atlas.pageCount(), 1u);
  EXPECT_TRUE(atlas.full());
  EXPECT_TRUE(atlas.willGrow());
  const uint64_t generation = atlas.generation();
  atlas.Clear();
  EXPECT_NE(atlas.generation(), generation) << "owners place everything again";
  EXPECT_EQ(atlas.pageSize(), 256);
  EXPECT_FLOAT_EQ(atlas.Uv(128, 64).x, 0.5f);
  while (atlas.Allocate(100, 100).valid()) {
  }
  EXPECT_EQ(atlas.pageCount(), 2u);
  EXPECT_FALSE(atlas.willGrow());
  atlas.Clear();
  EXPECT_EQ(atlas.pageSize(), 256) << "it grows once";
}

TEST(PictureAtlasTest, AScreenOfManyPicturesGrowsTheAtlasAndDrawsFromItAgain) {
  EngineConfig cfg;
  cfg.clock = std::make_shared<ManualClock>();
  Engine engine(cfg);
  UiRenderer renderer;
  UiBatch batch;
  GameObject* canvas = MakeCanvas(engine, {1280, 720});
  // Twenty 300 x 300 pictures: more than a 1024 page holds.
  std::vector<Image*> images;
  for (int i = 0; i < 20; ++i) {
    auto t = std::make_shared<Texture>(300, 300, std::vector<uint8_t>(300 * 300 * 4, static_cast<uint8_t>(i * 10)));
    auto s = std::make_shared<Sprite>();
    s->texture = t;
    s->rect = {0, 0, 300, 300};
    images.push_back(ImageAt(engine, canvas, {-600.0f + i * 60, 0}, {50, 50}, s));
  }
  engine.Frame(1.0 / 60);
  EXPECT_EQ(renderer.atlas().pageSize(), 1024);
  renderer.Build(engine, batch);
  EXPECT_GT(batch.drawCalls(), 1) << "what did not fit drew from textures of its own";
  renderer.Build(engine, batch);
  EXPECT_EQ(renderer.atlas().pageSize(), 2048);
  EXPECT_EQ(batch.drawCalls(), 1) << "all in one larger page";

  // Made small again for the next screen: one that still needs the room
  // grows it again, one that needs less keeps the small page.
  renderer.ShrinkAtlas();
  renderer.Build(engine, batch);
  EXPECT_EQ(renderer.atlas().pageSize(), 1024);
  renderer.Build(engine, batch);
  EXPECT_EQ(renderer.atlas().pageSize(), 2048);
  EXPECT_EQ(batch.drawCalls(), 1);
  for (size_t i = 1; i < images.size(); ++i) images[i]->gameObject()->SetActive(false);
  engine.Frame(1.0 / 60);
  renderer.ShrinkAtlas();
  renderer.Build(engine, batch);
  renderer.Build(engine, batch);
  EXPECT_EQ(renderer.atlas().pageSize(), 1024);
  EXPECT_EQ(renderer.atlas().pageCount(), 1u);
  EXPECT_EQ(batch.drawCalls(), 1) << "the one picture left, from the small page";
}

class PictureMemoryGlTest : public GlWindowTest {
 protected:
  void SetUp() override {
    OpenWindow(320, 240, "picture memory test");
    if (IsSkipped()) return;
    engine->resources().AddSearchRoot(folder.root());
    canvas = MakeCanvas(*engine, {320, 240});
  }
  static Color At(const Texture& t, int x, int y) {
    const uint8_t* p = t.rgba.data() + (static_cast<size_t>(y) * t.width + x) * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
  }
  static void ExpectColor(Color got, Color want, const char* where) {
    EXPECT_NEAR(got.r, want.r, 0.03) << where;
    EXPECT_NEAR(got.g, want.g, 0.03) << where;
    EXPECT_NEAR(got.b, want.b, 0.03) << where;
  }

  PictureFolder folder;
  GameObject* canvas = nullptr;
};

TEST_F(PictureMemoryGlTest, PicturesFromFilesAreDrawnWithoutACpuCopyAndComeBackAfterBeingLetGo) {
  folder.Write("small", 32, 32, Color(1, 0, 0, 1));   // packed into the atlas
  folder.Write("large", 600, 600, Color(0, 1, 0, 1));  // a texture of its own
  SpritePtr small = engine->resources().LoadSprite("Pics/small");
  SpritePtr large = engine->resources().LoadSprite("Pics/large");
  ASSERT_TRUE(small && large);
  EXPECT_FALSE(small->texture->HasPixels()) << "not read before it is drawn";
  Image* a = ImageAt(*engine, canvas, {-80, 0}, {60, 60}, small);
  Image* b = ImageAt(*engine, canvas, {80, 0}, {60, 60}, large);

  TexturePtr shot = Shot();
  ASSERT_TRUE(shot);
  ExpectColor(At(*shot, 80, 120), Color(1, 0, 0, 1), "the packed picture");
  ExpectColor(At(*shot, 240, 120), Color(0, 1, 0, 1), "the large picture");
  EXPECT_FALSE(small->texture->HasPixels());
  EXPECT_FALSE(large->texture->HasPixels());

  // Nothing holds them: they are gone, GPU copies included; loaded again,
  // they are drawn again.
  std::weak_ptr<Texture> gone = large->texture;
  engine->DestroyImmediate(a->gameObject());
  engine->DestroyImmediate(b->gameObject());
  small.reset();
  large.reset();
  Shot();
  EXPECT_TRUE(gone.expired());
  ImageAt(*engine, canvas, {-80, 0}, {60, 60}, engine->resources().LoadSprite("Pics/large"));
  ImageAt(*engine, canvas, {80, 0}, {60, 60}, engine->resources().LoadSprite("Pics/small"));
  shot = Shot();
  ASSERT_TRUE(shot);
  ExpectColor(At(*shot, 80, 120), Color(0, 1, 0, 1), "the large picture, back");
  ExpectColor(At(*shot, 240, 120), Color(1, 0, 0, 1), "the packed picture, back");
}

TEST_F(PictureMemoryGlTest, APictureIsUploadedAtTheSizeItIsDrawnAndLetGoWhenNotShown) {
  folder.Write("backdrop", 640, 480, Color(1, 1, 0, 1));
  Image* img = ImageAt(*engine, canvas, {0, 0}, {160, 120}, engine->resources().LoadSprite("Pics/backdrop"));
  const Texture* t = img->sprite->texture.get();
  Shot();
  int w = 0, h = 0;
  bool mipmapped = true;
  ASSERT_TRUE(window.gl()->OwnTextureInfo(t, w, h, mipmapped));
  // A quarter of its size on screen: a quarter uploaded, no mipmaps needed.
  EXPECT_EQ(w, 160);
  EXPECT_EQ(h, 120);
  EXPECT_FALSE(mipmapped);

  // Drawn larger, it is uploaded again from its file, larger; drawn
  // smaller too, it gets mipmaps.
  static_cast<RectTransform*>(img->transform())->sizeDelta = {320, 240};
  Image* thumb = ImageAt(*engine, canvas, {-140, -100}, {32, 24}, img->sprite);
  TexturePtr shot = Shot();
  ASSERT_TRUE(window.gl()->OwnTextureInfo(t, w, h, mipmapped));
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
  EXPECT_TRUE(mipmapped);
  ExpectColor(At(*shot, 160, 120), Color(1, 1, 0, 1), "the backdrop");
  EXPECT_FALSE(img->sprite->texture->HasPixels());

  // Out of sight for a while, its GPU copy goes; shown again, it comes back.
  img->gameObject()->SetActive(false);
  thumb->gameObject()->SetActive(false);
  for (int i = 0; i < 320; ++i) {
    engine->Frame(1.0 / 60);
    window.Render(*engine);
  }
  EXPECT_FALSE(window.gl()->OwnTextureInfo(t, w, h, mipmapped));
  img->gameObject()->SetActive(true);
  shot = Shot();
  ExpectColor(At(*shot, 160, 120), Color(1, 1, 0, 1), "the backdrop, back");
  EXPECT_TRUE(window.gl()->OwnTextureInfo(t, w, h, mipmapped));
}

TEST_F(PictureMemoryGlTest, TheMemoryReportCountsEachKind) {
  auto* label = engine->CreateObject("Label", true, canvas->transform())->AddComponent<Text>();
  label->text = "Start";
  Shot();
  window.Present();  // the report is made as frames are shown
  const MemoryReport before = FrameStats::Last().memory;
  if (Font::Shared()) {
    EXPECT_GT(before.fonts, 0) << "glyphs and the font itself";
  }

  // A 600 x 600 picture drawn at 200 x 200: its GPU copy at that size,
  // and no CPU copy.
  folder.Write("large", 600, 600, Color(0, 0, 1, 1));
  ImageAt(*engine, canvas, {0, 0}, {200, 200}, engine->resources().LoadSprite("Pics/large"));
  for (int i = 0; i < 30; ++i) {
    Shot();
    window.Present();
  }
  const int64_t added = FrameStats::Last().memory.textures - before.textures;
  EXPECT_GE(added, 200 * 200 * 4);
  EXPECT_LE(added, 200 * 200 * 4 * 4 / 3 + 4096);
}

TEST_F(PictureMemoryGlTest, TheWorldTextPageGrowsWhenFull) {
  Font* font = Font::Shared();
  if (!font || !font->HasGlyph(U'京')) GTEST_SKIP() << "no Chinese font here";
  FontGlyphSource& source = FontGlyphSource::Shared();
  TextShape shape;
  source.Shape("京A", 64, shape);
  const int before = source.pageSize();
  ASSERT_GE(before, 512);
  // Enough different glyphs at 64 px to fill a 512 page many times.
  std::string many;
  for (char32_t c = U'一'; c < U'一' + 150; ++c) {
    char buf[4] = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                   static_cast<char>(0x80 | (c & 0x3F)), 0};
    many += buf;
  }
  const uint64_t generation = source.generation();
  source.Shape(many, 64, shape);
  EXPECT_EQ(source.pageSize(), 1024);
  EXPECT_EQ(source.texture()->width, 1024);
  EXPECT_EQ(source.texture()->height, 1024);
  if (before < 1024) {
    EXPECT_GT(source.generation(), generation) << "texts shaped before are shaped again";
  }
  ASSERT_EQ(shape.lines.size(), 1u);
  EXPECT_EQ(shape.lines[0].quads.size(), 150u) << "every glyph found room";
}

}  // namespace
}  // namespace racer
