// PNG reading: pictures come from asset packs the host hands over, so any
// bytes may arrive. A picture that decodes has the pixels its size says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/resources.h"
#include "scratch.h"

using namespace racer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = fuzz::Files().Write("in.png", data, size);
  std::string error;
  TexturePtr tex = DecodePng(file, error);
  if (!tex) {
    if (error.empty()) std::abort();  // a failure always says why
    return 0;
  }
  if (tex->width <= 0 || tex->height <= 0 ||
      tex->rgba.size() != static_cast<size_t>(tex->width) * static_cast<size_t>(tex->height) * 4)
    std::abort();
  return 0;
}
