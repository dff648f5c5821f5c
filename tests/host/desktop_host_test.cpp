// The desktop host: what a desktop player's game hears back for each call.
#include <gtest/gtest.h>

#include <fstream>

#include "bridge/ad_show.h"
#include "bridge/client_ide.h"
#include "host/desktop_host.h"
#include "engine/resources.h"
#include "support/world.h"

namespace racer {
namespace {

// A presenter that records what it was asked to show and answers the
// confirmations as told.
class RecordingScreens : public HostScreens {
 public:
  std::vector<std::string> toasts, privacy, videos;
  std::vector<float> vibrations;
  // Holds the callback of the latest video without running it, so the test decides when a video
  // ends. The next Video call overwrites it; a test that still needs the earlier callback must
  // copy it first.
  std::function<void(bool)> videoDone;
  // The answer given to both quit and logout questions; tests change it between calls.
  bool confirm = true;
  int quitAsked = 0, logoutAsked = 0;
  void Video(const std::string& key, std::function<void(bool)> done) override {
    videos.push_back(key);
    videoDone = std::move(done);
  }
  void Toast(const std::string& t) override { toasts.push_back(t); }
  // Answers before returning, so a test can look at quitRequested() straight after asking, without
  // running a frame.
  void ConfirmQuit(std::function<void(bool)> done) override {
    ++quitAsked;
    done(confirm);
  }
  void ConfirmLogout(std::function<void(bool)> done) override {
    ++logoutAsked;
    done(confirm);
  }
  void Privacy(const std::string& t) override { privacy.push_back(t); }
  void Vibrate(float s) override { vibrations.push_back(s); }
};

// Gives each test a world with a desktop host of default settings and no presenter. Tests that
// need other settings call Use again, which replaces the host; `desktop` only borrows the host
// that the engine owns, so it is valid until the next replacement.
class DesktopHostTest : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    Use(DesktopSettings{});
  }
  // Installs a desktop host (before the receiver, which says "onReady" to it)
  // and records what it posts.
  DesktopHost& Use(DesktopSettings s, std::unique_ptr<HostScreens> screens = nullptr) {
    engine().SetHost(std::make_unique<DesktopHost>(engine(), std::move(s), std::move(screens)));
    desktop = static_cast<DesktopHost*>(&engine().host());
    // The original function is copied out before the member is replaced. The wrapper must call
    // that copy: calling desktop->post from inside would call itself without end.
    auto deliver = desktop->post;
    desktop->post = [this, deliver](HostMessage m) {
      // Recorded before the message is moved on, and at the moment of posting, so `posted` can be
      // checked before the receiver has handled anything.
      posted.push_back(m.method + " " + m.arg);
      deliver(std::move(m));
    };
    // Created only when no receiver exists, so a second Use in the same world puts a new host
    // under the receiver already there.
    if (!ClientIdeMessage::Instance()) engine().CreateObject(kReceiverObject)->AddComponent<ClientIdeMessage>();
    return *desktop;
  }
  // Starts a fresh world in the given language and forgets the old one's messages. The callers
  // follow it with Use, which installs the host they want to test and sets `desktop` again.
  void Reboot(const char* lang) {
    WorldOptions o;
    o.language = lang;
    Boot(o);
    posted.clear();
  }
  std::string AskPrivacyText() {
    std::string got = "<none>";
    ClientIdeSystem::Control(ClientIde::YsclVal, TextCallback([&](const std::string& t) { got = t; }));
    RunFrames(1);
    return got;
  }
  DesktopHost* desktop = nullptr;
  std::vector<std::string> posted;
};

TEST_F(DesktopHostTest, EachChannelQueryGetsOneReplyWithTheDesktopDefaults) {
  std::vector<ChannelObj> got;
  // All three queries go out before a frame runs, so the replies have to be matched to three
  // waiting callbacks. A reply that reached only the last one, or reached one twice, would upset
  // the counts below.
  for (int i = 0; i < 3; ++i)
    ClientIdeSystem::Control(ClientIde::ChannelInfo, ChannelCallback([&](const ChannelObj& c) { got.push_back(c); }));
  RunFrames(1);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(posted.size(), 3u);
  const ChannelObj& c = got[0];
  EXPECT_EQ(c.initChannel(), Channel::other);
  EXPECT_EQ(c.platform(), Platform::Pc);
  EXPECT_TRUE(c.showExit());
  EXPECT_TRUE(c.ysclBtn());
  EXPECT_TRUE(c.showMail());
  EXPECT_FALSE(c.mail().empty());
  EXPECT_FALSE(c.showLogout());
  EXPECT_FALSE(c.showAdIcon() || c.showSideCard());
  EXPECT_EQ(c.safeSize(), 0);
  EXPECT_FALSE(Logged("callChannel", true));
}

