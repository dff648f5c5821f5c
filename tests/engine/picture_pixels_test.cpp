// Pictures' pixels over their life: read when first needed, let go once a GPU
// backend holds them, read again from the file; the resource cache keeps a
// picture only while something holds it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace fs = std::filesystem;

namespace racer {
namespace {

// Each test gets its own folder and Engine. The switch that says a GPU holds the pictures is
// static and outlives both, so the fixture counts how often it was turned on.
class PicturePixelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    // The process id keeps test processes running side by side apart, the counter the tests within
    // one process.
    dir_ = fs::temp_directory_path() / ("racer-pixels-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
    fs::create_directories(dir_ / "Pics");
    EngineConfig cfg;
    cfg.clock = std::make_shared<ManualClock>();
    engine_ = std::make_unique<Engine>(cfg);
    engine_->resources().AddSearchRoot(dir_.string());
    listener_ = Log::AddListener([this](LogLevel, const std::string& line) { logged_ += line + "\n"; });
  }
  void TearDown() override {
    Log::RemoveListener(listener_);
    // One call with false for each with true, so the next test starts without a backend again.
    for (; keepings_ > 0; --keepings_) Texture::SetGpuKeepsPictures(false);
    engine_.reset();
    fs::remove_all(dir_);
  }
  // As an open window does.
  void GpuKeepsPictures() {
    Texture::SetGpuKeepsPictures(true);
    ++keepings_;
  }
  // A w x h picture: red rising along x, green the row from the top.
  void WritePicture(const std::string& name, int w, int h) {
    // Colours must fit a byte: red holds up to x 12, green up to y 8. The largest picture here, 8
    // x 8, reaches 140 and 210.
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        p[0] = static_cast<uint8_t>(x * 20);
        p[1] = static_cast<uint8_t>(y * 30);
        p[2] = 77;
        p[3] = 255;
      }
    std::string error;
    // A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_TRUE(EncodePng((dir_ / "Pics" / (name + ".png")).string(), w, h, px.data(), error)) << error;
  }
  Resources& res() { return engine_->resources(); }

  fs::path dir_;
  std::unique_ptr<Engine> engine_;
  std::string logged_;
  int keepings_ = 0;
  int listener_ = 0;
};

TEST_F(PicturePixelsTest, WithoutAGpuBackendPicturesAreDecodedAtOnceAndKept) {
  WritePicture("a", 4, 3);
  SpritePtr s = res().LoadSprite("Pics/a");
  ASSERT_TRUE(s);
  const TexturePtr& t = s->texture;
  ASSERT_TRUE(t->HasPixels());
  EXPECT_EQ(t->rgba[0], 0);        // bottom left: x 0
  EXPECT_EQ(t->rgba[1], 2 * 30);   // the bottom row is the picture's row 2
  // Without a backend this call must do nothing, since no one else holds the pixels.
  t->ReleasePixels();
  EXPECT_TRUE(t->HasPixels()) << "tests and headless runs read the pixels";
}

TEST_F(PicturePixelsTest, WithAGpuBackendPicturesAreReadWhenNeededAndLetGoAfterUpload) {
  // Comes before the load, because the load decides whether to decode at once.
  GpuKeepsPictures();
  WritePicture("a", 4, 3);
  SpritePtr s = res().LoadSprite("Pics/a");
  ASSERT_TRUE(s);
  const TexturePtr& t = s->texture;
  // The size is known at once (layouts need it), the pixels are not read.
  EXPECT_EQ(t->width, 4);
  EXPECT_EQ(t->height, 3);
  EXPECT_EQ(s->rect.width, 4);
  EXPECT_FALSE(t->HasPixels());
  // Available means that they can be fetched, not that they are in memory now.
  EXPECT_TRUE(t->PixelsAvailable());

  ASSERT_TRUE(t->EnsurePixels());
  // A copy, because ReleasePixels empties the vector it is later compared with.
  const std::vector<uint8_t> first = t->rgba;
  // The first stored row is the bottom one. Pixel 3 starts at byte 12 and its red is 3 * 20 = 60.
  EXPECT_EQ(first[4 * 3], 3 * 20);  // bottom right pixel's red
  t->ReleasePixels();
  EXPECT_FALSE(t->HasPixels());
  // A cleared vector may keep its memory; only a capacity of 0 shows that it was freed.
  EXPECT_EQ(t->rgba.capacity(), 0u) << "the memory itself is given back";
  ASSERT_TRUE(t->EnsurePixels());
  EXPECT_EQ(t->rgba, first) << "read again, the same picture";
}

TEST_F(PicturePixelsTest, PicturesReadBeforeTheFirstWindowOpensLetGoOfTheirPixelsThen) {
  WritePicture("early", 4, 4);
  SpritePtr s = res().LoadSprite("Pics/early");
  // 2 x 2 pixels of 4 bytes, made in code. With no file to read again it must keep them when the
  // backend arrives, unlike the loaded picture.
  auto made = std::make_shared<Texture>(2, 2, std::vector<uint8_t>(16, 1));
  ASSERT_TRUE(s->texture->HasPixels());
  GpuKeepsPictures();
  EXPECT_FALSE(s->texture->HasPixels());
  EXPECT_TRUE(s->texture->EnsurePixels());
  EXPECT_TRUE(made->HasPixels());
}

