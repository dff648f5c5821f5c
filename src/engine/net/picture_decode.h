// Pictures from bytes that came from outside (PNG or JPEG, told apart by
// their signature). The header's size is checked against a pixel limit before
// anything is allocated, so a small file that claims a huge picture
// (a decompression bomb) costs nothing.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/resources.h"

namespace racer {

struct PictureLimits {
  int64_t maxPixels = 4096 * 4096;
  int maxSide = 8192;
};

// Null and a reason in `error` for anything that is not a whole, sane
// picture: unknown format, truncated data, a header that lies, too many pixels.
TexturePtr DecodePicture(std::string_view bytes, const PictureLimits& limits, std::string& error);

}  // namespace racer
