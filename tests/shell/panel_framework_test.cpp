// The panel framework: one registry, fade-in and fade-out on real time,
// closing panels still registered, the safe-area inset, the double hide.
#include <gtest/gtest.h>

#include "engine/ui.h"
#include "shell/button_anime.h"
#include "shell/button_click.h"
#include "shell/msg_panel.h"
#include "shell/start_scene.h"
#include "shell/tips_panel.h"
#include "shell_world.h"

namespace racer {
namespace {

// Exercises UIManager's registry and the life of a panel: shown, faded in, hidden, faded out,
// destroyed and unregistered. MsgPanel serves as the sample panel, since each new instance sends
// one onChannelInfo call to the host, which makes that call a counter of creations. A hidden panel
// stays registered with its closing flag set until its 0.5 s fade-out ends, and many waits here
// are chosen to fall just before or after that moment. Other tests cover scene loads, safe-area
// insets, sibling order and button effects.
class PanelFramework : public ShellWorld {
 protected:
  void SetUp() override {
    ShellWorld::SetUp();
    SetUpShell();
  }
  int Registered() const { return static_cast<int>(UIManager::Instance().panelOrder.size()); }
};

TEST_F(PanelFramework, ShowingTwiceReturnsTheSameInstanceWithoutASecondFadeIn) {
  MsgPanel* first = ui().ShowPanel<MsgPanel>();
  ASSERT_NE(first, nullptr);
  RunSeconds(0.5);
  ASSERT_FLOAT_EQ(first->panelCanvasGroup->alpha, 1);

  // The fade-in is already complete, so a restarted one would show as an alpha below 1 in the next
  // frame.
  MsgPanel* second = ui().ShowPanel<MsgPanel>();
  RunFrames(1);
  EXPECT_EQ(second, first);
  EXPECT_FLOAT_EQ(first->panelCanvasGroup->alpha, 1) << "a second fade-in would start from 0";
  EXPECT_EQ(host().Count("onChannelInfo"), 1) << "created once";
  EXPECT_EQ(host().Params("ADShowNative"), std::vector<std::string>{"108"}) << "ShowPanel() ran once";
  EXPECT_EQ(ui().panelOrder, std::vector<std::string>{"MsgPanel"});
  EXPECT_EQ(ui().GetPanel<MsgPanel>(), first);
}

TEST_F(PanelFramework, ShowingAClosingPanelBuildsAFreshOneAndTheOldOneStillGoes) {
  MsgPanel* old = ui().ShowPanel<MsgPanel>();
  RunSeconds(0.4);
  ui().HidePanel<MsgPanel>();
  // 0.3 s into a 0.5 s fade-out, so the panel is still registered but marked as closing.
  RunSeconds(0.3);
  EXPECT_EQ(ui().GetPanel<MsgPanel>(), old) << "registered while it fades";
  EXPECT_TRUE(old->closing);

  // Shown again while it fades: the closing instance would vanish with its
  // fade and leave nothing on screen, so a fresh one is built.
  MsgPanel* fresh = ui().ShowPanel<MsgPanel>();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, old);
  EXPECT_FALSE(fresh->closing);
  EXPECT_EQ(ui().GetPanel<MsgPanel>(), fresh);
  EXPECT_EQ(ui().panelOrder, std::vector<std::string>{"MsgPanel"});
  EXPECT_EQ(host().Count("onChannelInfo"), 2) << "a fresh instance from the template";

  // A Ref turns empty once its object is destroyed, whereas the raw pointer could no longer be
  // used to ask.
  Ref<MsgPanel> oldRef(old);
  // The old fade is now 0.7 s old and has ended, while the fresh panel has had 0.4 s to fade in.
  RunSeconds(0.4);
  EXPECT_FALSE(oldRef) << "the old one is destroyed once its fade-out ended";
  EXPECT_EQ(ui().GetPanel<MsgPanel>(), fresh) << "and its end does not unregister the fresh one";
  EXPECT_TRUE(fresh->gameObject()->activeInHierarchy());
  EXPECT_FLOAT_EQ(fresh->panelCanvasGroup->alpha, 1);

