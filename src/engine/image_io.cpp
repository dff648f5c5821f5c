// PNG files through libpng's simplified API, which converts every colour type
// and bit depth to 8-bit RGBA for us.
#include <png.h>
#include <stb/stb_image_resize.h>

#include <algorithm>
#include <cstring>

#include "resources.h"

namespace racer {

namespace {
// A picture bigger than this is a damaged or hostile file, not a game asset.
constexpr png_uint_32 kMaxSide = 16384;
}  // namespace

TexturePtr DecodePng(const std::string& file, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) {
    error = file + ": " + image.message;
    png_image_free(&image);
    return nullptr;
  }
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
    error = file + ": picture size " + std::to_string(image.width) + "x" + std::to_string(image.height) +
            " is out of range";
    png_image_free(&image);
    return nullptr;
  }
  image.format = PNG_FORMAT_RGBA;

  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  // A negative stride makes libpng fill rows from the end of the buffer, so
  // the top of the picture lands last: row 0 is the bottom, as GL expects.
  const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), stride, nullptr)) {
    error = file + ": " + image.message;
    png_image_free(&image);
    return nullptr;
  }
  png_image_free(&image);
  auto tex = std::make_shared<Texture>(static_cast<int>(image.width), static_cast<int>(image.height), std::move(pixels));
  tex->name = file;
  return tex;
}

std::vector<uint8_t> ResizePicture(const uint8_t* rgba, int w, int h, int newW, int newH) {
  std::vector<uint8_t> out(static_cast<size_t>(std::max(newW, 0)) * std::max(newH, 0) * 4);
  if (out.empty() || !rgba || w <= 0 || h <= 0) return out;
  stbir_resize_uint8_generic(rgba, w, h, 0, out.data(), newW, newH, 0, 4, 3, 0, STBIR_EDGE_CLAMP,
                             STBIR_FILTER_DEFAULT, STBIR_COLORSPACE_LINEAR, nullptr);
  return out;
}

bool ReadPngSize(const std::string& file, int& width, int& height, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) {
    error = file + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  png_image_free(&image);
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
    error = file + ": picture size " + std::to_string(image.width) + "x" + std::to_string(image.height) +
            " is out of range";
    return false;
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return true;
}

bool EncodePng(const std::string& file, int w, int h, const uint8_t* rgbaTopRowFirst, std::string& error) {
  if (w <= 0 || h <= 0 || static_cast<png_uint_32>(w) > kMaxSide || static_cast<png_uint_32>(h) > kMaxSide ||
      !rgbaTopRowFirst) {
    error = file + ": cannot write a " + std::to_string(w) + "x" + std::to_string(h) + " picture";
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&image, file.c_str(), 0, rgbaTopRowFirst, 0, nullptr)) {
    error = file + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  png_image_free(&image);
  return true;
}

}  // namespace racer
