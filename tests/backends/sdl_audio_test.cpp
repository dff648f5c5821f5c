// The SDL mixer that turns the audio model's voices into samples, and the
// device it plays through.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/log.h"
#include "engine/resources.h"
#include "backends/sdl_audio.h"

namespace racer {
namespace {

// ---- the mixer ---------------------------------------------------------------------

// A clip whose sample n is n / 10000: where the mixer reads is visible in what it writes.
ClipPtr Ramp(int rate, int frames = 10000, int channels = 1) {
  auto c = std::make_shared<AudioClip>();
  c->sampleRate = rate;
  c->channels = channels;
  // The second channel carries the same ramp negated, so a swapped or mixed channel shows up as a
  // wrong sign. With up to 10000 frames the values stay below 1 and clear of the mixer's clamp.
  for (int i = 0; i < frames; ++i)
    for (int ch = 0; ch < channels; ++ch) c->samples.push_back((ch ? -1.f : 1.f) * i / 10000.f);
  return c;
}

// Voices made here share the id 42, so two submits describe the same voice until a test changes
// the id, and a different playId marks a new play of it. Position is in clip seconds.
Voice VoiceOf(ClipPtr clip, float position, uint64_t playId = 1, bool loop = false) {
  return Voice{std::move(clip), 1.f, position, loop, 42, playId};
}

std::vector<float> Pull(VoiceMixer& m, int frames) {
  // The output is interleaved, two floats to a frame: out[2 * i] is the first channel of frame i
  // and out[2 * i + 1] the second. Pulling also moves the mixer's cursors on, so successive calls
  // continue the sound.
  std::vector<float> out(2 * frames);
  m.Mix(out.data(), frames);
  return out;
}

TEST(VoiceMixerTest, ResamplesByLinearInterpolationIntoBothChannels) {
  VoiceMixer m(44100);
  // A 22050 Hz clip in a 44100 Hz mixer advances half a clip frame per output frame: output 3
  // reads position 1.5, between 0.0001 and 0.0002, and gives 0.00015.
  m.Submit({VoiceOf(Ramp(22050), 0)});
  std::vector<float> out = Pull(m, 8);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(out[2 * i], i * 0.5f / 10000.f, 1e-6);  // halfway samples in between
    EXPECT_EQ(out[2 * i], out[2 * i + 1]);
  }
}

TEST(VoiceMixerTest, StereoClipsKeepTheirChannelsAndPitchChangesSpeed) {
  VoiceMixer m(1000);
  Voice v = VoiceOf(Ramp(1000, 1000, 2), 0);
  // The rates match, so the pitch alone sets the step: two clip frames per output frame.
  v.pitch = 2;
  m.Submit({v});
  std::vector<float> out = Pull(m, 4);
  EXPECT_NEAR(out[6], 6 / 10000.f, 1e-6);  // frame 3 reads clip frame 6
  EXPECT_NEAR(out[7], -6 / 10000.f, 1e-6);
}

struct FollowCase {
  const char* what;
  uint64_t playId;
  float modelPosition;  // at the second submit, after 0.1 s of mixing
  float expectedRead;   // clip seconds the next sample comes from
};

TEST(VoiceMixerTest, FollowsEachVoiceByIdAndPlayId) {
  const FollowCase cases[] = {
      {"same play, model slightly off: the mixer keeps its cursor", 1, 0.12f, 0.1f},
      {"same play, model far away (a seek): the mixer jumps", 1, 0.6f, 0.6f},
      {"a new play restarts at the model's position", 2, 0.f, 0.f},
  };
  for (const FollowCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh mixer per case keeps one case's cursor and fading voices out of the next.
    VoiceMixer m(1000);
    ClipPtr clip = Ramp(1000);
    m.Submit({VoiceOf(clip, 0)});
    // At 1000 Hz this leaves the mixer's cursor at 0.1 s, the point the second submit is compared
    // with.
    Pull(m, 100);
    m.Submit({VoiceOf(clip, c.modelPosition, c.playId)});
    // Long enough for a restarted play's old voice to fade away.
    std::vector<float> out = Pull(m, 100);
    // The last of the 100 frames lies 99 clip frames after the first. For the small drift that
    // gives (100 + 99) / 10000 = 0.0199; following the model to 0.12 s would give 0.0219, ten
    // times the tolerance away.
    float expected = (c.expectedRead * 1000 + 99) / 10000.f;
    EXPECT_NEAR(out[2 * 99], expected, 2e-4);
  }
}

TEST(VoiceMixerTest, VoicesThatAreNoLongerSubmittedFadeOutAndAreDropped) {
  VoiceMixer m(1000);
  ClipPtr loud = std::make_shared<AudioClip>();
  loud->sampleRate = 1000;
  loud->samples.assign(5000, 0.5f);
  m.Submit({VoiceOf(loud, 0, 1, true)});
  EXPECT_NEAR(Pull(m, 10)[0], 0.5f, 1e-6);
  // Leaving a voice out of the submitted list is what stops it; the clip loops, so it would not
  // end by itself.
  m.Submit({});
  std::vector<float> out = Pull(m, 200);
  EXPECT_GT(out[0], 0.1f);  // ramped, not cut
  EXPECT_LT(out[0], 0.5f);
  // 200 frames are 0.2 s here, by which time the fade must have reached exact zero.
  EXPECT_EQ(out[2 * 199], 0.f);
  // The count is read after one more submit, so the test leaves open whether mixing or submitting
  // drops the faded voice.
  m.Submit({});
  EXPECT_EQ(m.voiceCount(), 0);
}

TEST(VoiceMixerTest, ANonLoopingClipEndsInSilenceAndALoopWraps) {
  for (bool loop : {false, true}) {
    SCOPED_TRACE(loop ? "loop" : "once");
    VoiceMixer m(1000);
    ClipPtr clip = Ramp(1000, 10);
    m.Submit({VoiceOf(clip, 0, 1, loop)});
    std::vector<float> out = Pull(m, 14);
    EXPECT_NEAR(out[2 * 9], 9 / 10000.f, 1e-6);
    // Frame 12 lies past the ten-frame clip: a loop reads frame 12 - 10 = 2, a single play gives
    // silence.
    EXPECT_NEAR(out[2 * 12], loop ? 2 / 10000.f : 0.f, 1e-6);
  }
}

TEST(VoiceMixerTest, LoudSumsAreClampedAndBadClipsIgnored) {
  VoiceMixer m(1000);
  ClipPtr loud = std::make_shared<AudioClip>();
  loud->sampleRate = 1000;
  loud->samples.assign(100, 0.9f);
  auto empty = std::make_shared<AudioClip>();
  auto broken = std::make_shared<AudioClip>();
  broken->sampleRate = 0;
  broken->samples.assign(100, 1.f);
  Voice a = VoiceOf(loud, 0), b = VoiceOf(loud, 0), c = VoiceOf(empty, 0), d = VoiceOf(broken, 0), e = VoiceOf(nullptr, 0);
  // Without its own id this would be the same voice as the first, and the two could not add up to
  // 1.8, the sum that has to be clamped.
  b.id = 43;
  m.Submit({a, b, c, d, e});
  // The empty clip, the zero sample rate and the null clip are turned away at submit, before any
  // mixing could divide by or read from them.
  EXPECT_EQ(m.voiceCount(), 2);
  EXPECT_EQ(Pull(m, 1)[0], 1.f);
}

// ---- streamed clips ------------------------------------------------------------------

class StreamedClipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side from writing the same file.
    path_ = (std::filesystem::temp_directory_path() / ("racer-stream-" + std::to_string(getpid()) + ".wav")).string();
    // 2.5 s at 8 kHz: longer than what the mixer reads ahead, so its buffer wraps.
    AudioClip c;
    c.sampleRate = 8000;
    for (int i = 0; i < 20000; ++i) c.samples.push_back(static_cast<float>(i % 4000) / 4000.f - 0.5f);
    std::string error;
    ASSERT_TRUE(EncodeWav(path_, c, error)) << error;
    // The reference is decoded from the file rather than taken from c, so both clips share
    // whatever rounding the encoding did and can be compared exactly.
    decoded_ = DecodeWav(path_, error);
    // This clip holds no samples of its own, just the rate and the stream that supplies them.
    streamed_ = std::make_shared<AudioClip>();
    streamed_->sampleRate = 8000;
    streamed_->stream = WavStream::Open(path_, error);
    ASSERT_TRUE(decoded_ && streamed_->stream) << error;
  }
  void TearDown() override { std::filesystem::remove(path_); }
  std::string path_;
  ClipPtr decoded_, streamed_;
};

