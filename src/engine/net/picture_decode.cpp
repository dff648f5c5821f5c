// libpng's simplified API for PNG, libjpeg-turbo for JPEG; both write 8-bit
// RGBA with the first row at the bottom, as textures keep it.
#include "engine/net/picture_decode.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>  // before jpeglib.h, which uses FILE
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

namespace racer {

namespace {

// The 64-bit parameters keep w * h from overflowing, and the side checks come before the product.
// Limits are inclusive: by default 8192x2048 is exactly the permitted pixel count and passes,
// while 8192x2049 fails.
bool SizeAllowed(int64_t w, int64_t h, const PictureLimits& limits, std::string& error) {
  if (w <= 0 || h <= 0 || w > limits.maxSide || h > limits.maxSide || w * h > limits.maxPixels) {
    error = "picture size " + std::to_string(w) + "x" + std::to_string(h) + " is over the limit of " +
            std::to_string(limits.maxPixels) + " pixels";
    return false;
  }
  return true;
}

TexturePtr DecodePngBytes(std::string_view bytes, const PictureLimits& limits, std::string& error) {
  png_image image;
  // libpng requires a zeroed structure with its version set before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    error = std::string("not a readable PNG: ") + image.message;
    png_image_free(&image);
    return nullptr;
  }
  if (!SizeAllowed(image.width, image.height, limits, error)) {
    png_image_free(&image);
    return nullptr;
  }
  // Has to be set before the size and stride macros below, which compute from it. RGBA makes them
  // count 4 bytes per pixel.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  // A negative stride makes libpng fill the buffer from its last row upwards, while the pointer
  // passed is still the buffer's start. A picture 2 pixels wide has stride -8.
  const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), stride, nullptr)) {
    error = std::string("damaged PNG: ") + image.message;
    png_image_free(&image);
    return nullptr;
  }
  // Releases libpng's internal state only. The width and height live in the local structure and
  // stay readable.
  png_image_free(&image);
  return std::make_shared<Texture>(static_cast<int>(image.width), static_cast<int>(image.height), std::move(pixels));
}

// libjpeg reports errors by calling error_exit, which must not return.
struct JpegError {
  // Must stay the first member: libjpeg hands back a pointer to it, and JpegFail casts that to the
  // whole JpegError.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX] = {};
};

void JpegFail(j_common_ptr info) {
  auto* err = reinterpret_cast<JpegError*>(info->err);
  (*info->err->format_message)(info, err->message);
  // Lands at the setjmp in ReadJpeg, which then returns 1. The message was formatted beforehand,
  // while the error details were at hand.
  std::longjmp(err->jump, 1);
}

// A truncated JPEG only warns in libjpeg (it pads with grey); for a download
// that is a damaged picture.
void JpegWarn(j_common_ptr info, int level) {
  // Negative levels are warnings. Other warnings and trace messages are dropped, so a slightly
  // faulty picture still decodes.
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) JpegFail(info);
}

// Kept out of the function that calls setjmp, so that no object with a
// destructor lives across the jump.
bool ReadJpeg(jpeg_decompress_struct& cinfo, JpegError& err, std::string_view bytes, const PictureLimits& limits,
              int& width, int& height, std::vector<uint8_t>& pixels, std::string& error) {
  // Returns 0 when first called and 1 after a JpegFail, so errors raised by the calls below end
  // here.
  if (setjmp(err.jump)) {
    error = std::string("damaged JPEG: ") + err.message;
    return false;
  }
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  if (!SizeAllowed(cinfo.image_width, cinfo.image_height, limits, error)) return false;
  // Belongs between reading the header, which sets a default colour space, and starting
  // decompression, which uses it. This libjpeg-turbo format fills alpha with 255.
  cinfo.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);
  const size_t w = cinfo.output_width, h = cinfo.output_height;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  pixels.resize(w * h * 4);
  while (cinfo.output_scanline < cinfo.output_height) {
    // Flips the picture: with h = 3, scanline 0 goes to row 2 and scanline 2 to row 0.
    JSAMPROW row = pixels.data() + (h - 1 - cinfo.output_scanline) * w * 4;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}

TexturePtr DecodeJpegBytes(std::string_view bytes, const PictureLimits& limits, std::string& error) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  // Fills in every handler with its default, so the two replacements have to come after it.
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegFail;
  err.mgr.emit_message = JpegWarn;
  jpeg_create_decompress(&cinfo);
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  const bool ok = ReadJpeg(cinfo, err, bytes, limits, width, height, pixels, error);
  // Runs after success and failure alike, as ReadJpeg leaves cleanup to its caller.
  jpeg_destroy_decompress(&cinfo);
  return ok ? std::make_shared<Texture>(width, height, std::move(pixels)) : nullptr;
}

}  // namespace

TexturePtr DecodePicture(std::string_view bytes, const PictureLimits& limits, std::string& error) {
  static constexpr unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() >= sizeof kPng && std::memcmp(bytes.data(), kPng, sizeof kPng) == 0)
    return DecodePngBytes(bytes, limits, error);
  // Length is tested before the bytes are read. The casts matter because plain char may be signed,
  // and 0xFF would then never match.
  if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF)
    return DecodeJpegBytes(bytes, limits, error);
  error = "not a PNG or JPEG picture";
  return nullptr;
}

}  // namespace racer