TEST_F(PicturePixelsTest, PicturesMadeInCodeKeepTheirPixels) {
  GpuKeepsPictures();
  auto t = std::make_shared<Texture>();
  t->width = t->height = 2;
  t->rgba.assign(16, 9);
  t->ReleasePixels();
  EXPECT_TRUE(t->HasPixels()) << "nothing could bring them back";
}

TEST_F(PicturePixelsTest, APictureWhoseFileIsGoneIsLoggedOnceAndNotDrawn) {
  GpuKeepsPictures();
  WritePicture("gone", 2, 2);
  SpritePtr s = res().LoadSprite("Pics/gone");
  ASSERT_TRUE(s);
  fs::remove(dir_ / "Pics" / "gone.png");
  EXPECT_FALSE(s->texture->EnsurePixels());
  // Asked twice on purpose: the second failure must not log again.
  EXPECT_FALSE(s->texture->EnsurePixels());
  EXPECT_FALSE(s->texture->PixelsAvailable());
  EXPECT_NE(logged_.find("\"Pics/gone\" cannot be read again"), std::string::npos) << logged_;
  // The first and the last place of the text are the same, so it occurs once; the line above rules
  // out that it is missing.
  EXPECT_EQ(logged_.find("cannot be read again"), logged_.rfind("cannot be read again")) << "once: " << logged_;

  // A file replaced by one of another size is not taken for the picture.
  WritePicture("moved", 2, 2);
  SpritePtr m = res().LoadSprite("Pics/moved");
  WritePicture("moved", 5, 5);
  // The sprite was laid out for 2 x 2, so pixels of a 5 x 5 file would not fit the size it already
  // gave out.
  EXPECT_FALSE(m->texture->EnsurePixels());
  EXPECT_NE(logged_.find("now 5x5, was 2x2"), std::string::npos) << logged_;
}

TEST_F(PicturePixelsTest, TheCacheKeepsAPictureOnlyWhileSomethingHoldsIt) {
  WritePicture("btn", 8, 8);
  // The border lies in a file beside the picture, so it has to be applied at every load, not only
  // at the first.
  std::ofstream(dir_ / "Pics" / "sprites.json") << R"({"btn": {"border": [1, 2, 3, 4]}})";
  SpritePtr held = res().LoadSprite("Pics/btn");
  ASSERT_TRUE(held);
  EXPECT_EQ(res().LoadSprite("Pics/btn"), held) << "one picture while it is held";
  // A weak pointer watches the texture without keeping it alive, so it expires if the cache holds
  // no strong one.
  std::weak_ptr<Texture> texture = held->texture;
  held.reset();
  EXPECT_TRUE(texture.expired()) << "nothing holds it: its memory is gone";

  SpritePtr again = res().LoadSprite("Pics/btn");
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->texture->HasPixels());
  EXPECT_EQ(again->border[1], 2) << "the nine-slice border comes with it again";
  EXPECT_EQ(again->border[3], 4);

  // Registered pictures stay: nothing could make them again.
  auto made = std::make_shared<Sprite>();
  made->texture = std::make_shared<Texture>();
  res().RegisterSprite("Pics/made", made);
  // After this the cache is the only owner, and the sprite must still be found.
  made.reset();
  EXPECT_TRUE(res().LoadSprite("Pics/made"));
}

TEST_F(PicturePixelsTest, TheMemoryOfEveryTextureIsCountedByKind) {
  // The counters cover every texture in the process, so the test compares with these starting
  // values and not with 0.
  const int64_t pictures = Texture::CpuBytesOfAll(false), glyphs = Texture::CpuBytesOfAll(true);
  auto t = std::make_shared<Texture>(16, 16, std::vector<uint8_t>(16 * 16 * 4));
  auto g = std::make_shared<Texture>();
  // The kind goes by this flag as it stands when counted: it is set after the texture was made.
  g->glyphs = true;
  g->rgba.resize(1000);
  EXPECT_EQ(Texture::CpuBytesOfAll(false) - pictures, 16 * 16 * 4);
  // At least, not exactly: a vector may reserve more than the 1000 bytes asked for.
  EXPECT_GE(Texture::CpuBytesOfAll(true) - glyphs, 1000);
  auto copy = std::make_shared<Texture>(*t);
  // The copy owns its pixels and counts as well: 2 * 1024 bytes.
  EXPECT_EQ(Texture::CpuBytesOfAll(false) - pictures, 2 * 16 * 16 * 4);
  t.reset();
  copy.reset();
  g.reset();
  // Back at the exact start: each texture, the copied one too, takes off what it had added.
  EXPECT_EQ(Texture::CpuBytesOfAll(false), pictures);
  EXPECT_EQ(Texture::CpuBytesOfAll(true), glyphs);
}

}  // namespace
}  // namespace racer
