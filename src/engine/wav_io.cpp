// RIFF WAVE files: PCM 8/16/24/32-bit and 32-bit float, mono or stereo.
// Sound files come from outside the program, so every read is bounds-checked
// against the bytes actually present.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

#include <fcntl.h>
#include <unistd.h>

#include "resources.h"

namespace racer {

namespace {

// 268,435,456 bytes. ReadFile compares against this before it sizes its buffer, so an oversized
// file costs no allocation.
constexpr size_t kMaxFileBytes = size_t{256} << 20;
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Built from single bytes, so p needs no alignment: bytes 34 12 (hex) give 0x1234.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened before its shift; as a plain int, a high p[3] moved up 24 places would run
// into the sign bit.
uint32_t U32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// Opens positioned at the end so that tellg gives the size, then rewinds and reads everything in
// one go. On false, error already names the file.
bool ReadFile(const std::string& file, std::vector<uint8_t>& bytes, std::string& error) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) {
    error = file + ": cannot open";
    return false;
  }
  const std::streamoff size = in.tellg();
  // tellg reports failure as -1, so the sign is tested before the cast to unsigned.
  if (size < 0 || static_cast<uint64_t>(size) > kMaxFileBytes) {
    error = file + ": file too large for a sound";
    return false;
  }
  bytes.resize(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    error = file + ": read failed";
    return false;
  }
  return true;
}

struct Format {
  uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
  uint32_t sampleRate = 0;
};

// Converts one stored sample to a float from -1 to 1. The caller guarantees bits / 8 readable
// bytes at p and a format that passed ParseWav: the default case takes any other depth for 32-bit
// PCM.
float Sample(const uint8_t* p, const Format& f) {
  if (f.tag == kFormatFloat) {
    float v;
    std::memcpy(&v, p, sizeof v);  // RIFF is little-endian, as are our targets
    // NaN would pass through clamp unchanged, so non-finite values become silence first.
    return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
  }
  switch (f.bits) {
    // 0 gives -1, 128 gives 0 and 255 gives 127/128.
    case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;  // 8-bit WAV is unsigned
    case 16: return static_cast<int16_t>(U16(p)) / 32768.0f;
    case 24: {
      // The three bytes fill the top of the word, so the shift back down extends the sign: FF FF
      // FF becomes 0xFFFFFF00, then -1.
      int32_t v = static_cast<int32_t>(uint32_t{p[0]} << 8 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 24) >> 8;
      return v / 8388608.0f;
    }
    // Divided as a double, which holds every 32-bit integer exactly; rounding happens once, in the
    // cast to float.
    default: return static_cast<float>(static_cast<int32_t>(U32(p)) / 2147483648.0);
  }
}

// A chunk id for an error line, unprintable bytes shown as '?'.
std::string ChunkName(const uint8_t* id) {
  std::string name;
  for (int i = 0; i < 4; ++i) name += id[i] >= 0x20 && id[i] < 0x7f ? static_cast<char>(id[i]) : '?';
  return name;
}

}  // namespace

