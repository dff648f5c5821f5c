// Ad placements, the two channel-dependent helpers, the day count and the
// older argument-less entry point.
#include <gtest/gtest.h>

#include "bridge/ad_show.h"
#include "bridge/client_ide.h"
#include "shell/language.h"
#include "support/world.h"

namespace racer {
namespace {
using Call = RecordingHost::Call;

// The tests call the static ad entry points and compare the requests the recording host collected,
// method and parameter, in order. Channel-dependent helpers take two steps: they ask for the
// channel info, and the test then plays the host by delivering a callChannel message whose JSON
// decides what follows. The fixture therefore adds the message receiver first, and clears the
// host's record so that exact comparisons start from nothing. The other tests cover the alert's
// language, the day count, and calls by name whose failures must not reach the caller.
class AdShowTest : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    receiver = engine().CreateObject(kReceiverObject)->AddComponent<ClientIdeMessage>();
    host().Clear();
  }
  ClientIdeMessage* receiver = nullptr;
};

TEST_F(AdShowTest, EachPlacementSendsItsRequest) {
  const std::pair<void (*)(), Call> cases[] = {
      {&AdShow::AdCom, {"ADShowNative", "101"}},       {&AdShow::AdLoad, {"ADShowNative", "102"}},
      {&AdShow::AdWin, {"TestADShowNative", "103"}},   {&AdShow::AdLost, {"TestADShowNative", "104"}},
      {&AdShow::AdLevelChoose, {"ADShowNative", "105"}}, {&AdShow::AdHome, {"ADShowNative", "106"}},
      {&AdShow::AdOther, {"ADShowNative", "107"}},     {&AdShow::AdInGame, {"ADShowNative", "108"}},
      {&AdShow::AdInGamePause, {"ADShowNative", "109"}}, {&AdShow::AdStartToGame, {"ADShowNative", "110"}},
      {&AdShow::AdLoadEnd, {"ADShowNative", "144"}},   {&AdShow::AdQuit, {"ADShowQuit", ""}},
      {&AdShow::AdLogout, {"onLogout", ""}},           {&AdShow::AdYscl, {"YinSiZhengCe", ""}},
      {&AdShow::AdMore, {"ADShowMoreExciting", ""}},   {&AdShow::AdSideBar, {"onShowSideCardView", ""}},
      {&AdShow::AdVibLong, {"onVibrateLong", ""}},     {&AdShow::AdVibShort, {"onVibrateShort", ""}},
  };
  for (auto& [op, call] : cases) {
    SCOPED_TRACE(call.method + " " + call.param);
    host().Clear();
    op();
    // Comparing the whole list also catches a placement that sends a second request.
    EXPECT_EQ(host().calls, std::vector<Call>{call});
  }
}

TEST_F(AdShowTest, PauseSendsTheNativeThenTheInterstitial) {
  AdShow::AdPause();
  // The first request is the same one AdCom sends; the interstitial has to come after it.
  EXPECT_EQ(host().calls, (std::vector<Call>{{"ADShowNative", "101"}, {"TestADInterstitial", ""}}));
}

TEST_F(AdShowTest, QuitFromRunsTheGamesOwnPanelOnlyWhenTheChannelSaysShowExit) {
  int ownPanel = 0;
  AdShow::AdQuitFrom([&] { ++ownPanel; });
  // Until the reply arrives only the question has gone out, and neither way of quitting has been
  // chosen.
  EXPECT_EQ(host().calls, (std::vector<Call>{{"onChannelInfo", ""}}));
  Deliver("callChannel", R"({"showExit":false})");
  EXPECT_EQ(ownPanel, 0);
  EXPECT_EQ(host().calls, (std::vector<Call>{{"onChannelInfo", ""}, {"ADShowQuit", ""}}));

  host().Clear();
  AdShow::AdQuitFrom([&] { ++ownPanel; });
  Deliver("callChannel", R"({"showExit":true})");
  // Exactly 1 also shows that the callback from the first round is not run again by this reply.
  EXPECT_EQ(ownPanel, 1);
  EXPECT_EQ(host().Count("ADShowQuit"), 0);

  // Without a reply nothing further happens.
  host().Clear();
  AdShow::AdQuitFrom([&] { ++ownPanel; });
  RunFrames(3);
  // The count is still the 1 from the round before.
  EXPECT_EQ(ownPanel, 1);
  EXPECT_EQ(host().calls, (std::vector<Call>{{"onChannelInfo", ""}}));
}

