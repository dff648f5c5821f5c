// The audio model: what plays, from where, how loud, and when it ends.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio.h"
#include "engine/engine.h"
#include "support/world.h"

namespace racer {
namespace {

// The length is set by the number of samples: 0.5 s at the default rate of 1000 gives 500 of them.
// The product is cut down to a whole number, so a fraction of a sample is dropped.
ClipPtr MakeClip(float seconds, int rate = 1000) {
  auto c = std::make_shared<AudioClip>();
  c->name = "test";
  c->sampleRate = rate;
  c->samples.assign(static_cast<size_t>(seconds * rate), 0.25f);
  return c;
}

// Keeps every submission, so a test sees what the mixer was handed.
class RecordingBackend : public AudioBackend {
 public:
  // The log stays owned by the caller and must outlive every Submit made through this backend.
  explicit RecordingBackend(std::vector<std::vector<Voice>>* log) : log_(log) {}
  // Each call appends a copy of the whole list, empty lists included, so the last entry is what
  // the mixer was told most recently.
  void Submit(const std::vector<Voice>& voices) override { log_->push_back(voices); }

 private:
  std::vector<std::vector<Voice>>* log_;
};

class AudioTest : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    // Swapped in before a test creates its first source, so the record covers every frame the test
    // itself runs.
    engine().audio().SetBackend(std::make_unique<RecordingBackend>(&submitted));
  }
  // The source comes back idle, and a test calls Play itself. A null clip is allowed, for tests of
  // a source that has nothing of its own to play.
  AudioSource* NewSource(ClipPtr clip, const std::string& name = "Speaker") {
    GameObject* go = engine().CreateObject(name);
    auto* s = go->AddComponent<AudioSource>();
    s->clip = std::move(clip);
    return s;
  }
  AudioSystem& audio() { return engine().audio(); }
  std::vector<std::vector<Voice>> submitted;
};

// ---- the model ---------------------------------------------------------------------

struct RunCase {
  const char* what;
  bool loop;
  float pitch;
  double seconds;
  bool playing;
  // Expected position within the clip, with pitch counted in. A sound that has run out reads 0,
  // not its length.
  float time;
};

// The position is the elapsed seconds times pitch, wrapped at the length of 1 s when looping.
// Looping at double speed for 0.8 s covers 1.6 s and so reads 0.6. Without a loop, 0.6 s at double
// speed covers 1.2 s, which is past the end, so the source has stopped.
TEST_F(AudioTest, APlayingSourceEndsAtItsLengthUnlessItLoops) {
  const RunCase cases[] = {
      {"before the end", false, 1, 0.9, true, 0.9f},
      {"past the end", false, 1, 1.1, false, 0},
      {"loop wraps", true, 1, 2.5, true, 0.5f},
      {"double speed ends early", false, 2, 0.6, false, 0},
      {"half speed plays on", false, 0.5f, 1.5, true, 0.75f},
      {"looping at double speed", true, 2, 0.8, true, 0.6f},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.what);
    AudioSource* s = NewSource(MakeClip(1.0f));
    s->loop = c.loop;
    s->pitch = c.pitch;
    s->Play();
    RunSeconds(c.seconds);
    EXPECT_EQ(s->isPlaying(), c.playing);
    EXPECT_NEAR(s->time(), c.time, 1e-3);
    // Removes this case's source at once, so the next case runs with its own source alone.
    engine().DestroyImmediate(s->gameObject());
  }
}

TEST_F(AudioTest, AFinishedSoundLeavesTheVoicesAndTheCount) {
  AudioSource* s = NewSource(MakeClip(0.5f));
  s->Play();
  RunFrames(1);
  ASSERT_EQ(audio().playingCount(), 1);
  ASSERT_EQ(audio().voices().size(), 1u);
  // The clip lasts 0.5 s, so another 0.6 s takes it past its end.
  RunSeconds(0.6);
  EXPECT_EQ(audio().playingCount(), 0);
  EXPECT_TRUE(audio().voices().empty());
  // The mixer is still told, with an empty list, so it goes quiet.
  ASSERT_FALSE(submitted.empty());
  EXPECT_TRUE(submitted.back().empty());
}

struct GainCase {
  const char* what;
  float volume;
  bool mute;
  float listener;
  float gain;
};

