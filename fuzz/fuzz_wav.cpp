// WAV reading: sound files come from asset packs the host hands over, so any
// bytes may arrive. A clip that decodes must also write and read back with
// the same shape.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/resources.h"
#include "scratch.h"

using namespace racer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = fuzz::Files().Write("in.wav", data, size);
  std::string error;
  ClipPtr clip = DecodeWav(file, error);
  if (!clip) {
    if (error.empty()) std::abort();  // a failure always says why
    return 0;
  }
  if (clip->channels < 1 || clip->channels > 2 || clip->sampleRate <= 0 || clip->samples.size() % clip->channels)
    std::abort();
  for (float s : clip->samples)
    if (!(s >= -1.0f && s <= 1.0f)) std::abort();
  const std::string copy = (fuzz::Files().dir() / "out.wav").string();
  if (!EncodeWav(copy, *clip, error)) return 0;  // too long for a WAV file
  ClipPtr again = DecodeWav(copy, error);
  if (!again || again->samples.size() != clip->samples.size() || again->channels != clip->channels ||
      again->sampleRate != clip->sampleRate)
    std::abort();
  return 0;
}
