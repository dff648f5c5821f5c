// The audio player: stored volumes, one-shot elements that clean up after
// themselves on game time, the voice chain and the music toggle's pieces.
#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/prefs.h"
#include "shell/bk_music.h"
#include "shell_world.h"

namespace racer {
namespace {

// Drives the BKMusic player in a booted shell and observes it from three sides: its own values,
// the saved preferences, and the engine's objects and voices. Each one-shot sound lives on a
// temporary object tagged TempSounds, so counting that tag shows which sounds still have an
// element. Music and sound volumes go through preferences, while the listener volume belongs to
// the engine's audio alone. Time passes only through RunSeconds and RunFrames, which makes the
// order of waits and checks part of each test.
class AudioPlayer : public ShellWorld {
 protected:
  void SetUp() override {
    ShellWorld::SetUp();
    SetUpShell();
  }
  BKMusic& music() { return *BKMusic::Instance(); }
  std::vector<GameObject*> Temps() { return engine().FindGameObjectsWithTag("TempSounds"); }
  float StoredFloat(const std::string& key) {
    // Reads the saved data, not the live values, so a change that was never saved shows up. An
    // absent key gives -1, which no stored volume here equals, so "never written" and "stored as
    // 0" stay apart.
    auto saved = engine().prefs().ReadSaved();
    auto it = saved.find(key);
    return it == saved.end() ? -1 : std::get<float>(it->second);
  }
};

TEST_F(AudioPlayer, ThePlayerWritesItsVolumesBackAndPlaysTheMusicAtTheStoredVolume) {
  ASSERT_NE(BKMusic::Instance(), nullptr);
  EXPECT_EQ(StoredFloat("GameMusicValue"), 1);
  EXPECT_EQ(StoredFloat("GameSoundValue"), 1);
  EXPECT_TRUE(music().bkSource->isPlaying());
  EXPECT_EQ(music().bkSource->clip->name, "Sounds/BGM");
  EXPECT_EQ(Query("BKMusic.bkSource")["name"], "BKMusic");

  // Music off survives a restart: the music runs silent, sounds are heard.
  music().StopMusic();
  // Sets the listener volume to 0 before the restart; finding it at 1 after Boot shows that it was
  // not carried over.
  music().StopSounds();
  Boot({});
  SetUpShell();
  EXPECT_EQ(music().MusicValue(), 0);
  EXPECT_EQ(music().bkSource->volume, 0);
  EXPECT_EQ(engine().audio().listenerVolume, 1) << "the listener volume is not stored";
}

TEST_F(AudioPlayer, OverlappingOneShotsAreEachGoneOneSecondAfterTheirStart) {
  music().PlaySound("Sounds/Button");
  RunSeconds(0.5);
  music().PlaySound("Sounds/Button");
  RunFrames(1);
  // The starts lie at 0 s and 0.5 s, so both elements exist here. The first goes at about 1.0 s
  // and the second at about 1.5 s.
  ASSERT_EQ(Temps().size(), 2u);
  for (GameObject* t : Temps()) EXPECT_EQ(t->name, "SoundTempObj");
  RunSeconds(0.5);
  EXPECT_EQ(Temps().size(), 1u) << "the first is gone 1 s after its start";
  RunSeconds(0.5);
  EXPECT_TRUE(Temps().empty());
}

TEST_F(AudioPlayer, WithTheSoundVolumeStoredAsZeroSoundsPlaySilently) {
  engine().prefs().SetFloat("GameSoundValue", 0);
  music().PlaySound("Sounds/Button");
  RunFrames(1);
  ASSERT_EQ(Temps().size(), 1u);
  auto* source = Temps()[0]->GetComponent<AudioSource>();
  EXPECT_EQ(source->volume, 0);
  // A silent voice may be listed with zero gain or not be listed; either leaves this false.
  bool heard = false;
  for (const Voice& v : engine().audio().voices())
    if (v.clip && v.clip->name == "Sounds/Button") heard = v.gain > 0;
  EXPECT_FALSE(heard);
}

TEST_F(AudioPlayer, MusicValueStaysZeroAfterStopMusicUntilSetAgain) {
  music().StopMusic();
  EXPECT_EQ(music().MusicValue(), 0);
  EXPECT_TRUE(music().bkSource->mute);
  EXPECT_FALSE(music().bkSource->isPlaying());
  EXPECT_EQ(StoredFloat("GameMusicValue"), 0) << "saved at once";
  RunSeconds(2);
  EXPECT_EQ(music().MusicValue(), 0);

  music().ChangeMusicValue(0.5f);
  EXPECT_EQ(music().MusicValue(), 0.5f);
  EXPECT_EQ(music().bkSource->volume, 0.5f);
  music().PlayMusic("Sounds/BGM");
  // PlayMusic puts the volume back to 1 and lifts the mute, so the 0.5 set above does not last.
  EXPECT_EQ(music().MusicValue(), 1);
  EXPECT_FALSE(music().bkSource->mute);
  EXPECT_TRUE(music().bkSource->isPlaying());
}

TEST_F(AudioPlayer, OneShotsLingerWhilePausedAndTheirSoundPlaysToItsEnd) {
  engine().time().timeScale = 0;
  music().PlaySound("Sounds/Win");  // 1.5 s long, cut at 1 s of game time
  RunFrames(1);
  auto* source = Temps().at(0)->GetComponent<AudioSource>();
  EXPECT_TRUE(source->isPlaying());
  // Real time runs past the clip's 1.5 s while game time stands still, so the sound ends but its
  // element stays.
  RunSeconds(2.0);
  ASSERT_EQ(Temps().size(), 1u) << "no game time has passed";
  EXPECT_FALSE(source->isPlaying()) << "the clip ran to its end in real time";
  engine().time().timeScale = 1;
  RunSeconds(1.05);
  EXPECT_TRUE(Temps().empty());
}

TEST_F(AudioPlayer, ALongClipIsCutWhenItsElementGoes) {
  // The second argument shortens the element's life to 0.5 s, well before the 1.5 s clip would end
  // by itself.
  music().PlaySound("Sounds/Win", 0.5f);
  RunSeconds(0.6);
  EXPECT_TRUE(Temps().empty());
  EXPECT_EQ(engine().audio().playingCount(), 1) << "only the music is left";
}

TEST_F(AudioPlayer, TheVoiceChainGoesOnUntilClearedAndStaysSilentAfterStopSound) {
  music().PlayVoice();
  RunFrames(1);
  ASSERT_EQ(Temps().size(), 1u);
  const std::string first = Temps()[0]->GetComponent<AudioSource>()->clip->name;
  // Tests for a prefix, which leaves open which of the voice clips was picked.
  EXPECT_EQ(first.rfind("Sounds/Voice", 0), 0u) << first;
  RunSeconds(0.55);  // the voices are 0.5 s long; the next one starts then
  EXPECT_EQ(Temps().size(), 2u) << "the finished one lingers 1 s";
  RunSeconds(2.0);
  EXPECT_GE(Temps().size(), 2u) << "the chain goes on";

  music().StopSound();
  EXPECT_EQ(music().SoundValue(), 0);
  EXPECT_TRUE(music().isStopVoice);
  for (GameObject* t : Temps()) EXPECT_FALSE(t->GetComponent<AudioSource>()->isPlaying()) << "cut at once";
  // StopSound silences the sources at once, but their objects are gone only after another frame.
  RunFrames(1);
  EXPECT_TRUE(Temps().empty());
  RunSeconds(1.0);
  EXPECT_TRUE(Temps().empty()) << "no further voice";

  music().OpenSound();
  // OpenSound brings the sound back without lifting isStopVoice, so this request produces no
  // element.
  music().PlayVoice();
  RunFrames(1);
  EXPECT_TRUE(Temps().empty()) << "voices stay discarded for the life of the player";
}

TEST_F(AudioPlayer, TheListenerVolumeSilencesEverythingAndIsNotStored) {
  music().StopSounds();
  EXPECT_EQ(engine().audio().listenerVolume, 0);
  music().PlaySound("Sounds/Button");
  RunFrames(1);
  // Covers the running music as well as the new one-shot: the listener volume scales every voice.
  for (const Voice& v : engine().audio().voices()) EXPECT_EQ(v.gain, 0) << v.clip->name;
  music().OpenSounds();
  EXPECT_EQ(engine().audio().listenerVolume, 1);
  EXPECT_EQ(engine().prefs().GetFloat("GameSoundValue", 1), 1);
}

TEST_F(AudioPlayer, SceneZeroEnteredAgainKeepsOnePlayer) {
  BKMusic* player = BKMusic::Instance();
  BuildProcessObjects(engine());
  // Gives a second player time to remove itself before the count.
  RunFrames(1);
  EXPECT_EQ(BKMusic::Instance(), player);
  EXPECT_EQ(engine().FindObjectsOfType<BKMusic>().size(), 1u);
}

TEST_F(AudioPlayer, AMissingClipIsAnErrorLineAndNothingElse) {
  music().PlaySound("Sounds/Nope");
  // Outlasts the 1 s life of a one-shot, so an element made without a clip would also be gone by
  // now.
  RunSeconds(1.1);
  EXPECT_TRUE(Logged("Sounds/Nope", true));
  EXPECT_TRUE(Temps().empty());
}

}  // namespace
}  // namespace racer