namespace {

// Where a WAV file's samples are and how they are stored.
struct Layout {
  Format fmt;
  size_t dataOffset = 0, dataBytes = 0;
  // 16-bit stereo gives 2 * 2 = 4. Callers divide by this, which relies on ParseWav having refused
  // zero channels and depths below 8 bits.
  size_t frameBytes() const { return size_t{fmt.bits / 8u} * fmt.channels; }
};

// The header of a whole file's bytes, every limit checked; false with
// `what` saying why.
bool ParseWav(const std::vector<uint8_t>& bytes, Layout& out, std::string& what) {
  auto fail = [&](const std::string& why) {
    what = why;
    return false;
  };
  // The length test comes first, since the comparisons read up to byte 11. The RIFF size in bytes
  // 4 to 7 is not consulted.
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return fail("not a RIFF WAVE file");

  Format& fmt = out.fmt;
  bool haveFmt = false;
  const uint8_t* data = nullptr;
  size_t dataBytes = 0;
  // Chunks in any order; unknown ones (LIST, fact, cue) are skipped.
  size_t pos = 12;
  // Needs a whole 8-byte chunk header, so up to 7 stray bytes at the end are ignored. The same
  // condition keeps avail below from wrapping under zero.
  while (pos + 8 <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + pos;
    const size_t size = U32(chunk + 4);
    const size_t avail = bytes.size() - pos - 8;
    const bool isFmt = std::memcmp(chunk, "fmt ", 4) == 0, isData = std::memcmp(chunk, "data", 4) == 0;
    if (size > avail) {
      if (isData) return fail("data chunk declares " + std::to_string(size) + " bytes but only " +
                              std::to_string(avail) + " are present (truncated file)");
      // Once the samples are found, only a cut-off fmt chunk is still an error; before that, any
      // overrun is, as the samples can't be reached.
      if (isFmt || !data) return fail("chunk '" + ChunkName(chunk) + "' runs past the end of the file");
      break;  // a cut-off trailing chunk after the samples does not matter
    }
    if (isFmt) {
      // 16 bytes cover the fields read below. The byte rate at offset 8 is skipped.
      if (size < 16) return fail("fmt chunk too short");
      const uint8_t* f = chunk + 8;
      fmt.tag = U16(f);
      fmt.channels = U16(f + 2);
      fmt.sampleRate = U32(f + 4);
      fmt.blockAlign = U16(f + 12);
      fmt.bits = U16(f + 14);
      // The real format code sits in the sub-format, so an extensible PCM file leaves here with
      // tag 1 and meets the same checks as a plain one.
      if (fmt.tag == kFormatExtensible) {
        if (size < 40) return fail("extensible fmt chunk too short");
        fmt.tag = U16(f + 24);  // first two bytes of the sub-format GUID
      }
      haveFmt = true;
    } else if (isData && !data) {
      // The first data chunk wins; later ones are stepped over.
      data = chunk + 8;
      dataBytes = size;
    }
    // A 5-byte chunk advances 8 + 5 + 1 = 14. If the last chunk lacks its pad byte, pos lands one
    // past the end and the loop simply stops.
    pos += 8 + size + (size & 1);  // chunks are padded to even length
  }
  if (!haveFmt) return fail("no fmt chunk");
  if (!data) return fail("no data chunk");

  if (fmt.tag == kFormatPcm) {
    if (fmt.bits != 8 && fmt.bits != 16 && fmt.bits != 24 && fmt.bits != 32)
      return fail("unsupported PCM bit depth " + std::to_string(fmt.bits));
  } else if (fmt.tag == kFormatFloat) {
    if (fmt.bits != 32) return fail("unsupported float bit depth " + std::to_string(fmt.bits));
  } else {
    return fail("unsupported sample format " + std::to_string(fmt.tag) + " (PCM or float only)");
  }
  if (fmt.channels != 1 && fmt.channels != 2)
    return fail("unsupported channel count " + std::to_string(fmt.channels) + " (mono or stereo only)");
  if (fmt.sampleRate == 0 || fmt.sampleRate > 768000)
    return fail("sample rate " + std::to_string(fmt.sampleRate) + " out of range");
  // Readers step by frameBytes, so the file must agree: 24-bit stereo has to declare 6, and
  // samples padded to 4 bytes (8 a frame) are refused.
  if (fmt.blockAlign != out.frameBytes())
    return fail("block align " + std::to_string(fmt.blockAlign) + " does not match " +
                std::to_string(fmt.channels) + " channels of " + std::to_string(fmt.bits) + " bits");
  // Kept as an offset, not a pointer, so the layout outlives the byte buffer; WavStream seeks by
  // it.
  out.dataOffset = static_cast<size_t>(data - bytes.data());
  out.dataBytes = dataBytes;
  return true;
}

// The file's bytes and its checked layout, or false with the error.
bool ReadWav(const std::string& file, std::vector<uint8_t>& bytes, Layout& layout, std::string& error) {
  if (!ReadFile(file, bytes, error)) return false;
  std::string what;
  if (ParseWav(bytes, layout, what)) return true;
  error = file + ": " + what;
  return false;
}

}  // namespace

// Loads the whole file as interleaved floats. Returns null with error set when reading or parsing
// fails.
ClipPtr DecodeWav(const std::string& file, std::string& error) {
  std::vector<uint8_t> bytes;
  Layout layout;
  if (!ReadWav(file, bytes, layout, error)) return nullptr;
  const Format& fmt = layout.fmt;
  const size_t bytesPerSample = fmt.bits / 8;
  auto clip = std::make_shared<AudioClip>();
  clip->name = file;
  clip->sampleRate = static_cast<int>(fmt.sampleRate);
  clip->channels = fmt.channels;
  // 10 data bytes of 16-bit stereo make 2 frames; the last 2 bytes are left out.
  const size_t frames = layout.dataBytes / layout.frameBytes();  // a partial last frame is dropped
  const uint8_t* data = bytes.data() + layout.dataOffset;
  clip->samples.resize(frames * fmt.channels);
  for (size_t i = 0; i < clip->samples.size(); ++i) clip->samples[i] = Sample(data + i * bytesPerSample, fmt);
  return clip;
}

std::shared_ptr<WavStream> WavStream::Open(const std::string& file, std::string& error) {
  // The header is checked as DecodeWav checks it; only its result is kept.
  std::vector<uint8_t> bytes;
  Layout layout;
  if (!ReadWav(file, bytes, layout, error)) return nullptr;
  // Created before the descriptor is opened, so from then on the destructor closes it.
  std::shared_ptr<WavStream> s(new WavStream());
  s->fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (s->fd_ < 0) {
    error = file + ": cannot open";
    return nullptr;
  }
  s->file_ = file;
  s->sampleRate_ = static_cast<int>(layout.fmt.sampleRate);
  s->channels_ = layout.fmt.channels;
  s->frames_ = static_cast<int64_t>(layout.dataBytes / layout.frameBytes());
  s->dataOffset_ = static_cast<int64_t>(layout.dataOffset);
  s->tag_ = layout.fmt.tag;
  s->bits_ = layout.fmt.bits;
  return s;
}