TEST_F(DesktopHostTest, RewardedVideoEndsAfterItsTimeInCallMsgOrCallFail) {
  for (bool watched : {true, false}) {
    SCOPED_TRACE(watched);
    Reboot("en_US");
    DesktopSettings s;
    s.videoSeconds = 1.5;
    s.headlessWatched = watched;
    Use(s);
    std::vector<bool> results;
    ClientIdeSystem::Control(ClientIde::TestVideo, "Coins", VideoCallback([&](bool ok) { results.push_back(ok); }));
    // The video lasts 1.5 s: at 1.4 s nothing may have been answered, and at 1.6 s the answer must
    // be there.
    RunSeconds(1.4);
    EXPECT_TRUE(results.empty());
    RunSeconds(0.2);
    EXPECT_EQ(results, std::vector<bool>{watched});
    // Comparing the whole list also proves that only one message was posted. A watched video gives
    // "callMsg rewarded:Coins" and a skipped one "callFail skipped:Coins".
    EXPECT_EQ(posted, std::vector<std::string>{watched ? "callMsg rewarded:Coins" : "callFail skipped:Coins"});
  }
}

TEST_F(DesktopHostTest, NewVideoReplacesTheOneStillShowing) {
  // The host takes ownership of the presenter; this plain pointer is kept to look inside it and is
  // good only while that host is installed.
  auto* screens = new RecordingScreens();
  Use(DesktopSettings{}, std::unique_ptr<HostScreens>(screens));
  int first = 0, second = 0;
  ClientIdeSystem::Control(ClientIde::Video, ZantOperate::LBR, VideoCallback([&](bool) { ++first; }));
  // Copied now because the second video overwrites videoDone, and the test has to end the first
  // one late.
  auto firstDone = screens->videoDone;
  ClientIdeSystem::Control(ClientIde::Video, ZantOperate::RP, VideoCallback([&](bool) { ++second; }));
  firstDone(true);  // the replaced overlay ends late: no answer
  RunFrames(1);
  EXPECT_TRUE(posted.empty());
  screens->videoDone(true);
  RunFrames(1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(screens->videos, (std::vector<std::string>{"Lucky bag rain", "Random props"}));
}

TEST_F(DesktopHostTest, VideoWithoutKeyStillAnswersWithText) {
  bool result = false;
  ClientIdeSystem::Control(ClientIde::Video, "", VideoCallback([&](bool ok) { result = ok; }));
  // The default video lasts 2.0 s, so 2.1 s goes just past its end.
  RunSeconds(2.1);
  EXPECT_TRUE(result);
}

TEST_F(DesktopHostTest, NoticesPrivacyVibrationAndConfirmationsGoToThePresenter) {
  auto* screens = new RecordingScreens();
  DesktopSettings hostAsks;
  hostAsks.showExit = false;  // the game has no exit panel of its own: the host confirms a quit
  Use(hostAsks, std::unique_ptr<HostScreens>(screens));
  AdShow::AdAlert("今日已签到!", "Signed in!");
  AdShow::AdYscl();
  AdShow::AdVibShort();
  AdShow::AdVibLong();
  // AdAlert was given a Chinese and an English text; in this world only the English one may reach
  // the presenter.
  EXPECT_EQ(screens->toasts, std::vector<std::string>{"Signed in!"});
  ASSERT_EQ(screens->privacy.size(), 1u);
  EXPECT_NE(screens->privacy[0].find("privacy policy"), std::string::npos);
  ASSERT_EQ(screens->vibrations.size(), 2u);
  // Compares the two lengths with each other and fixes neither, so they can be tuned as long as
  // short stays below long.
  EXPECT_LT(screens->vibrations[0], screens->vibrations[1]);

  screens->confirm = false;
  AdShow::AdQuit();
  AdShow::AdLogout();
  EXPECT_FALSE(engine().quitRequested());
  screens->confirm = true;
  // Logout is confirmed before quit on purpose: once a quit has been requested, a logout that
  // wrongly ended the game could no longer be noticed.
  AdShow::AdLogout();
  EXPECT_FALSE(engine().quitRequested());
  AdShow::AdQuit();
  EXPECT_TRUE(engine().quitRequested());
  EXPECT_EQ(screens->quitAsked, 2);
  EXPECT_EQ(screens->logoutAsked, 2);
}

TEST_F(DesktopHostTest, AQuitConfirmedInTheGamesExitPanelIsNotAskedAgain) {
  auto* screens = new RecordingScreens();
  screens->confirm = false;  // a second question would be answered no
  Use(DesktopSettings{}, std::unique_ptr<HostScreens>(screens));
  AdShow::AdQuit();
  // The presenter would have said no, so a quit requested here shows that it was not consulted.
  EXPECT_TRUE(engine().quitRequested());
  EXPECT_EQ(screens->quitAsked, 0);
}

TEST_F(DesktopHostTest, HeadlessQuitIsConfirmedAtOnce) {
  AdShow::AdQuitFrom([] {});
  RunFrames(1);
  EXPECT_FALSE(engine().quitRequested());  // the desktop has the game's own exit panel
  AdShow::AdQuit();
  EXPECT_TRUE(engine().quitRequested());
}

TEST_F(DesktopHostTest, PrivacyTextComesInThePlayersLanguageAndMinusOneWhenUnreadable) {
  EXPECT_NE(AskPrivacyText().find("Racer privacy policy"), std::string::npos);
  // A Taiwanese locale gets the Chinese text too, so the choice cannot rest on zh_CN alone.
  Reboot("zh_TW");
  Use(DesktopSettings{});
  EXPECT_NE(AskPrivacyText().find("隐私政策"), std::string::npos);
  // Points the Chinese text at a file that does not exist, and the zh_CN world then makes the host
  // choose that one.
  DesktopSettings s;
  s.privacyZh = "Host/no_such_file.txt";
  Reboot("zh_CN");
  Use(s);
  EXPECT_EQ(AskPrivacyText(), "-1");
  EXPECT_TRUE(Logged("no_such_file.txt", true));
}

TEST_F(DesktopHostTest, PrivacyTextSaysWhatTheGameDoes) {
  // Rewarded videos, progress on this device only, nothing sent: in both languages.
  const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
      {"en", {"Rewarded videos", "stored on this device only", "Nothing is sent anywhere"}},
      {"zh_CN", {"激励视频", "只保存在本设备上", "不向任何地方发送任何内容"}},
  };
  for (const auto& [language, phrases] : cases) {
    Reboot(language);
    Use(DesktopSettings{});
    std::string text = AskPrivacyText();
    for (const std::string& phrase : phrases) EXPECT_NE(text.find(phrase), std::string::npos) << language << ": " << phrase;
  }
}

