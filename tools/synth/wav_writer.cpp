/*
 * Writes a 44-byte RIFF header and then the samples in one forward pass, so the sizes come from
 * the sample count up front.
 */
#include "wav_writer.h"

#include <cmath>
#include <cstdint>
#include <fstream>

namespace synth {
namespace {

// Shifts put the low byte first whatever the host's byte order: 0x1234 goes out as 34 12.
void Put16(std::ofstream& f, uint16_t v) {
  const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
  f.write(b, 2);
}
void Put32(std::ofstream& f, uint32_t v) {
  const char b[4] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                     static_cast<char>((v >> 16) & 0xff), static_cast<char>(v >> 24)};
  f.write(b, 4);
}

}  // namespace

bool WriteWav(const std::string& file, const Buffer& samples, int sampleRate, std::string& error) {
  std::ofstream f(file, std::ios::binary | std::ios::trunc);
  if (!f) {
    error = "cannot write " + file;
    return false;
  }
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  f.write("RIFF", 4);
  // Counts what follows this field: 4 for WAVE, 24 for the fmt chunk, 8 for the data header, then
  // the samples.
  Put32(f, 36 + dataBytes);
  f.write("WAVE", 4);
  f.write("fmt ", 4);
  Put32(f, 16);
  Put16(f, 1);  // PCM
  Put16(f, 1);  // mono
  Put32(f, static_cast<uint32_t>(sampleRate));
  Put32(f, static_cast<uint32_t>(sampleRate) * 2);
  Put16(f, 2);   // block align
  Put16(f, 16);  // bits per sample
  f.write("data", 4);
  Put32(f, dataBytes);
  for (float v : samples) {
    // Clamping first keeps peaks from wrapping in the 16-bit cast: 1.5 gives 32767, -1 gives
    // -32767.
    long s = std::lround(std::clamp(v, -1.f, 1.f) * 32767.f);
    Put16(f, static_cast<uint16_t>(static_cast<int16_t>(s)));
  }
  if (!f) {
    error = "write failed for " + file;
    return false;
  }
  return true;
}

}  // namespace synth