// Reports a failure once: exchange returns the old flag, so among several callers just one gets
// true. The flag stays untouched until failed_ is set.
bool WavStream::TakeFailure() const { return failed_ && !failureTaken_.exchange(true); }

WavStream::~WavStream() {
  if (fd_ >= 0) ::close(fd_);
}

// Fills out with up to count interleaved frames starting at frame first, and returns how many were
// written. The caller provides room for count * channels_ floats. pread takes its own offset, so
// calls share no file position.
int WavStream::Read(int64_t first, int count, float* out) const {
  if (first < 0 || count <= 0 || first >= frames_) return 0;
  // The minimum is taken in 64 bits; the result never exceeds count, so it fits an int.
  count = static_cast<int>(std::min<int64_t>(count, frames_ - first));
  Format fmt;
  fmt.tag = tag_;
  fmt.bits = bits_;
  fmt.channels = static_cast<uint16_t>(channels_);
  const size_t bytesPerSample = bits_ / 8u, frameBytes = bytesPerSample * static_cast<size_t>(channels_);
  // A piece at a time through a small buffer: a stream holds no more than that.
  uint8_t buffer[8192];
  // Whole frames only, so none straddles two pieces: 24-bit stereo gets 8192 / 6 = 1365.
  const int perPiece = static_cast<int>(sizeof buffer / frameBytes);
  int done = 0;
  while (done < count) {
    const int n = std::min(perPiece, count - done);
    const off_t at = static_cast<off_t>(dataOffset_ + (first + done) * static_cast<int64_t>(frameBytes));
    const ssize_t got = ::pread(fd_, buffer, static_cast<size_t>(n) * frameBytes, at);
    // An error and end of file both count as zero frames; a trailing partial frame is dropped.
    const int frames = got > 0 ? static_cast<int>(static_cast<size_t>(got) / frameBytes) : 0;
    for (int i = 0; i < frames * channels_; ++i) out[done * channels_ + i] = Sample(buffer + i * bytesPerSample, fmt);
    done += frames;
    // The request was already cut to the stream's length, so coming up short is treated as a
    // failure, not as the normal end. Frames decoded so far are still returned.
    if (frames < n) {
      failed_ = true;
      break;
    }
  }
  return done;
}

// Writes 16-bit PCM whatever the clip came from, building the complete file in memory before
// creating it on disk.
bool EncodeWav(const std::string& file, const AudioClip& clip, std::string& error) {
  if (clip.channels < 1 || clip.channels > 2 || clip.sampleRate <= 0) {
    error = file + ": cannot write " + std::to_string(clip.channels) + " channels at " +
            std::to_string(clip.sampleRate) + " Hz";
    return false;
  }
  // Relies on the channel check above, which rules out a division by zero.
  if (clip.samples.size() % clip.channels != 0) {
    error = file + ": sample count is not a whole number of frames";
    return false;
  }
  const uint64_t dataBytes = uint64_t{clip.samples.size()} * 2;
  // The RIFF size field holds 36 + dataBytes in 32 bits, so the sum must not wrap.
  if (dataBytes > std::numeric_limits<uint32_t>::max() - 36) {
    error = file + ": clip too long for a WAV file";
    return false;
  }

  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  auto put16 = [&](uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto put32 = [&](uint32_t v) {
    put16(v & 0xFFFF);
    put16(v >> 16);
  };
  auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  const uint32_t channels = static_cast<uint32_t>(clip.channels);
  const uint32_t rate = static_cast<uint32_t>(clip.sampleRate);
  tag("RIFF");
  // Counts what follows this field: 4 for WAVE, 24 for the fmt chunk and 8 for the data header,
  // plus the samples.
  put32(static_cast<uint32_t>(36 + dataBytes));
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(kFormatPcm);
  put16(channels);
  put32(rate);
  // Bytes per second: 48000 Hz stereo gives 192000.
  put32(rate * channels * 2);
  put16(channels * 2);
  put16(16);
  tag("data");
  put32(static_cast<uint32_t>(dataBytes));
  for (float s : clip.samples) {
    const float v = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    // Scaling by 32767 keeps +1 within int16_t. Sample divides by 32768, so full scale reads back
    // as about 0.99997.
    put16(static_cast<uint16_t>(static_cast<int16_t>(std::lrint(v * 32767.0f))));
  }

  std::ofstream f(file, std::ios::binary | std::ios::trunc);
  if (!f) {
    error = file + ": cannot create";
    return false;
  }
  f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  // Closing flushes buffered bytes, so a late write error shows in the test below.
  f.close();
  if (!f) {
    error = file + ": write failed";
    return false;
  }
  return true;
}

}  // namespace racer