TEST_F(AudioTest, VoiceGainIsVolumeTimesListenerAndZeroWhenMuted) {
  const GainCase cases[] = {
      {"plain", 0.5f, false, 1, 0.5f},
      {"muted", 0.5f, true, 1, 0},
      {"listener off", 1, false, 0, 0},
      {"both scale", 0.8f, false, 0.5f, 0.4f},
      {"volume above one is clamped", 2, false, 1, 1},
  };
  AudioSource* s = NewSource(MakeClip(10));
  // One looping source serves all the cases, so it cannot run out between them.
  s->loop = true;
  s->Play();
  for (const GainCase& c : cases) {
    SCOPED_TRACE(c.what);
    s->volume = c.volume;
    s->mute = c.mute;
    audio().listenerVolume = c.listener;
    // Changed settings reach the voice list when a frame runs, so the gain is read only after one.
    RunFrames(1);
    ASSERT_EQ(audio().voices().size(), 1u);
    EXPECT_FLOAT_EQ(audio().voices()[0].gain, c.gain);
    // A silent source still plays on: unmuting resumes it where it is.
    EXPECT_TRUE(s->isPlaying());
  }
}

// Audio advances by real time, not by scaled game time. At time scale 0 the 1 s clip still reaches
// 0.5 and is over after 1.1 s, while the game clock has not moved at all.
TEST_F(AudioTest, SoundsKeepPlayingInRealTimeWhileTheGameIsPaused) {
  engine().time().timeScale = 0;
  const double gameTime = engine().time().time;
  AudioSource* s = NewSource(MakeClip(1.0f));
  s->Play();
  RunSeconds(0.5);
  EXPECT_NEAR(s->time(), 0.5f, 1e-3);
  RunSeconds(0.6);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(engine().time().time, gameTime);
}

// A voice carries two numbers: id stays the same for the source across plays, while playId changes
// with each Play. Together they tell a restart from a voice that simply goes on.
TEST_F(AudioTest, PlayRestartsFromTheStartAsANewPlay) {
  AudioSource* s = NewSource(MakeClip(2.0f));
  s->Play();
  RunFrames(1);
  // Started this frame: the mixer gets it from its first sample.
  ASSERT_EQ(audio().voices().size(), 1u);
  EXPECT_EQ(audio().voices()[0].position, 0.f);
  const uint64_t firstPlay = audio().voices()[0].playId;
  const uint64_t id = audio().voices()[0].id;
  RunSeconds(0.5);
  EXPECT_NEAR(audio().voices()[0].position, s->time(), 1e-6);
  // Shows that the position really moved; the comparison above would also hold if both values were
  // stuck at 0.
  EXPECT_GT(s->time(), 0.45f);
  // Play on a source that is already playing rewinds it at once, before any frame has run.
  s->Play();
  EXPECT_EQ(s->time(), 0.f);
  RunFrames(1);
  EXPECT_EQ(audio().voices()[0].id, id);
  EXPECT_NE(audio().voices()[0].playId, firstPlay);
  EXPECT_EQ(audio().voices()[0].position, 0.f);
}

TEST_F(AudioTest, SourcesWithoutAClipOrWhenStoppedDoNotPlay) {
  AudioSource* none = NewSource(nullptr, "Empty");
  none->Play();
  EXPECT_FALSE(none->isPlaying());

  AudioSource* s = NewSource(MakeClip(5));
  s->Play();
  RunFrames(2);
  // The loss of the clip is checked after a frame has run, not at the moment of the assignment.
  s->clip = nullptr;  // taken away mid-play
  RunFrames(1);
  EXPECT_FALSE(s->isPlaying());

  s->clip = MakeClip(5);
  s->Play();
  RunSeconds(0.5);
  // Pause ends isPlaying but keeps the position, whereas Stop puts it back to 0.
  s->Pause();
  const float at = s->time();
  RunSeconds(0.5);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->time(), at);
  s->Stop();
  EXPECT_EQ(s->time(), 0.f);
  EXPECT_EQ(audio().playingCount(), 0);
}