TEST_F(StreamedClipTest, PlaysExactlyAsTheDecodedClipThroughLoopsStallsAndSeeks) {
  struct Case {
    const char* what;
    bool loop;
    int submitEvery;  // output frames between the game's submits (0: only at the start)
    float seekTo;     // model position at the halfway submit (negative: none)
  } cases[] = {
      {"a loop, read ahead every frame of the game", true, 400, -1},
      {"a loop, the game stalled longer than the read-ahead", true, 0, -1},
      {"a seek", true, 400, 0.3f},
      {"a one-shot ends in silence", false, 400, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VoiceMixer a(8000), b(8000);
    Voice va = VoiceOf(decoded_, 0, 1, c.loop), vb = VoiceOf(streamed_, 0, 1, c.loop);
    // A step of 1.3 clip frames puts most reads between two samples, so interpolation must also
    // work across the edges of the streamed buffer.
    va.pitch = vb.pitch = 1.3f;
    a.Submit({va});
    b.Submit({vb});
    // Six seconds at pitch 1.3 read 7.8 s of clip, three times round its 2.5 s; the one-shot runs
    // out after about 1.9 s.
    const int total = 8000 * 6, step = 400;
    std::vector<float> outA, outB;
    for (int done = 0; done < total; done += step) {
      std::vector<float> pa = Pull(a, step), pb = Pull(b, step);
      outA.insert(outA.end(), pa.begin(), pa.end());
      outB.insert(outB.end(), pb.begin(), pb.end());
      const bool half = done == total / 2;
      if ((c.submitEvery && done % c.submitEvery == 0) || (half && c.seekTo >= 0)) {
        // The seek holds for one submit. The next has the model back on its old course, 24800 /
        // 8000 * 1.3 = 4.03, wrapped to 1.53, so the mixers face a second jump.
        if (half && c.seekTo >= 0) va.position = vb.position = c.seekTo;
        else va.position = vb.position = static_cast<float>(done + step) / 8000 * 1.3f;  // the model keeps up
        if (c.loop) va.position = vb.position = std::fmod(va.position, 2.5f);
        a.Submit({va});
        b.Submit({vb});
      }
    }
    ASSERT_EQ(outA.size(), outB.size());
    size_t differ = 0;
    // Differences are counted rather than checked one by one, so a mismatch gives one failure and
    // not up to 96000.
    for (size_t i = 0; i < outA.size(); ++i) differ += outA[i] != outB[i];
    EXPECT_EQ(differ, 0u);
    // Two silent mixers would agree as well, so the last 400 frames must hold some sound.
    if (c.loop) EXPECT_TRUE(std::any_of(outB.end() - 800, outB.end(), [](float x) { return x != 0.f; })) << "playing on";
    else EXPECT_EQ(outB.back(), 0.f);
    EXPECT_GT(b.streamBytes(), 0);
    // The limit is two seconds of four-byte samples, 64000 bytes; the whole clip at that width
    // would take 80000.
    EXPECT_LE(b.streamBytes(), 4 * 8000 * 2) << "a second or two of samples, not the clip";
  }
}

TEST_F(StreamedClipTest, AFileCutShortWhilePlayingGoesSilentWithOneLogLine) {
  std::vector<std::string> lines;
  int listener = Log::AddListener([&](LogLevel, const std::string& line) { lines.push_back(line); });
  VoiceMixer m(8000);
  Voice v = VoiceOf(streamed_, 0, 1, true);
  m.Submit({v});
  Pull(m, 4000);
  // A 44-byte header and two bytes a sample leave 5000 samples, while playback has reached 4000.
  std::filesystem::resize_file(path_, 44 + 2 * 5000);  // 0.6 s left of 2.5
  std::vector<float> past;  // clip frames 10000 to 10400: gone from the file, not read before
  for (int i = 0; i < 40; ++i) {
    std::vector<float> out = Pull(m, 400);
    if (i == 15) past = out;
    // Each pull of 400 frames is 0.05 s, so the model moves at the mixer's pace and causes no
    // jump.
    v.position = std::fmod(0.5f + (i + 1) * 0.05f, 2.5f);
    m.Submit({v});
  }
  Log::RemoveListener(listener);
  EXPECT_TRUE(std::all_of(past.begin(), past.end(), [](float x) { return x == 0.f; }));
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("can no longer be read") != std::string::npos; }),
            1);
}

// ---- the SDL device ----------------------------------------------------------------

TEST(SdlAudioTest, OpensTheDummyDeviceAndRunsSilentWithoutOne) {
  std::vector<std::string> lines;
  int listener = Log::AddListener([&](LogLevel, const std::string& line) { lines.push_back(line); });
  const char* before = std::getenv("SDL_AUDIODRIVER");
  // The value is copied because setenv may invalidate the pointer getenv returned; after that the
  // pointer serves just to tell unset from empty.
  const std::string saved = before ? before : "";

  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::unique_ptr<AudioBackend> b = OpenSdlAudio();
  ASSERT_NE(b, nullptr);
  b->Submit({VoiceOf(Ramp(22050), 0)});
  // The first device is released before the driver changes, so the second open starts without it.
  b.reset();

  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_EQ(OpenSdlAudio(), nullptr);
  // The count covers both opens, so the dummy device must not have logged this line.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "no audio device: running silent"), 1);
  Log::RemoveListener(listener);

  if (before)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace racer
