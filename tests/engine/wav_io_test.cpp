/*
 * Checks reading and writing of WAV files with small files put together byte by byte. WavBytes
 * appends chunks in the order of the calls, Riff() puts the header in front, and the fixture
 * writes the result to a single path in a temporary folder, so each Write replaces the file before
 * it. The tests then decode that path whole, read it in pieces through a stream, or encode a clip
 * to it and read it back. Broken input has to give null together with an error text.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/resources.h"

namespace fs = std::filesystem;

namespace racer {
namespace {

// Builds WAV bytes field by field, so a test can get any one of them wrong.
struct WavBytes {
  std::string bytes;
  // Takes exactly four bytes without a terminator, so the tag must have at least four characters;
  // "fmt " needs its space.
  WavBytes& Tag(const char* t) {
    bytes.append(t, 4);
    return *this;
  }
  // Low byte first, as WAV requires, whatever the machine's own order: 0x1234 becomes 34 12. Bits
  // above the sixteenth are dropped.
  WavBytes& U16(uint32_t v) {
    bytes += static_cast<char>(v & 0xff);
    bytes += static_cast<char>((v >> 8) & 0xff);
    return *this;
  }
  WavBytes& U32(uint32_t v) { return U16(v & 0xffff).U16(v >> 16); }
  WavBytes& Raw(const std::string& s) {
    bytes += s;
    return *this;
  }
  WavBytes& Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, int blockAlign = -1) {
    // Two channels of 16 bits give 2 * 16 / 8 = 4 bytes per frame. Cases where this sum does not
    // fit, such as 12 bits or no channels, pass their own value, so that the intended field is
    // what gets refused.
    const uint16_t align = blockAlign >= 0 ? static_cast<uint16_t>(blockAlign) : channels * bits / 8;
    return Tag("fmt ").U32(16).U16(tag).U16(channels).U32(rate).U32(rate * align).U16(align).U16(bits);
  }
  // Adds no pad byte, so after samples of odd length one must be added by hand before another
  // chunk.
  WavBytes& Data(const std::string& samples) { return Tag("data").U32(static_cast<uint32_t>(samples.size())).Raw(samples); }
  // RIFF header around everything added so far.
  std::string Riff() const {
    WavBytes head;
    // The RIFF size leaves out its own tag and size field but counts the four bytes of "WAVE",
    // hence the 4.
    head.Tag("RIFF").U32(static_cast<uint32_t>(bytes.size() + 4)).Tag("WAVE");
    return head.bytes + bytes;
  }
};

std::string S16(std::initializer_list<int> v) {
  WavBytes w;
  // Going through int16_t keeps the two's complement bits: -16384 becomes 0xC000 and is stored as
  // 00 C0.
  for (int s : v) w.U16(static_cast<uint16_t>(static_cast<int16_t>(s)));
  return w.bytes;
}
std::string F32(std::initializer_list<float> v) {
  std::string out;
  // Copies the float in the machine's byte order, which is the order of the file on a
  // little-endian machine.
  for (float f : v) out.append(reinterpret_cast<const char*>(&f), 4);
  return out;
}

class WavTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    // The process id keeps test runs side by side apart, and the counter separates the tests
    // within one process.
    dir_ = fs::temp_directory_path() / ("racer-wav-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Write(const std::string& bytes) {
    // The stream is a temporary and closes at the end of this statement, so the bytes are in the
    // file before a caller opens the path. Binary mode keeps newline bytes unchanged.
    std::ofstream(Path(), std::ios::binary) << bytes;
    return Path();
  }
  std::string Path() const { return (dir_ / "clip.wav").string(); }

  fs::path dir_;
};

TEST_F(WavTest, DecodesEverySupportedFormat) {
  struct Case {
    const char* name;
    std::string file;
    int channels, rate;
    std::vector<float> samples;
  };
  // The format chunk is 40 bytes: the usual 16, then the extension's length field and its 22
  // bytes, made of 2 for valid bits, 4 for the channel mask and 16 for the sub-format. The real
  // format tag is the start of that sub-format.
  std::string extensible = WavBytes()
                               .Tag("fmt ").U32(40).U16(0xFFFE).U16(1).U32(8000).U32(16000).U16(2).U16(16)
                               .U16(22).U16(16).U32(4).U16(1).Raw(std::string(14, '\0'))  // PCM sub-format
                               .Data(S16({-16384}))
                               .Riff();
  // Integer samples are divided by half their range: 16384 / 32768 = 0.5, and in 24 bits 0x400000
  // / 0x800000 = 0.5. Eight-bit samples are unsigned around 128, so 0xC0 gives 64 / 128 = 0.5.
  // Strings with zero bytes state their length, or they would end at the first one. In the last
  // case six bytes hold one 4-byte frame, and the third sample is dropped.
  const Case cases[] = {
      {"16-bit mono", WavBytes().Fmt(1, 1, 44100, 16).Data(S16({0, 16384, -32768, 32767})).Riff(), 1, 44100,
       {0, 0.5f, -1, 32767 / 32768.0f}},
      {"16-bit stereo", WavBytes().Fmt(1, 2, 22050, 16).Data(S16({100, -100, 8192, -8192})).Riff(), 2, 22050,
       {100 / 32768.0f, -100 / 32768.0f, 0.25f, -0.25f}},
      {"8-bit unsigned", WavBytes().Fmt(1, 1, 11025, 8).Data(std::string("\x00\x80\xc0\xff", 4)).Riff(), 1, 11025,
       {-1, 0, 0.5f, 127 / 128.0f}},
      {"24-bit", WavBytes().Fmt(1, 1, 48000, 24).Data(std::string("\x00\x00\x40\x00\x00\xc0", 6)).Riff(), 1, 48000,
       {0.5f, -0.5f}},
      {"32-bit float, out-of-range clamped",
       WavBytes().Fmt(3, 2, 48000, 32).Data(F32({0.25f, -0.75f, 2.0f, -3.0f})).Riff(), 2, 48000,
       {0.25f, -0.75f, 1, -1}},
      {"extensible PCM", extensible, 1, 8000, {-0.5f}},
      // A LIST chunk of odd size (padded) before fmt, a partial last frame dropped.
      {"extra chunks",
       WavBytes().Tag("LIST").U32(3).Raw("abc").Raw(std::string(1, '\0')).Fmt(1, 2, 8000, 16)
           .Data(S16({1, 2, 3}).substr(0, 6)).Riff(),
       2, 8000, {1 / 32768.0f, 2 / 32768.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    ClipPtr clip = DecodeWav(Write(c.file), error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels, c.channels);
    EXPECT_EQ(clip->sampleRate, c.rate);
    // Exact comparison works here because the integer divisors are powers of two, so a float holds
    // the quotients without rounding.
    EXPECT_EQ(clip->samples, c.samples);
  }
}

TEST_F(WavTest, MalformedFilesGiveNullAndSayWhatIsWrong) {
  const std::string pcm = S16({1, 2, 3, 4});
  struct Case {
    const char* name;
    std::string file;
    const char* mention;
  };
  // Each file breaks one rule, and the last column is a word the error must contain, so a refusal
  // for another reason fails the test. The junk chunk's size is close to the 32-bit limit: added
  // to its offset in 32 bits it would wrap round to a small number and seem to fit.
  const Case cases[] = {
      {"empty", "", "RIFF"},
      {"big-endian RIFX", "RIFX" + WavBytes().Fmt(1, 1, 8000, 16).Data(pcm).Riff().substr(4), "RIFF"},
      {"not WAVE", std::string("RIFF\x10\0\0\0AVI ", 12) + std::string(12, '\0'), "RIFF"},
      {"no fmt", WavBytes().Data(pcm).Riff(), "fmt"},
      {"no data", WavBytes().Fmt(1, 1, 8000, 16).Riff(), "data"},
      {"fmt too short", WavBytes().Tag("fmt ").U32(8).Raw(std::string(8, '\1')).Data(pcm).Riff(), "fmt"},
      {"data cut short", WavBytes().Fmt(1, 1, 8000, 16).Tag("data").U32(1000).Raw(pcm).Riff(), "truncated"},
      {"chunk past the end", WavBytes().Tag("junk").U32(0xFFFFFFF0).Raw("xx").Riff(), "junk"},
      {"ADPCM", WavBytes().Fmt(2, 1, 8000, 4, 256).Data(pcm).Riff(), "format"},
      {"12-bit", WavBytes().Fmt(1, 1, 8000, 12, 2).Data(pcm).Riff(), "bit depth"},
      {"64-bit float", WavBytes().Fmt(3, 1, 8000, 64).Data(pcm).Riff(), "bit depth"},
      {"no channels", WavBytes().Fmt(1, 0, 8000, 16, 2).Data(pcm).Riff(), "channel"},
      {"six channels", WavBytes().Fmt(1, 6, 8000, 16).Data(pcm).Riff(), "channel"},
      {"rate zero", WavBytes().Fmt(1, 1, 0, 16).Data(pcm).Riff(), "rate"},
      {"block align wrong", WavBytes().Fmt(1, 2, 8000, 16, 2).Data(pcm).Riff(), "align"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_EQ(DecodeWav(Write(c.file), error), nullptr);
    EXPECT_NE(error.find(c.mention), std::string::npos) << error;
    EXPECT_NE(error.find("clip.wav"), std::string::npos) << error;
  }
  std::string error;
  EXPECT_EQ(DecodeWav((dir_ / "missing.wav").string(), error), nullptr);
  EXPECT_NE(error.find("cannot open"), std::string::npos);
}

// Every cut of a good file fails cleanly: run under the address sanitizer this
// also shows that no read goes past the bytes present.
TEST_F(WavTest, EveryTruncationIsRejected) {
  const std::string good =
      WavBytes().Tag("LIST").U32(5).Raw("hello").Raw(std::string(1, '\0')).Fmt(1, 2, 8000, 16)
          .Data(S16({1, -1, 2, -2, 3, -3})).Riff();
  // Cuts between two whole frames must fail as well, because the data chunk still declares all 12
  // bytes. That differs from a partial last frame that the declared size includes, which is
  // accepted.
  for (size_t n = 0; n < good.size(); ++n) {
    std::string error;
    ASSERT_EQ(DecodeWav(Write(good.substr(0, n)), error), nullptr) << "cut at " << n;
    ASSERT_FALSE(error.empty());
  }
  std::string error;
  // The uncut file has to load, or the loop above would prove nothing.
  EXPECT_TRUE(DecodeWav(Write(good), error)) << error;
}

TEST_F(WavTest, EncodeThenDecodeKeepsTheClip) {
  AudioClip clip;
  clip.channels = 2;
  clip.sampleRate = 22050;
  // The last two values are out of range and must come back as 1 and -1. The others may be off by
  // one 16-bit step.
  clip.samples = {0, 0.5f, -0.5f, 1, -1, 0.001f, 2.0f, -7.0f};
  std::string error;
  ASSERT_TRUE(EncodeWav(Path(), clip, error)) << error;
  ClipPtr back = DecodeWav(Path(), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->channels, 2);
  EXPECT_EQ(back->sampleRate, 22050);
  ASSERT_EQ(back->samples.size(), clip.samples.size());
  for (size_t i = 0; i < clip.samples.size(); ++i)
    EXPECT_NEAR(back->samples[i], std::clamp(clip.samples[i], -1.0f, 1.0f), 1.0 / 32767) << i;
  // Length counts frames, not samples: eight samples in two channels are four frames.
  EXPECT_FLOAT_EQ(back->length(), 4.0f / 22050);

  AudioClip ragged = clip;
  ragged.samples.push_back(0);  // half a stereo frame
  EXPECT_FALSE(EncodeWav(Path(), ragged, error));
  AudioClip silent;
  silent.channels = 0;
  EXPECT_FALSE(EncodeWav(Path(), silent, error));
  // The folder "no" was not created, so the file cannot be opened for writing.
  EXPECT_FALSE(EncodeWav((dir_ / "no" / "dir.wav").string(), clip, error));
}

TEST_F(WavTest, AStreamReadsTheSameSamplesInPiecesAndSaysWhenTheFileIsGone) {
  // Long enough to take several of the reader's pieces; stereo, 16-bit.
  AudioClip clip;
  clip.channels = 2;
  clip.sampleRate = 8000;
  for (int i = 0; i < 9000; ++i) {
    clip.samples.push_back(static_cast<float>(i % 2000) / 2000.f - 0.5f);
    clip.samples.push_back(static_cast<float>(i % 300) / -300.f);
  }
  std::string error;
  ASSERT_TRUE(EncodeWav(Path(), clip, error)) << error;
  ClipPtr whole = DecodeWav(Path(), error);
  ASSERT_TRUE(whole) << error;
  std::shared_ptr<WavStream> stream = WavStream::Open(Path(), error);
  ASSERT_TRUE(stream) << error;
  EXPECT_EQ(stream->frames(), 9000);
  EXPECT_EQ(stream->channels(), 2);
  EXPECT_EQ(stream->sampleRate(), 8000);

  // Filled with 9, which no decoded sample can be, so a slot that Read left unwritten shows up in
  // the comparison.
  std::vector<float> got(2 * 9000, 9.f);
  EXPECT_EQ(stream->Read(0, 3000, got.data()), 3000);
  // Positions and counts are in frames while the buffer is in samples, so frame 3000 starts at
  // float 6000 in stereo.
  EXPECT_EQ(stream->Read(3000, 6000, got.data() + 6000), 6000);
  EXPECT_EQ(got, whole->samples);
  std::vector<float> tail(2 * 50, 9.f);
  EXPECT_EQ(stream->Read(8980, 50, tail.data()), 20) << "fewer at the end";
  EXPECT_EQ(stream->Read(9000, 10, tail.data()), 0);
  EXPECT_EQ(stream->Read(-1, 10, tail.data()), 0);
  // Reading past the end or from a negative frame returns fewer frames or none, but does not count
  // as a failure of the file.
  EXPECT_FALSE(stream->TakeFailure());

  // Cut short while open: the missing part is reported once.
  fs::resize_file(Path(), 44 + 4 * 1000);
  EXPECT_EQ(stream->Read(0, 2000, got.data()), 1000);
  // Taking the failure also clears it, so the second call returns false.
  EXPECT_TRUE(stream->TakeFailure());
  EXPECT_FALSE(stream->TakeFailure());

  // What DecodeWav refuses, a stream refuses too.
  EXPECT_EQ(WavStream::Open(Write("RIFF....WAVEnope"), error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(WavStream::Open((dir_ / "missing.wav").string(), error), nullptr);
}

}  // namespace
}  // namespace racer