TEST_F(DesktopHostTest, AssetPackPathsArriveAsTheirList) {
  DesktopSettings s;
  // The list travels inside a message as text, so it holds the awkward cases: an empty entry,
  // which must not be dropped, and quotes, which must survive being packed and unpacked.
  s.assetPacks = {"/packs/cars.pack", "", "levels \"2\".pack"};
  Reboot("en");
  Use(s);
  std::vector<std::string> got{"untouched"};
  ClientIdeSystem::Control(ClientIde::ABPath, PathsCallback([&](const std::vector<std::string>& p) { got = p; }));
  RunFrames(1);
  EXPECT_EQ(got, s.assetPacks);
  Reboot("en");
  Use(DesktopSettings{});
  // `got` still holds the three paths of the first round, so finding it empty proves that an empty
  // list was delivered and not that no answer came.
  ClientIdeSystem::Control(ClientIde::ABPath, PathsCallback([&](const std::vector<std::string>& p) { got = p; }));
  RunFrames(1);
  EXPECT_TRUE(got.empty());
}

TEST_F(DesktopHostTest, PromotionEventsOnlyWhenSwitchedOnAndThenInTurn) {
  // Uses the host from SetUp, whose default settings have promotion events off.
  ClientIdeSystem::Control(ClientIde::ReqOperate, "1");
  RunFrames(1);
  EXPECT_TRUE(posted.empty());
  DesktopSettings s;
  s.operationsEnabled = true;
  Reboot("en");
  Use(s);
  for (const char* when : {"1", "2", "1"}) ClientIdeSystem::Control(ClientIde::ReqOperate, when);
  EXPECT_EQ(posted, (std::vector<std::string>{"callAcceptOperate Lucky bag rain", "callAcceptOperate Random props",
                                              "callAcceptOperate Lucky bag rain"}));
}

TEST_F(DesktopHostTest, AdPlacementsAreLoggedAndUnknownMethodsFail) {
  AdShow::AdCom();
  AdShow::AdWin();
  AdShow::AdPause();
  AdShow::AdMore();
  AdShow::AdSideBar();
  ClientIdeSystem::Control("reportAdShow", "ad7");
  EXPECT_TRUE(posted.empty());
  EXPECT_TRUE(Logged("desktop host: ADShowNative 101"));
  EXPECT_TRUE(Logged("desktop host: TestADInterstitial"));
  // An unknown method is refused in two ways: Control throws a GameError, while InvokeNoArgs
  // returns false and leaves the decision to its caller.
  EXPECT_THROW(ClientIdeSystem::Control("ADShowBanner", "1"), GameError);
  EXPECT_FALSE(desktop->InvokeNoArgs("ShowHome"));
  EXPECT_NO_THROW(HuaWeiADManager::ShowHome());
}