TEST_F(AudioTest, PlayOnAwakeStartsOnEveryActivationAndDeactivationStops) {
  GameObject* go = engine().CreateObject("Music");
  // Made inactive before the component is added, so that the clip and playOnAwake are both in
  // place when the first activation comes.
  go->SetActive(false);
  auto* s = go->AddComponent<AudioSource>();
  s->clip = MakeClip(5);
  s->playOnAwake = true;
  EXPECT_FALSE(s->isPlaying());
  go->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  go->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  s->Play();  // an inactive source cannot play
  EXPECT_FALSE(s->isPlaying());
  go->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioTest, DestroyedSourcesLeaveTheSystemWithTheirOneShots) {
  AudioSource* kept = NewSource(MakeClip(5), "Kept");
  AudioSource* deferred = NewSource(MakeClip(5), "Deferred");
  AudioSource* now = NewSource(MakeClip(5), "Now");
  for (AudioSource* s : {kept, deferred, now}) s->Play();
  deferred->PlayOneShot(MakeClip(5));
  RunFrames(1);
  // Three sources and one one-shot: the count includes both kinds.
  ASSERT_EQ(audio().playingCount(), 4);

  engine().Destroy(deferred->gameObject());
  engine().DestroyImmediate(now->gameObject());
  // The immediate removal has taken effect and the deferred one has not, which leaves two of
  // three. After the frame only the kept source remains, and the one-shot has gone with its owner.
  EXPECT_EQ(audio().sources().size(), 2u);  // the deferred one goes at the end of the frame
  RunFrames(1);
  ASSERT_EQ(audio().sources().size(), 1u);
  EXPECT_EQ(audio().sources()[0], kept);
  EXPECT_EQ(audio().playingCount(), 1);
  ASSERT_EQ(audio().voices().size(), 1u);

  // A removed component goes too, not only a removed object.
  engine().DestroyImmediate(kept);
  EXPECT_TRUE(audio().sources().empty());
  RunFrames(1);
  EXPECT_TRUE(audio().voices().empty());
}

// One-shots need no clip on the source itself. The first runs from 0 to 0.3 s and the second from
// 0.1 to 0.4 s, so the checks after about 0.3 and 0.4 s find one and then none left. Their gain is
// the source volume times the scale given to the call: 0.5 x 0.5 = 0.25 for the second.
TEST_F(AudioTest, OneShotsOverlapAndEachEndsAtItsOwnLength) {
  AudioSource* s = NewSource(nullptr);
  s->volume = 0.5f;
  s->PlayOneShot(MakeClip(0.3f));
  RunSeconds(0.1);
  s->PlayOneShot(MakeClip(0.3f), 0.5f);
  RunFrames(1);
  ASSERT_EQ(audio().playingCount(), 2);
  ASSERT_EQ(audio().voices().size(), 2u);
  EXPECT_NE(audio().voices()[0].id, audio().voices()[1].id);
  EXPECT_FLOAT_EQ(audio().voices()[0].gain, 0.5f);
  EXPECT_FLOAT_EQ(audio().voices()[1].gain, 0.25f);
  // Mute is read from the source on each frame, so it also silences one-shots already under way.
  s->mute = true;
  RunFrames(1);
  EXPECT_EQ(audio().voices()[0].gain, 0.f);
  RunSeconds(0.2);
  EXPECT_EQ(audio().playingCount(), 1);  // the first has ended, the second not yet
  RunSeconds(0.1);
  EXPECT_EQ(audio().playingCount(), 0);

  s->PlayOneShot(MakeClip(1));
  s->Stop();  // cuts one-shots as well
  EXPECT_EQ(audio().playingCount(), 0);
  s->PlayOneShot(nullptr);
  EXPECT_TRUE(Logged("PlayOneShot without a clip", true));
}

// Pausing the listener differs from pausing a source: isPlaying stays true, the position stands
// still, and the mixer gets an empty list.
TEST_F(AudioTest, APausedListenerHoldsPositionsAndSilencesTheMixer) {
  AudioSource* s = NewSource(MakeClip(2));
  s->Play();
  RunSeconds(0.5);
  const float at = s->time();
  audio().paused = true;
  RunSeconds(0.5);
  EXPECT_EQ(s->time(), at);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_TRUE(submitted.back().empty());
  audio().paused = false;
  RunFrames(1);
  ASSERT_EQ(submitted.back().size(), 1u);
  // Exactly one frame further on than before the pause, so the paused time is not caught up.
  EXPECT_NEAR(submitted.back()[0].position, at + dt, 1e-4);
}

// Fields are looked up by these strings, so renaming one in the table breaks whatever refers to it
// by name. The class lookup has to return the very same object, not an equal one.
TEST_F(AudioTest, TheFieldTableNamesTheSourceFields) {
  const ClassInfo& cls = AudioSource::StaticClass();
  for (const char* f : {"clip", "volume", "mute", "loop", "playOnAwake", "pitch"})
    EXPECT_NE(cls.FindField(f), nullptr) << f;
  EXPECT_EQ(ClassInfo::Find("AudioSource"), &cls);
}

}  // namespace
}  // namespace racer