  // After a fade-out that nobody interrupted, the next show builds anew too.
  ui().HidePanel<MsgPanel>();
  RunSeconds(0.6);
  EXPECT_EQ(ui().GetPanel<MsgPanel>(), nullptr);
  EXPECT_EQ(Registered(), 0);
  // One removal line for the old instance and one for the fresh one.
  EXPECT_EQ(CountLog("删除面板"), 2);
}

class PanelTimeScale : public PanelFramework, public ::testing::WithParamInterface<float> {};

// Runs with time stopped and at a tenth of its speed. At scale 0 a fade on game time would never
// move, and at 0.1 the 0.4 s wait would give it only 0.04 s.
TEST_P(PanelTimeScale, FadeInAndFadeOutRunOnRealTime) {
  engine().time().timeScale = GetParam();
  MsgPanel* panel = ui().ShowPanel<MsgPanel>();
  RunFrames(1);
  EXPECT_LT(panel->canvasGroup->alpha, 0.2f);
  RunSeconds(0.4);
  EXPECT_FLOAT_EQ(panel->canvasGroup->alpha, 1);
  EXPECT_FLOAT_EQ(panel->panelCanvasGroup->alpha, 1);
  EXPECT_NEAR(panel->formTransForm->localScale().x, 1, 1e-4);

  Ref<MsgPanel> ref(panel);
  ui().HidePanel<MsgPanel>();
  // The checks at 0.4 s and 0.6 s enclose the end of the fade-out at 0.5 s.
  RunSeconds(0.4);
  EXPECT_TRUE(ref) << "the fade-out lasts 0.5 s";
  RunSeconds(0.2);
  EXPECT_FALSE(ref);
  EXPECT_EQ(Registered(), 0);
}

INSTANTIATE_TEST_SUITE_P(PausedAndSlowed, PanelTimeScale, ::testing::Values(0.0f, 0.1f));

TEST_F(PanelFramework, PanelsSurviveASceneLoad) {
  // A scene that builds one object and no interface, so whatever panel is left after the load came
  // from before it.
  engine().RegisterScene({"Elsewhere", 9, [](Engine& e) { e.CreateObject("Scenery"); }});
  MsgPanel* panel = ui().ShowPanel<MsgPanel>();
  Transform* canvas = ui().canvasTrans.get();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(panel->transform()->parent(), canvas);
  RunSeconds(0.5);

  engine().LoadScene("Elsewhere");
  RunFrames(2);
  ASSERT_EQ(engine().sceneName(), "Elsewhere");
  EXPECT_EQ(ui().GetPanel<MsgPanel>(), panel);
  EXPECT_TRUE(panel->gameObject()->activeInHierarchy());
  EXPECT_EQ(ui().canvasTrans.get(), canvas);
  EXPECT_EQ(Query("MsgPanel")["active"], true);
}

// Expected edge offsets of the content frame for one orientation. The two left and bottom values
// belong to offsetMin, the right and top values to offsetMax, so a negative right value moves that
// edge inwards.
struct InsetCase {
  bool portrait;
  float left, right, top, bottom;  // offsetMin.x, offsetMax.x, offsetMax.y, offsetMin.y
};

class PanelInset : public PanelFramework, public ::testing::WithParamInterface<InsetCase> {};

TEST_P(PanelInset, TheSafeSizeFromTheChannelInsetsTheContentFrame) {
  const InsetCase& c = GetParam();
  MsgPanel* panel = ui().ShowPanel<MsgPanel>();
  // Must be set before the channel's answer arrives, because the orientation decides which edges
  // the answer moves.
  panel->IsPortrait = c.portrait;
  RunSeconds(0.5);  // the answer may come after the panel has started
  Channel(R"({"safeSize": 40})");
  RectTransform* frame = panel->formTransForm.get();
  EXPECT_FLOAT_EQ(frame->offsetMin().x, c.left);
  EXPECT_FLOAT_EQ(frame->offsetMax().x, c.right);
  EXPECT_FLOAT_EQ(frame->offsetMax().y, c.top);
  EXPECT_FLOAT_EQ(frame->offsetMin().y, c.bottom);
  // The size is kept in one field according to orientation, and the other field stays 0.
  EXPECT_EQ(c.portrait ? panel->hight : panel->width, 40);
  EXPECT_EQ(c.portrait ? panel->width : panel->hight, 0);
}

INSTANTIATE_TEST_SUITE_P(Orientations, PanelInset,
                         ::testing::Values(InsetCase{false, 40, -40, 0, 0}, InsetCase{true, 0, 0, 40, 0}),
                         [](const auto& i) { return i.param.portrait ? "Portrait" : "Landscape"; });

TEST_F(PanelFramework, ARepliedInsetMovesTheEdgesOnScreen) {
  MsgPanel* panel = ui().ShowPanel<MsgPanel>();
  RunSeconds(0.5);
  Rect before = panel->formTransForm->rect();
  Channel(R"({"safeSize": 40})");
  Rect after = panel->formTransForm->rect();
  // The landscape inset takes 40 from the left and 40 from the right, so the width loses 80 and
  // the height nothing.
  EXPECT_FLOAT_EQ(after.width, before.width - 80);
  EXPECT_FLOAT_EQ(after.height, before.height);
}

TEST_F(PanelFramework, TwoHidesCloseOnceAndNeverTouchANewerInstance) {
  MsgPanel* old = ui().ShowPanel<MsgPanel>();
  RunSeconds(0.4);
  ui().HidePanel<MsgPanel>();
  ui().HidePanel<MsgPanel>();  // same frame
  RunSeconds(0.2);
  ui().HidePanel<MsgPanel>();  // later, while the first fade still runs
  Ref<MsgPanel> oldRef(old);
  // The first fade is now 0.55 s old and must be over. Had the hide at 0.2 s restarted it, the
  // panel would live until 0.7 s and the next check would fail.
  RunSeconds(0.35);
  ASSERT_FALSE(oldRef);
  EXPECT_EQ(Registered(), 0);

  MsgPanel* fresh = ui().ShowPanel<MsgPanel>();
  RunSeconds(1.0);  // past every fade the old instance ever started
  // A single removal line shows that the repeated hides started no removal of their own, which
  // could otherwise have struck the fresh panel under the same name.
  EXPECT_EQ(CountLog("删除面板"), 1);
  EXPECT_EQ(ui().GetPanel<MsgPanel>(), fresh);
  EXPECT_EQ(ui().panelOrder, std::vector<std::string>{"MsgPanel"});
  EXPECT_FALSE(fresh->closing);
  EXPECT_TRUE(fresh->gameObject()->activeInHierarchy());
  EXPECT_FLOAT_EQ(fresh->panelCanvasGroup->alpha, 1);
}

TEST_F(PanelFramework, HideAndGetOfAnAbsentPanelDoNothing) {
  ui().HidePanel<MsgPanel>();
  ui().HidePanel("PausePanel");
  EXPECT_EQ(ui().GetPanel<MsgPanel>(), nullptr);
  EXPECT_EQ(Registered(), 0);
  EXPECT_EQ(host().Count("onChannelInfo"), 0) << "GetPanel never creates";
}

TEST_F(PanelFramework, AClassWithoutATemplateFailsAndRegistersNothing) {
  // StartScene is a component with no panel template; the throw must come before anything enters
  // the registry, or a dead entry would stay behind.
  EXPECT_THROW(ui().ShowPanel(StartScene::StaticClass()), GameError);
  EXPECT_EQ(Registered(), 0);
}

TEST_F(PanelFramework, PanelsStackInCreationOrderAndTheAutomationListsThem) {
  ui().ShowPanel<MsgPanel>();
  ui().ShowPanel<TipsPanel>();
  RunFrames(1);
  // Showing a registered panel again returns it where it stands, so it keeps index 0 and is not
  // raised above the later one.
  EXPECT_EQ(ui().ShowPanel<MsgPanel>()->transform()->GetSiblingIndex(), 0);
  EXPECT_EQ(ui().GetPanel<TipsPanel>()->transform()->GetSiblingIndex(), 1) << "drawn above";
  ui().HidePanel<MsgPanel>();
  auto reply = Command({{"cmd", "panels"}});
  // The panel hidden just above is still fading, so it is listed with closing set.
  ASSERT_EQ(reply["panels"].size(), 2u);
  EXPECT_EQ(reply["panels"][0]["name"], "MsgPanel");
  EXPECT_EQ(reply["panels"][0]["closing"], true);
  EXPECT_EQ(reply["panels"][1]["name"], "TipsPanel");
  EXPECT_EQ(reply["panels"][1]["closing"], false);
  EXPECT_TRUE(Query("UIManager.canvasTrans").contains("name"));
}

// Two clocks are at work: the pop-in from scale 0 follows game time, and the pointer swell follows
// real time. The test stops game time around each to tell them apart.
TEST_F(PanelFramework, ButtonsPopInOnGameTimeAndThenSwellUnderThePointer) {
  // The reward notice pops its collect button in.
  TipsPanel* tips = ui().ShowPanel<TipsPanel>();
  Transform* get = tips->getBtn->transform();
  engine().time().timeScale = 0;
  RunSeconds(1.0);
  EXPECT_FLOAT_EQ(get->localScale().x, 0) << "the pop-in waits for game time";
  engine().time().timeScale = 1;
  RunSeconds(tips->fadeTime + 0.05);
  EXPECT_FLOAT_EQ(get->localScale().x, 1);
  // Can be fetched only now: the component does not exist until the pop-in has reached full size.
  auto* anime = get->gameObject()->GetComponent<ButtonAnime>();
  ASSERT_NE(anime, nullptr) << "added when the pop-in lands";

  // The swell runs on real time, also while paused.
  engine().time().timeScale = 0;
  RunFrames(1);
  // Pointer events are handed to the component directly, without hit testing, so only the swell
  // itself is under test.
  anime->OnPointerEnter({});
  RunSeconds(0.3);
  EXPECT_NEAR(get->localScale().x, 1.15f, 1e-3);
  anime->OnPointerExit({});
  RunSeconds(0.3);
  EXPECT_NEAR(get->localScale().x, 1, 1e-3);
}

TEST_F(PanelFramework, AButtonClickReportsItsIndex) {
  MsgPanel* panel = ui().ShowPanel<MsgPanel>();
  RunFrames(1);
  auto* click = panel->okBtm->gameObject()->AddComponent<ButtonClick>();
  std::vector<int> got;
  // The index given at registration comes back to the listener on each press, which lets several
  // buttons share one handler.
  click->AddClickListener(3, [&](int i) { got.push_back(i); });
  panel->okBtm->Press();
  EXPECT_EQ(got, std::vector<int>{3});
}

}  // namespace
}  // namespace racer
