// Writes a clip as a 16-bit mono PCM WAV file, the plainest form every
// decoder reads.
#pragma once
#include <string>

#include "dsp.h"

namespace synth {

bool WriteWav(const std::string& file, const Buffer& samples, int sampleRate, std::string& error);

}  // namespace synth