TEST_F(AdShowTest, IsOppoRunsItsActionOnlyOnOppoAndLogsTheChannel) {
  int runs = 0;
  AdShow::AdIsOppo([&] { ++runs; });
  // The name begins with "oppo" but is not equal to it, so a prefix match would wrongly run the
  // action. The channel is logged all the same.
  Deliver("callChannel", R"({"channelName":"oppo_rpk"})");
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(Logged("oppo_rpk"));
  AdShow::AdIsOppo([&] { ++runs; });
  Deliver("callChannel", R"({"channelName":"oppo"})");
  EXPECT_EQ(runs, 1);
}

TEST_F(AdShowTest, AlertSendsTheTextOfTheCurrentLanguage) {
  for (auto [lang, expected] : {std::pair{"zh_CN.UTF-8", "今日已签到!"}, {"en_GB", "Signed in!"}}) {
    SCOPED_TRACE(lang);
    WorldOptions o;
    o.language = lang;
    // Each round boots with its own language, so the language manager is created after this call.
    Boot(o);
    engine().CreateObject("Language")->AddComponent<LanguageManager>();
    AdShow::AdAlert("今日已签到!", "Signed in!");
    EXPECT_EQ(host().Params("ADShowAlert"), std::vector<std::string>{expected});
  }
}

TEST_F(AdShowTest, DayDiffCountsCalendarDays) {
  struct Case {
    const char *start, *end;
    int days;
  };
  // The times of day are chosen to mislead: two minutes across midnight count as 1, almost 24
  // hours within one date as 0, and 36 hours backwards as -2.
  const Case cases[] = {
      {"2026-12-23T23:59:00", "2026-12-24T00:01:00", 1},
      {"2026-12-23T00:01:00", "2026-12-23T23:59:00", 0},
      {"2026-12-25T08:00:00", "2026-12-23T20:00:00", -2},
      {"2026-12-31T23:00:00", "2027-01-01T01:00:00", 1},
      {"2028-02-28T12:00:00", "2028-03-01T12:00:00", 2},  // leap year
      {"2026-01-01T00:00:00", "2027-01-01T00:00:00", 365},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.start) + " -> " + k.end);
    DateTime a, b;
    ASSERT_TRUE(DateTime::ParseIso(k.start, a));
    ASSERT_TRUE(DateTime::ParseIso(k.end, b));
    EXPECT_EQ(AdShow::AdDayDiff(a, b), k.days);
  }
  // The logged line holds the end, the start and the difference, both dates already cut to
  // midnight.
  EXPECT_TRUE(Logged("2026-12-24T00:00:00-2026-12-23T00:00:00=1"));
}

// A host whose argument-less calls blow up.
class ThrowingHost : public RecordingHost {
 public:
  bool InvokeNoArgs(const std::string& method) override { throw GameError("boom in " + method); }
};

TEST_F(AdShowTest, HuaWeiCallsByNameWithoutArgumentsAndDropsEveryFailure) {
  HuaWeiADManager::ShowHome();
  // The recorder's marker sets a call without arguments apart from one with an empty string.
  EXPECT_EQ(host().calls, (std::vector<Call>{{"ShowHome", "<no arguments>"}}));
  EXPECT_TRUE(Logged("ShowHome"));

  host().Clear();
  // The host now lacks both names; the static call and the one on the component must each return
  // quietly and leave no record.
  host().missing = {"ShowHome", "ShowCar"};
  EXPECT_NO_THROW(HuaWeiADManager::ShowHome());
  auto* m = engine().CreateObject("HW")->AddComponent<HuaWeiADManager>();
  EXPECT_NO_THROW(m->ShowAD("ShowCar"));
  EXPECT_TRUE(host().calls.empty());

  engine().SetHost(std::make_unique<ThrowingHost>());
  ClearLog();
  EXPECT_NO_THROW(HuaWeiADManager::ShowButton());
  EXPECT_NO_THROW(m->ShowAD("ShowPaint"));
  // The exception is dropped without a trace: not even its text may appear in the log.
  EXPECT_FALSE(Logged("boom"));
}

}  // namespace
}  // namespace racer
