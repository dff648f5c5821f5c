/*
 * Writes pictures to PNG files and reads them back, checking pixels, row order and failures. The
 * encoder takes rows from the top down while a decoded texture holds them from the bottom up, so
 * the expected values are flipped. Each test works in a folder of its own that the fixture makes
 * and removes. Failures are expected as a false or null result with the reason in the error
 * string, not as exceptions.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/resources.h"

namespace fs = std::filesystem;

namespace racer {
namespace {

class PngTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    // The process id keeps test programs running side by side apart, and the counter does so for
    // the tests within one process.
    dir_ = fs::temp_directory_path() / ("racer-png-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

// A 3x2 picture whose every pixel differs, alpha included.
std::vector<uint8_t> Pixels(int w, int h) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Rows follow each other from the top without gaps: in a picture 3 wide, pixel (1, 1) starts
      // at byte (1 * 3 + 1) * 4 = 16.
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      // Red tells columns apart and green rows, so a swapped axis or channel shows. Pixel (2, 1)
      // is 90, 110, 17, 160. Larger pictures wrap at 256: green in row 3 is 290, stored as 34.
      p[0] = static_cast<uint8_t>(10 + x * 40);
      p[1] = static_cast<uint8_t>(20 + y * 90);
      p[2] = static_cast<uint8_t>(x * 7 + y * 3);
      // Only the top row is opaque, so lost alpha shows in the rows below it.
      p[3] = static_cast<uint8_t>(y == 0 ? 255 : 60 + x * 50);
    }
  return px;
}

TEST_F(PngTest, RoundTripPutsTheTopRowLast) {
  const int w = 3, h = 2;
  const auto top = Pixels(w, h);
  std::string error;
  ASSERT_TRUE(EncodePng(Path("a.png"), w, h, top.data(), error)) << error;

  TexturePtr tex = DecodePng(Path("a.png"), error);
  ASSERT_TRUE(tex) << error;
  EXPECT_EQ(tex->width, w);
  EXPECT_EQ(tex->height, h);
  ASSERT_EQ(tex->rgba.size(), top.size());
  const size_t row = w * 4;
  for (int y = 0; y < h; ++y) {
    SCOPED_TRACE(y);
    // Texture row y (from the bottom) is picture row h-1-y (from the top).
    EXPECT_EQ(std::vector<uint8_t>(tex->rgba.begin() + y * row, tex->rgba.begin() + (y + 1) * row),
              std::vector<uint8_t>(top.begin() + (h - 1 - y) * row, top.begin() + (h - y) * row));
  }
}

TEST_F(PngTest, GreyPictureDecodesToOpaqueRgba) {
  // Written by libpng directly, so the decoder meets a colour type we never write.
  const uint8_t grey[4] = {0, 85, 170, 255};  // 2x2, top row first
  png_image image;
  // libpng's simplified interface wants the struct cleared and its version set before the first
  // call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = 2;
  image.height = 2;
  image.format = PNG_FORMAT_GRAY;
  // The second 0 is the row stride and means tightly packed rows.
  ASSERT_TRUE(png_image_write_to_file(&image, Path("g.png").c_str(), 0, grey, 0, nullptr));

  std::string error;
  TexturePtr tex = DecodePng(Path("g.png"), error);
  ASSERT_TRUE(tex) << error;
  // The lower grey row, 170 and 255, comes first; each grey fills three channels and alpha becomes
  // 255.
  const std::vector<uint8_t> bottomRowFirst = {170, 170, 170, 255, 255, 255, 255, 255,
                                               0,   0,   0,   255, 85,  85,  85,  255};
  EXPECT_EQ(tex->rgba, bottomRowFirst);
}

TEST_F(PngTest, BadFilesGiveNullAndAReason) {
  const auto px = Pixels(16, 16);
  std::string error;
  ASSERT_TRUE(EncodePng(Path("good.png"), 16, 16, px.data(), error));
  std::stringstream whole;
  whole << std::ifstream(Path("good.png"), std::ios::binary).rdbuf();
  const std::string good = whole.str();

  struct Case {
    const char* name;
    std::string bytes;
  };
  // A PNG signature takes 8 bytes and the header chunk ends at byte 33, so a cut at 20 falls
  // inside the header, while scrambling from byte 50 leaves both whole and spoils what follows.
  const Case cases[] = {
      {"empty", ""},
      {"text", "this is not a picture"},
      {"signature only", good.substr(0, 8)},
      {"cut in the header", good.substr(0, 20)},
      {"cut in the pixels", good.substr(0, good.size() / 2)},
      {"pixels scrambled", good.substr(0, 50) + std::string(good.size() - 50, '\x13')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // DecodePng opens it.
    std::ofstream(Path("bad.png"), std::ios::binary) << c.bytes;
    // Cleared so that the reason left by the case before cannot satisfy the check.
    error.clear();
    EXPECT_EQ(DecodePng(Path("bad.png"), error), nullptr);
    EXPECT_NE(error.find("bad.png"), std::string::npos) << error;
  }
  error.clear();
  EXPECT_EQ(DecodePng(Path("missing.png"), error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST_F(PngTest, EncodeRefusesWhatItCannotWrite) {
  const auto px = Pixels(2, 2);
  std::string error;
  EXPECT_FALSE(EncodePng(Path("z.png"), 0, 2, px.data(), error));
  EXPECT_FALSE(EncodePng(Path("z.png"), 2, -1, px.data(), error));
  EXPECT_FALSE(EncodePng(Path("z.png"), 2, 2, nullptr, error));
  error.clear();
  // The encoder does not create missing folders; it has to report that the file cannot be opened.
  EXPECT_FALSE(EncodePng(Path("no/such/dir/z.png"), 2, 2, px.data(), error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace racer
