// Settings and the small panels: what each button does, in which order it
// plays its sound and calls the host.
#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "shell/bk_music.h"
#include "shell/exit_panel.h"
#include "shell/logout_panel.h"
#include "shell/msg_panel.h"
#include "shell/setting_panel.h"
#include "shell/sidebar_panel.h"
#include "shell/tips_panel.h"
#include "shell_world.h"

namespace racer {
namespace {

// Drives the small panels through the engine and judges each press by its traces: host calls,
// sound objects, which buttons show, and whether the panel goes away. SetUp builds the
// process-wide objects and clears the recorded host calls, so a test starts from an empty record.
// A test opens a panel, answers its channel queries where it has them, clears the record again,
// taps a button by its Class.field name and compares the calls that pass the kAds filter. Two
// parameterized fixtures repeat this over tables of channel replies and notice types.
class SmallPanels : public ShellWorld {
 protected:
  void SetUp() override {
    ShellWorld::SetUp();
    SetUpShell();
    host().Clear();
  }
  BKMusic& music() { return *BKMusic::Instance(); }
  // Counts the sound objects alive now, not the sounds played so far, so the tests read it after a
  // tap and before they wait out a fade.
  int Temps() { return static_cast<int>(engine().FindGameObjectsWithTag("TempSounds").size()); }
  bool Shown(const Ref<Button>& b) { return b->gameObject()->activeSelf(); }
  // Shows T and lets it start (Init runs before its first frame).
  template <class T> T* Open() {
    // The raw pointer is good only while the panel lives; a test that outlives its panel holds a
    // Ref instead.
    T* p = ui().ShowPanel<T>();
    RunFrames(1);
    return p;
  }
  // Waits out a panel's fade-out; true when it is gone.
  template <class T> bool GoneAfterFade() {
    RunSeconds(0.6);
    return ui().GetPanel<T>() == nullptr;
  }
  // Calls keeps the order and the comparisons are exact, so a missing, extra or swapped call to
  // one of these methods fails a test. Channel queries are left out and do not disturb them.
  const std::vector<std::string> kAds = {"ADShowNative", "TestADShowNative", "TestADInterstitial", "ADShowQuit",
                                         "onLogout", "onShowSideCardView"};
};

TEST_F(SmallPanels, SettingsOpenedWithMusicOffOneClickTurnsMusicAndSoundsBackOn) {
  // Sounds and music are switched off separately, yet the single tap below must bring back both
  // the listener volume and the music value.
  music().StopSounds();
  music().StopMusic();
  SettingPanel* s = Open<SettingPanel>();
  EXPECT_FALSE(Shown(s->musicOpenBtn));
  EXPECT_TRUE(Shown(s->musicCloseBtn));
  EXPECT_EQ(Calls(kAds), (std::vector<Call>{{"ADShowNative", "101"}})) << "AdCom when shown";
  host().Clear();

  // The button names tell the state, not the action: musicCloseBtn shows while the music is off,
  // and tapping it turns the music on.
  ASSERT_TRUE(Tap("SettingPanel.musicCloseBtn"));
  EXPECT_TRUE(Shown(s->musicOpenBtn));
  EXPECT_FALSE(Shown(s->musicCloseBtn));
  EXPECT_EQ(engine().audio().listenerVolume, 1);
  EXPECT_EQ(music().MusicValue(), 1);
  // Reads the saved store rather than the cached value. The type counts too: an integer 1 would
  // not equal the float 1.0f.
  EXPECT_EQ(engine().prefs().ReadSaved().at("GameMusicValue"), Prefs::Value(1.0f));
  EXPECT_TRUE(music().bkSource->isPlaying());
  EXPECT_FALSE(music().bkSource->mute);
  EXPECT_EQ(music().bkSource->clip->name, "Sounds/BGM");
  EXPECT_EQ(Temps(), 1) << "the click sound";
  EXPECT_EQ(Calls(kAds), (std::vector<Call>{{"TestADShowNative", "103"}})) << "AdWin after the click";
}

TEST_F(SmallPanels, TurningMusicOffSilencesEverythingBeforeTheClickSound) {
  SettingPanel* s = Open<SettingPanel>();
  ASSERT_TRUE(Shown(s->musicOpenBtn));
  host().Clear();
  ASSERT_TRUE(Tap("SettingPanel.musicOpenBtn"));
  EXPECT_FALSE(Shown(s->musicOpenBtn));
  EXPECT_TRUE(Shown(s->musicCloseBtn));
  EXPECT_EQ(engine().audio().listenerVolume, 0);
  EXPECT_EQ(music().MusicValue(), 0);
  EXPECT_TRUE(music().bkSource->mute);
  EXPECT_FALSE(music().bkSource->isPlaying());
  EXPECT_EQ(Temps(), 1) << "played, but nothing is heard";
  // The listener is silenced before the click plays, so the click's sound object exists but its
  // voice has gain 0.
  for (const Voice& v : engine().audio().voices()) EXPECT_EQ(v.gain, 0);
  EXPECT_EQ(Calls(kAds), (std::vector<Call>{{"TestADShowNative", "103"}}));
}

TEST_F(SmallPanels, TheSoundPairFollowsTheStoredSoundVolume) {
  // Stored before the panel opens, because the pair of buttons is chosen from this value: 0 hides
  // soundOpenBtn and shows soundCloseBtn.
  engine().prefs().SetFloat("GameSoundValue", 0);
  SettingPanel* s = Open<SettingPanel>();
  EXPECT_FALSE(Shown(s->soundOpenBtn));
  EXPECT_TRUE(Shown(s->soundCloseBtn));
}

// The channel's JSON reply, and whether the logout button and the mail line should then be
// visible.
struct ChannelCase {
  const char* reply;
  bool logout, mail;
};

class SettingsChannel : public SmallPanels, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(SettingsChannel, TheChannelDecidesTheLogoutButtonAndTheMailLine) {
  SettingPanel* s = Open<SettingPanel>();
  Channel("");  // the panel's own creation query (safe area)
  // Replies go to the oldest query first. Without the empty answer above, this JSON would reach
  // the safe-area query instead of the settings.
  Channel(GetParam().reply);
  EXPECT_EQ(Shown(s->logoutBtn), GetParam().logout);
  EXPECT_EQ(s->email->gameObject()->activeSelf(), GetParam().mail);
  EXPECT_EQ(s->email->text, "Email:help@racer.example") << "set even when the line is hidden";
}

// The two flags are opposite in each case, so code that mixed up showMail and showLogout would
// fail both.
INSTANTIATE_TEST_SUITE_P(
    Replies, SettingsChannel,
    ::testing::Values(
        ChannelCase{R"({"mail": "help@racer.example", "showMail": false, "showLogout": true})", true, false},
        ChannelCase{R"({"mail": "help@racer.example", "showMail": true, "showLogout": false})", false, true}));

TEST_F(SmallPanels, TheMailLabelIsInTheDevicesLanguage) {
  // Booting anew with this locale discards the world SetUp prepared, so the process-wide objects
  // must be built again before a panel opens.
  Boot({.language = "zh_CN.UTF-8"});
  SetUpShell();
  SettingPanel* s = Open<SettingPanel>();
  Channel("");
  Channel(R"({"mail": "kf@racer.example", "showMail": true})");
  EXPECT_EQ(s->email->text, "客服邮箱:kf@racer.example");
}

TEST_F(SmallPanels, SettingsButtonsOpenTheirPanelsAndCloseWithAdHome) {
  Open<SettingPanel>();
  Channel("");
  // The logout button has to be allowed here, or the tap on it below would find it hidden.
  Channel(R"({"showLogout": true})");
  host().Clear();
  ASSERT_TRUE(Tap("SettingPanel.exitBtn"));
  EXPECT_NE(ui().GetPanel<ExitPanel>(), nullptr);
  EXPECT_EQ(Temps(), 1);
  ASSERT_TRUE(Tap("SettingPanel.logoutBtn"));
  EXPECT_NE(ui().GetPanel<LogoutPanel>(), nullptr);
  ui().HidePanel<ExitPanel>();
  ui().HidePanel<LogoutPanel>();
  RunSeconds(0.6);  // until then they lie over the settings and take the taps
  // Drops the calls made by opening the two panels, such as the logout panel's 101, so that only
  // the close button's 106 remains.
  host().Clear();
  ASSERT_TRUE(Tap("SettingPanel.closeBtn"));
  EXPECT_EQ(Calls(kAds), (std::vector<Call>{{"ADShowNative", "106"}}));
  EXPECT_TRUE(GoneAfterFade<SettingPanel>());
}

TEST_F(SmallPanels, TheExitPanelAppearsOnlyWhereTheChannelAllowsIt) {
  ExitPanel* exit = Open<ExitPanel>();
  Channel("");  // creation query
  EXPECT_FLOAT_EQ(exit->panelCanvasGroup->alpha, 0) << "nothing shows before the channel answers";
  EXPECT_FALSE(exit->panelCanvasGroup->blocksRaycasts);
  // Cleared between the opening and the reply, so the 101 found later must come from the
  // permission and not from the opening.
  host().Clear();
  Channel(R"({"showExit": true})");
  RunSeconds(0.4);
  EXPECT_FLOAT_EQ(exit->panelCanvasGroup->alpha, 1);
  EXPECT_EQ(Calls(kAds), (std::vector<Call>{{"ADShowNative", "101"}}));
  host().Clear();
  ASSERT_TRUE(Tap("ExitPanel.yesBtn"));
  EXPECT_EQ(Calls(kAds), (std::vector<Call>{{"ADShowQuit", ""}}));
  // Yes only calls the host and leaves the panel up, which is why No can still be tapped.
  ASSERT_TRUE(Tap("ExitPanel.noBtn"));
  EXPECT_TRUE(GoneAfterFade<ExitPanel>());
}

TEST_F(SmallPanels, WithoutTheExitPermissionTheHostQuitsAndThePanelNeverShows) {
  // A Ref turns false when its object is destroyed; a raw pointer would dangle once the refusal
  // removes the panel.
  Ref<ExitPanel> exit(Open<ExitPanel>());
  Channel("");
  host().Clear();
  Channel(R"({"showExit": false})");
  EXPECT_EQ(Calls(kAds), (std::vector<Call>{{"ADShowQuit", ""}}));
  EXPECT_FALSE(exit) << "it never faded in, and it does not stay registered unseen";
  EXPECT_EQ(ui().GetPanel<ExitPanel>(), nullptr);
  EXPECT_EQ(Command({{"cmd", "panels"}})["panels"].size(), 0u);

  // The player cancelled the host's dialog and asks to leave again: the
  // channel is asked again and the host's dialog comes back.
  host().Clear();
  Open<ExitPanel>();
  Channel("");
  Channel(R"({"showExit": false})");
  EXPECT_EQ(Calls(kAds), (std::vector<Call>{{"ADShowQuit", ""}}));
}

TEST_F(SmallPanels, LogoutAsksTheHostOrClosesWithAdHome) {
  Open<LogoutPanel>();
  EXPECT_EQ(Calls(kAds), (std::vector<Call>{{"ADShowNative", "101"}}));
  host().Clear();
  ASSERT_TRUE(Tap("LogoutPanel.yesBtn"));
  EXPECT_EQ(Calls(kAds), (std::vector<Call>{{"onLogout", ""}}));
  EXPECT_EQ(Temps(), 1);
  host().Clear();
  ASSERT_TRUE(Tap("LogoutPanel.noBtn"));
  EXPECT_EQ(Calls(kAds), (std::vector<Call>{{"ADShowNative", "106"}}));
  EXPECT_TRUE(GoneAfterFade<LogoutPanel>());
}

TEST_F(SmallPanels, TheMessagePanelShowsTheCallersTextAndClosesOnOk) {
  MsgPanel* msg = ui().ShowPanel<MsgPanel>();
  // Set before any frame has run, which is why Open is not used: the caller's text must survive
  // the panel's start.
  msg->message->text = "Hello";
  RunSeconds(0.4);
  EXPECT_EQ(Query("MsgPanel.message")["text"], "Hello");
  EXPECT_EQ(Calls(kAds), (std::vector<Call>{{"ADShowNative", "108"}}));
  ASSERT_TRUE(Tap("MsgPanel.okBtm"));
  EXPECT_EQ(Temps(), 1);
  EXPECT_TRUE(GoneAfterFade<MsgPanel>());
}

// The type given to UpdateContext and the index in the panel's sprites it should show.
struct TipsCase {
  int type;
  int picture;
};

class TipsNotice : public SmallPanels, public ::testing::WithParamInterface<TipsCase> {};

TEST_P(TipsNotice, ShowsThePictureForTheTypeAndTheAmountAndCollectsOnce) {
  TipsPanel* tips = Open<TipsPanel>();
  int called = 0;
  tips->UpdateContext(GetParam().type, 50, [&] { ++called; });
  const SpritePtr& want = tips->sprites.at(GetParam().picture);
  EXPECT_EQ(tips->image->sprite, want);
  EXPECT_EQ(tips->countText->text, "50");
  EXPECT_EQ(tips->image->rectTransform()->sizeDelta, want->nativeSize());
  EXPECT_EQ(Calls(kAds), (std::vector<Call>{{"ADShowNative", "101"}}));

  RunSeconds(tips->fadeTime + 0.1);  // the collect button pops in
  ASSERT_TRUE(Tap("TipsPanel.getBtn"));
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(tips->closing);
  // Press goes straight to the button instead of through a screen tap, so the panel itself must
  // refuse the second collection; otherwise called would reach 2.
  tips->getBtn->Press();  // pressed again while it fades out
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(GoneAfterFade<TipsPanel>());
}

// Types 1 and 3 share picture 0, so the test names use the type, which is unique.
INSTANTIATE_TEST_SUITE_P(Types, TipsNotice,
                         ::testing::Values(TipsCase{1, 0}, TipsCase{2, 1}, TipsCase{3, 0}),
                         [](const auto& i) { return "Type" + std::to_string(i.param.type); });

TEST_F(SmallPanels, TheNoticeAlsoTakesANameAndAPicture) {
  TipsPanel* tips = Open<TipsPanel>();
  SpritePtr gift = engine().resources().LoadSprite("UI/Sprites/gift");
  tips->UpdateContext("Neon kit", gift);
  EXPECT_EQ(tips->countText->text, "Neon kit");
  EXPECT_EQ(tips->image->sprite, gift);
}

TEST_F(SmallPanels, ANoticeWithoutItsPictureEndsThatCallWithAnErrorLine) {
  TipsPanel* tips = Open<TipsPanel>();
  // Only index 0 is left, while type 2 needs index 1.
  tips->sprites.resize(1);
  bool granted = false;
  EXPECT_THROW(tips->UpdateContext(2, 5, [&] { granted = true; }), GameError);
  // The failed call leaves no action behind, so the press below has nothing to grant.
  EXPECT_FALSE(static_cast<bool>(tips->GetAction));
  tips->getBtn->Press();
  EXPECT_FALSE(granted);
}

TEST_F(SmallPanels, TheSidebarAsksTheHostThenPlaysTheSoundThenCloses) {
  SidebarPanel* side = Open<SidebarPanel>();
  EXPECT_EQ(Calls(kAds), (std::vector<Call>{{"ADShowNative", "108"}}));
  RunSeconds(1.0);
  host().Clear();
  ASSERT_TRUE(Tap("SidebarPanel.okBtm"));
  EXPECT_EQ(Calls(kAds), (std::vector<Call>{{"onShowSideCardView", ""}}));
  EXPECT_EQ(Temps(), 1);
  EXPECT_TRUE(side->closing);
  EXPECT_TRUE(GoneAfterFade<SidebarPanel>());

  Open<SidebarPanel>();
  RunSeconds(1.0);
  host().Clear();
  ASSERT_TRUE(Tap("SidebarPanel.closeBtn"));
  // Unlike the settings and logout panels, which send 106, closing the sidebar makes none of the
  // listed host calls.
  EXPECT_TRUE(Calls(kAds).empty());
  EXPECT_TRUE(GoneAfterFade<SidebarPanel>());
}

}  // namespace
}  // namespace racer