// ---- the settings file ------------------------------------------------------------------

TEST_F(DesktopHostTest, ShippedSettingsFileReadsCleanAndMatchesTheBuiltInDefaults) {
  std::string text;
  ASSERT_TRUE(engine().resources().ReadText("Host/desktop.json", text));
  DesktopSettings s;
  std::vector<std::string> problems;
  ParseDesktopSettings(text, s, problems);
  // The streamed text is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(problems.empty()) << problems.front();
  // The channel settings are compared as one text; the settings outside the channel are checked
  // one by one below.
  EXPECT_EQ(ChannelJson(s), ChannelJson(DesktopSettings{}));
  EXPECT_EQ(s.videoSeconds, DesktopSettings{}.videoSeconds);
  EXPECT_FALSE(s.operationsEnabled);
  EXPECT_TRUE(s.assetPacks.empty());
}

TEST_F(DesktopHostTest, FaultySettingsAreReportedAndKeepTheirDefaults) {
  struct Case {
    std::string text;
    const char* problem;
  };
  // Each row has a single fault and names a part of the report expected for it. The nested row is
  // 65000 brackets deep, far over the limit of 128; without a limit a recursive reader would go as
  // many calls deep. Near misses count as faults as well: 1.5 is not rounded to a size, and 1 is
  // not taken for true.
  const Case cases[] = {
      {"{", "not a JSON object"},
      {R"({"channel":{"safeSize":)" + std::string(65000, '[') + std::string(65000, ']') + "}}", "deeper than 128"},
      {R"({"chanel":{}})", "unknown setting chanel"},
      {R"({"channel":{"showExit":"no"}})", "channel.showExit"},
      {R"({"channel":{"channelName":"steam"}})", "channel.channelName"},
      {R"({"channel":{"platform":"Other"}})", "channel.platform"},
      {R"({"channel":{"safeSize":1.5}})", "channel.safeSize"},
      {R"({"video":{"seconds":-1}})", "video.seconds"},
      {R"({"assetPacks":"a.pack"})", "assetPacks"},
      {R"({"operations":{"enabled":1}})", "operations.enabled"},
      {R"({"operations":[]})", "operations"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    DesktopSettings s;
    std::vector<std::string> problems;
    ParseDesktopSettings(k.text, s, problems);
    // Exactly one report per fault, and a hard stop otherwise, because the next line reads
    // problems[0].
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(k.problem), std::string::npos) << problems[0];
    EXPECT_EQ(ChannelJson(s), ChannelJson(DesktopSettings{}));
    EXPECT_EQ(s.videoSeconds, 2.0);
    EXPECT_FALSE(s.operationsEnabled);
  }
  DesktopSettings s;
  std::vector<std::string> problems;
  // The text holds a comment, which must be accepted without a report. The list of types replaces
  // the default list and does not add to it, while settings not mentioned keep their values.
  ParseDesktopSettings(R"({"channel":{"showLogout":true,"safeSize":40}, // a comment
                           "operations":{"enabled":true,"types":["Random props"]}})",
                       s, problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_TRUE(s.showLogout);
  EXPECT_EQ(s.safeSize, 40);
  EXPECT_TRUE(s.showExit);  // untouched
  EXPECT_EQ(s.operationTypes, std::vector<std::string>{"Random props"});
}

TEST_F(DesktopHostTest, SettingsFileGivenOnTheCommandLineIsRead) {
  std::string file = dataDir() + "/host.json";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the host reads it.
  std::ofstream(file) << R"({"channel":{"showExit":false,"mail":"me@here"}})";
  auto h = MakeDesktopHost(engine(), file);
  EXPECT_FALSE(h->settings().showExit);
  EXPECT_EQ(h->settings().mail, "me@here");
  EXPECT_TRUE(h->settings().ysclBtn);
  // A file that cannot be read still yields a host: the failure is logged and the defaults apply.
  auto missing = MakeDesktopHost(engine(), dataDir() + "/nope.json");
  EXPECT_TRUE(Logged("cannot read the settings file", true));
  EXPECT_TRUE(missing->settings().showExit);
  auto shipped = MakeDesktopHost(engine(), "");
  EXPECT_EQ(ChannelJson(shipped->settings()), ChannelJson(DesktopSettings{}));
}

}  // namespace
}  // namespace racer
