// A fresh start seen from outside, through automation commands: the start
// panel, then the menu about a second later, and the host calls on the way.
#include <gtest/gtest.h>

#include "bridge/client_ide.h"
#include "shell_world.h"

namespace racer {
namespace {

class FreshStart : public ShellWorld {
 protected:
  nlohmann::json Panel(const std::string& name) {
    nlohmann::json reply = Command({{"cmd", "panels"}});
    for (auto& p : reply["panels"])
      if (p["name"] == name) return p;
    return nullptr;
  }
};

TEST_F(FreshStart, StartPanelThenTheMenuAboutOneSecondLater) {
  StartGame();
  auto state = Command({{"cmd", "state"}});
  EXPECT_EQ(state["scene"], "StartScene");
  EXPECT_EQ(state["buildIndex"], 0);
  auto start = Panel("StartPanel");
  ASSERT_TRUE(start.is_object());
  EXPECT_EQ(start["active"], true);
  EXPECT_EQ(start["closing"], false);
  EXPECT_EQ(Query("StartPanel.slider")["value"], 0);

  Command({{"cmd", "wait"}, {"seconds", 0.8}});
  EXPECT_EQ(Command({{"cmd", "state"}})["scene"], "StartScene");
  Command({{"cmd", "wait"}, {"seconds", 0.35}});
  state = Command({{"cmd", "state"}});
  EXPECT_EQ(state["scene"], "MainMenu");
  EXPECT_EQ(state["buildIndex"], 1);
  EXPECT_EQ(state["timeScale"], 1);
  Command({{"cmd", "wait"}, {"seconds", 0.6}});
  EXPECT_TRUE(Panel("StartPanel").is_null()) << "gone once its fade-out ended";

  // The receiver is ready first; the start panel asks for the channel when
  // it is created, then the loading placement, and the end placement when
  // the bar is full.
  std::vector<Call> path = Calls({"onReady", "onChannelInfo", "ADShowNative"});
  ASSERT_GE(path.size(), 4u);
  EXPECT_EQ(path[0], (Call{"onReady", ""}));
  EXPECT_EQ(path[1], (Call{"onChannelInfo", ""}));
  EXPECT_EQ(path[2], (Call{"ADShowNative", "102"}));
  auto end = std::find(path.begin(), path.end(), Call{"ADShowNative", "144"});
  ASSERT_NE(end, path.end()) << "AdLoadEnd";
  EXPECT_EQ(std::count(path.begin(), path.end(), Call{"onReady", ""}), 1);
}

TEST_F(FreshStart, TheProcessObjectsSurviveIntoTheMenu) {
  StartGame();
  Command({{"cmd", "wait"}, {"seconds", 1.3}});
  ASSERT_EQ(Command({{"cmd", "state"}})["scene"], "MainMenu");
  EXPECT_TRUE(Query("/" + std::string(kReceiverObject)).contains("name"));
  EXPECT_TRUE(Query("BKMusic.bkSource").contains("name"));
  EXPECT_TRUE(Query("UIManager.canvasTrans").contains("name"));
  EXPECT_EQ(Query("StartScene").is_null(), true) << "the start script belonged to its scene";
}

}  // namespace
}  // namespace racer
