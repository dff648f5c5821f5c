// A whole session through the automation commands, as a driver plays it:
// a fresh start, the coin offer, and the host's answer to the video.
#include "support/world.h"

namespace racer {
namespace {

// Plays the coin offer through JSON commands and checks the labels, the saved store and the calls
// that reached the host. ToCoinVideo brings both tests to the same point, a coin video waiting for
// its answer, and they part on what the host then sends, callMsg or callFail.
class Session : public World {
 protected:
  // A reply without a true "ok" fails the test but is still returned, so the test runs on and the
  // message shows the command beside its reply.
  nlohmann::json Run(const nlohmann::json& cmd) {
    auto r = Command(cmd);
    EXPECT_TRUE(r.value("ok", false)) << cmd.dump() << " -> " << r.dump();
    return r;
  }
  std::string Text(const std::string& target) { return Run({{"cmd", "query"}, {"target", target}})["node"]["text"]; }
  nlohmann::json SavedPrefs() { return Run({{"cmd", "prefs"}, {"saved", true}})["prefs"]; }
  // A fresh start up to the main panel, then the coin offer's video.
  void ToCoinVideo() {
    StartGame();
    Run({{"cmd", "wait"}, {"seconds", 2.0}});
    ASSERT_EQ(Run({{"cmd", "state"}})["scene"], "MainMenu");
    EXPECT_EQ(Text("MainPanel.coins"), "0");
    EXPECT_EQ(Text("MainPanel.brawns"), "10/10");
    Run({{"cmd", "tap"}, {"target", "MainPanel.coinsBtn"}});
    Run({{"cmd", "wait"}, {"seconds", 0.5}});
    // The video and alert lists are compared whole, so calls made on the way to the offer must not
    // be in them.
    host().Clear();
    Run({{"cmd", "tap"}, {"target", "GetCoinsPanel.freeBtn"}});
    ASSERT_EQ(host().Params("TestADShowVideo"), std::vector<std::string>{"Coins"});
  }
};

TEST_F(Session, WatchedCoinVideoPays5000) {
  ToCoinVideo();
  Run({{"cmd", "message"}, {"method", "callMsg"}, {"arg", "ok"}});
  EXPECT_EQ(Text("MainPanel.coins"), "5000");
  auto saved = SavedPrefs();
  EXPECT_EQ(saved["ParvexCoins"]["value"], 5000);
  EXPECT_EQ(saved["ParvexCoins"]["kind"], "int");
  EXPECT_EQ(host().Params("ADShowAlert"), std::vector<std::string>{"Congratulations on successfully get 5000 coins!"});
  Run({{"cmd", "wait"}, {"seconds", 0.6}});
  auto panels = Run({{"cmd", "panels"}})["panels"];
  for (auto& p : panels) EXPECT_NE(p["name"], "GetCoinsPanel");
}

TEST_F(Session, FailedCoinVideoLeavesEverythingAsItWas) {
  ToCoinVideo();
  // Taken after the video request, so the comparison below covers the entire saved store and shows
  // the effect of the failure alone.
  auto before = SavedPrefs();
  Run({{"cmd", "message"}, {"method", "callFail"}, {"arg", "closed"}});
  EXPECT_EQ(Text("MainPanel.coins"), "0");
  EXPECT_EQ(SavedPrefs(), before);
  EXPECT_EQ(host().Params("ADShowAlert"), std::vector<std::string>{"Failed to collect coins!"});
  Run({{"cmd", "wait"}, {"seconds", 0.6}});
  bool open = false;
  auto panels = Run({{"cmd", "panels"}})["panels"];
  // The wait outlasts a closing fade, so an offer still listed as active was not closing.
  for (auto& p : panels) open |= p["name"] == "GetCoinsPanel" && p["active"] == true;
  EXPECT_TRUE(open);
}

}  // namespace
}  // namespace racer
