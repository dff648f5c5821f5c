// The back key (Escape, the phone's back): the topmost panel closes through
// its own close control; the bare main menu asks to quit.
#include "shell/back_key.h"

#include "progress/brawn_manager.h"
#include "progress/turn_panel.h"
#include "shell/exit_panel.h"
#include "shell/setting_panel.h"
#include "shell/tips_panel.h"
#include "progress_world.h"

namespace racer {
namespace {

class BackKeyTest : public ProgressWorld {
 protected:
  void Back() {
    engine().input().KeyDown("Escape");
    RunFrames(1);
    engine().input().KeyUp("Escape");
    RunSeconds(0.7);  // past any fade
  }
  bool Registered(const std::string& name) { return ui().GetPanel(name) != nullptr; }
};

TEST_F(BackKeyTest, ClosesTheTopPanelThenAsksToQuitOnTheBareMenu) {
  Open<MainPanel>();
  Open<SettingPanel>();
  RunSeconds(0.5);
  Back();
  EXPECT_FALSE(Registered("SettingPanel")) << "the top panel closed";
  EXPECT_TRUE(Registered("MainPanel")) << "and only it";
  EXPECT_FALSE(Registered("ExitPanel"));

  Back();
  AnswerChannels(R"({"showExit": true})");
  RunSeconds(0.5);
  auto* exit = Panel<ExitPanel>();
  ASSERT_NE(exit, nullptr) << "the bare menu asks to quit";
  EXPECT_FLOAT_EQ(exit->panelCanvasGroup->alpha, 1);
  EXPECT_FALSE(engine().quitRequested());

  Back();  // the question's own "No"
  EXPECT_FALSE(Registered("ExitPanel"));
  EXPECT_TRUE(Registered("MainPanel"));
  EXPECT_FALSE(engine().quitRequested());
}

TEST_F(BackKeyTest, AClosedOffCloseOrAPanelWithoutOneStaysOpen) {
  Open<MainPanel>();
  ledger().SetCoins(500);
  Open<TurnPanel>();
  RunSeconds(0.5);
  ASSERT_TRUE(Tap("TurnPanel.coinDrawBtn"));
  Back();
  EXPECT_TRUE(Registered("TurnPanel")) << "no closing mid-spin";

  // The prize popup has no close: back leaves it (and the wheel) alone.
  RunSeconds(4.5);
  ASSERT_TRUE(Registered("TipsPanel"));
  Back();
  EXPECT_TRUE(Registered("TipsPanel"));
  EXPECT_TRUE(Registered("TurnPanel"));
  EXPECT_FALSE(Registered("ExitPanel"));
}

TEST_F(BackKeyTest, EscapeInATextFieldOnlyEndsTheTyping) {
  Open<MainPanel>();
  Open<SettingPanel>();
  RunSeconds(0.5);
  GameObject* go = engine().CreateObject("Field");
  go->AddComponent<RectTransform>();
  auto* field = go->AddComponent<InputField>();
  engine().events().SetFocus(field);
  RunFrames(1);
  Back();
  EXPECT_TRUE(Registered("SettingPanel"));
}

}  // namespace
}  // namespace racer
