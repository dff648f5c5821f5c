// The desktop host's screens as a player sees them: drawn on the overlay
// canvas, answered by its buttons, running on real time while the game is
// paused.
#include <gtest/gtest.h>

#include "bridge/client_ide.h"
#include "host/desktop_host.h"
#include "host/overlay_screens.h"
#include "engine/ui.h"
#include "support/screen_rect.h"
#include "support/world.h"

namespace racer {
namespace {

// Uses the overlay's video, dialogs, notices and shaking the way a player would, and checks both
// what is on screen and which answer comes back. SetUp calls Install, which puts an OverlayScreens
// into a DesktopHost owned by the engine; `overlay` merely borrows it and changes with each
// Install. Requests enter through the client bridge, the host's Invoke or the overlay itself, and
// results are read back by object path or through the callbacks. The game's time scale is 0
// throughout, so anything that advances has to run on real time.
class OverlayScreensTest : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    Install(OverlayOptions{});
  }
  // A desktop host drawing through an overlay, with the game paused.
  void Install(OverlayOptions o) {
    // Stands in for the window: every offset the overlay hands out is recorded, so a test can
    // follow the whole shake.
    o.shake = [this](Vec2 v) { shakes.push_back(v); };
    auto screens = std::make_unique<OverlayScreens>(engine(), std::move(o));
    // Taken before the presenter is moved into the host; after the move `screens` is empty.
    overlay = screens.get();
    // A channel without the game's own exit panel: the host confirms quits.
    DesktopSettings settings;
    settings.showExit = false;
    engine().SetHost(std::make_unique<DesktopHost>(engine(), settings, std::move(screens)));
    if (!ClientIdeMessage::Instance()) engine().CreateObject(kReceiverObject)->AddComponent<ClientIdeMessage>();
    engine().time().timeScale = 0;
    ASSERT_NE(overlay->root(), nullptr);
  }
  // A game button filling the middle of the screen, under the overlay.
  Button* GameButton() {
    GameObject* canvas = engine().CreateObject("GameCanvas", true);
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    GameObject* go = engine().CreateObject("Play", true, canvas->transform());
    static_cast<RectTransform*>(go->transform())->sizeDelta = {1400, 900};
    go->AddComponent<Image>();
    auto* b = go->AddComponent<Button>();
    b->onClick.AddListener([this] { ++gameClicks; });
    RunFrames(1);
    return b;
  }
  // A reply without the field counts as inactive, so a false result alone does not prove that the
  // object exists.
  bool Active(const std::string& path) { return Query(path).value("active", false); }
  std::string TextOf(const std::string& path) { return Query(path).value("text", std::string()); }
  // Sends a real tap at the target and returns the path of whatever took it, which may be
  // something lying above. A result equal to the target means the tap got through, and the
  // button's action has then run.
  std::string HitOf(const std::string& target) {
    auto r = Command({{"cmd", "tap"}, {"target", target}});
    return r.value("hit", std::string());
  }
  void Drag(Vec2 from, Vec2 to) {
    Command({{"cmd", "pointer"}, {"action", "down"}, {"x", from.x}, {"y", from.y}});
    // Moves in four equal steps, so a drag of 120 passes 30, 60, 90 and 120; the last step already
    // lies on the release point.
    for (int i = 1; i <= 4; ++i) {
      Vec2 p = from + (to - from) * (i / 4.0f);
      Command({{"cmd", "pointer"}, {"action", "move"}, {"x", p.x}, {"y", p.y}});
    }
    Command({{"cmd", "pointer"}, {"action", "up"}, {"x", to.x}, {"y", to.y}});
  }
  ScrollRect* PrivacyScroll() {
    return engine().Find("/HostOverlay/Privacy/Card/Well")->GetComponent<ScrollRect>();
  }

  OverlayScreens* overlay = nullptr;
  std::vector<Vec2> shakes;
  int gameClicks = 0;
};

TEST_F(OverlayScreensTest, VideoWatchedToTheEndAnswersTrueAfterItsCountdown) {
  std::vector<bool> got;
  ClientIdeSystem::Control(ClientIde::Video, "Coins", VideoCallback([&](bool ok) { got.push_back(ok); }));
  RunFrames(1);
  EXPECT_TRUE(Active("/HostOverlay/Video"));
  // The overlay counts down its own length, 5 s by default, and not the videoSeconds of
  // DesktopSettings.
  EXPECT_EQ(TextOf("/HostOverlay/Video/Countdown/Text"), "5");
  EXPECT_EQ(TextOf("/HostOverlay/Video/Skip/Caption"), "Skip");
  EXPECT_EQ(TextOf("/HostOverlay/Video/Tag/Text"), "Advertisement");
  RunSeconds(3.5);
  // The number is rounded up: after 3.5 of 5 s there are 1.5 s left, shown as 2. The bar is not
  // rounded and stands near 0.7.
  EXPECT_EQ(TextOf("/HostOverlay/Video/Countdown/Text"), "2");
  EXPECT_NEAR(Query("/HostOverlay/Video/Bar").value("value", 0.0), 3.5 / 5, 0.02);
  // Comes to 4.9 s in all, just short of the end; the next 0.2 s cross it.
  RunSeconds(1.4);
  EXPECT_TRUE(got.empty()) << "answered before the countdown ended";
  RunSeconds(0.2);
  ASSERT_EQ(got, std::vector<bool>{true});
  EXPECT_FALSE(Active("/HostOverlay/Video"));
  EXPECT_EQ(engine().time().time, 0) << "the game stayed paused";
  // Longer than a full countdown, so a timer left running would have given a second answer by now.
  RunSeconds(6);
  EXPECT_EQ(got.size(), 1u) << "one answer per video";
}

TEST_F(OverlayScreensTest, SkippingAnswersFalseAtOnceAndNeverTrue) {
  std::vector<bool> got;
  ClientIdeSystem::Control(ClientIde::Video, "Brawns", VideoCallback([&](bool ok) { got.push_back(ok); }));
  RunSeconds(1);
  EXPECT_EQ(HitOf("/HostOverlay/Video/Skip"), "/HostOverlay/Video/Skip");
  RunFrames(1);  // the answer arrives between frames
  ASSERT_EQ(got, std::vector<bool>{false});
  EXPECT_FALSE(Active("/HostOverlay/Video"));
  // Runs past the moment the skipped video would have ended, to show that its countdown no longer
  // answers.
  RunSeconds(6);
  EXPECT_EQ(got, std::vector<bool>{false});
}

TEST_F(OverlayScreensTest, ANewVideoRestartsTheCountdownAndOnlyItAnswers) {
  int first = 0;
  std::vector<bool> second;
  overlay->Video("a", [&](bool) { ++first; });
  RunSeconds(3);
  overlay->Video("b", [&](bool ok) { second.push_back(ok); });
  // 7.5 s after the first video began. Had the count carried on, the answer would have come 2 s
  // into the second one; it must come only after 5 s of its own, between 4.5 and 5.1.
  RunSeconds(4.5);
  EXPECT_TRUE(second.empty());
  RunSeconds(0.6);
  // A replaced video is dropped without an answer, unlike a replaced quit question, which is
  // answered with false.
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, std::vector<bool>{true});
}

TEST_F(OverlayScreensTest, CountdownLengthIsASetting) {
  OverlayOptions o;
  o.videoSeconds = 1.0;
  // Installing again replaces the host from SetUp along with its overlay, so `overlay` points to
  // the new one from here on.
  Install(o);
  bool watched = false;
  overlay->Video("k", [&](bool ok) { watched = ok; });
  RunSeconds(1.05);
  EXPECT_TRUE(watched);
}

TEST_F(OverlayScreensTest, EachScreenKeepsTapsFromTheGameUnderIt) {
  GameButton();
  // First shows that the button can be tapped with nothing open; otherwise the blocked taps below
  // would prove nothing.
  ASSERT_EQ(HitOf("/GameCanvas/Play"), "/GameCanvas/Play");
  ASSERT_EQ(gameClicks, 1);
  struct Case {
    const char* name;
    std::function<void()> open;
    const char* close;  // the button that dismisses it
  };
  std::vector<Case> cases = {
      {"video", [&] { overlay->Video("k", [](bool) {}); }, "/HostOverlay/Video/Skip"},
      {"quit", [&] { overlay->ConfirmQuit([](bool) {}); }, "/HostOverlay/Quit/Card/No"},
      {"logout", [&] { overlay->ConfirmLogout([](bool) {}); }, "/HostOverlay/Logout/Card/No"},
      {"privacy", [&] { overlay->Privacy("text"); }, "/HostOverlay/Privacy/Card/Close"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    gameClicks = 0;
    c.open();
    RunFrames(1);
    std::string hit = HitOf("/GameCanvas/Play");
    // rfind with position 0 asks whether the path starts with the prefix, so any object of the
    // overlay may take the tap, but nothing of the game.
    EXPECT_EQ(hit.rfind("/HostOverlay/", 0), 0u) << hit;
    EXPECT_EQ(gameClicks, 0);
    EXPECT_EQ(HitOf(c.close), c.close);
    // No frame runs after the closing tap, so a closed screen has to stop catching taps at once.
    EXPECT_EQ(HitOf("/GameCanvas/Play"), "/GameCanvas/Play") << "closed, it lets taps through again";
    EXPECT_EQ(gameClicks, 1);
  }
}

TEST_F(OverlayScreensTest, ToastsFadeInStayAndGoAndQueueBeyondThree) {
  engine().host().Invoke(ClientIde::Alert, "金币 +100");
  GameObject* layer = engine().Find("/HostOverlay/Toasts");
  ASSERT_EQ(layer->transform()->childCount(), 1);
  EXPECT_EQ(TextOf("/HostOverlay/Toasts/Toast/Text"), "金币 +100");
  RunSeconds(0.1);
  // The default of -1 makes a missing alpha fail the check for more than 0. At 0.1 s the notice
  // must be partly faded in; by 1.6 s it must be fully opaque.
  float early = Query("/HostOverlay/Toasts/Toast").value("alpha", -1.0f);
  EXPECT_GT(early, 0);
  EXPECT_LT(early, 1);
  RunSeconds(1.5);
  EXPECT_FLOAT_EQ(Query("/HostOverlay/Toasts/Toast").value("alpha", -1.0f), 1);
  RunSeconds(1.1);  // 2.7 s: faded out and gone
  EXPECT_EQ(layer->transform()->childCount(), 0);

  for (int i = 0; i < 5; ++i) overlay->Toast("notice " + std::to_string(i));
  // Three of the five are shown and the other two wait for a free place.
  EXPECT_EQ(overlay->toastsShown(), 3u);
  EXPECT_EQ(overlay->toastsWaiting(), 2u);
  RunSeconds(0.5);
  // Stacked: the newest lowest, older ones above it.
  auto y = [&](int child) {
    // A greater y is higher up, and child 0 is the oldest, so y falls from child to child.
    return static_cast<RectTransform*>(layer->transform()->GetChild(child))->anchoredPosition.y;
  };
  EXPECT_GT(y(0), y(1));
  EXPECT_GT(y(1), y(2));
  // 3.3 s after the five were sent, the first three have gone and the two that waited have taken
  // their place, each with its full showing time still to run out.
  RunSeconds(2.8);
  EXPECT_EQ(overlay->toastsWaiting(), 0u);
  EXPECT_EQ(overlay->toastsShown(), 2u);
  RunSeconds(3);
  EXPECT_EQ(overlay->toastsShown(), 0u);
  EXPECT_EQ(layer->transform()->childCount(), 0);
}

TEST_F(OverlayScreensTest, ConfirmationsAnswerByTheirButtons) {
  struct Case {
    const char* dialog;
    const char* button;
    bool answer;
  };
  for (Case c : {Case{"Quit", "No", false}, Case{"Quit", "Yes", true}, Case{"Logout", "No", false},
                 Case{"Logout", "Yes", true}}) {
    SCOPED_TRACE(std::string(c.dialog) + "/" + c.button);
    std::vector<bool> got;
    auto done = [&](bool yes) { got.push_back(yes); };
    if (std::string(c.dialog) == "Quit") overlay->ConfirmQuit(done);
    else overlay->ConfirmLogout(done);
    // Half a second without a tap: the dialog must stay open and must not answer by itself.
    RunSeconds(0.5);
    EXPECT_TRUE(got.empty());
    std::string base = std::string("/HostOverlay/") + c.dialog;
    EXPECT_TRUE(Active(base));
    std::string target = base + "/Card/" + c.button;
    EXPECT_EQ(HitOf(target), target);
    // The answer arrives during the tap, and the dialog is closed by then too; no frame is run in
    // between.
    EXPECT_EQ(got, std::vector<bool>{c.answer});
    EXPECT_FALSE(Active(base));
  }
  EXPECT_EQ(TextOf("/HostOverlay/Quit/Card/Ribbon/Title"), "Quit Racer?");
}

TEST_F(OverlayScreensTest, EscapeClosesTheTopmostDialogAsItsCancelWouldBeforeTheGameSeesIt) {
  int gameEscapes = 0;
  // Plays the part of game code that listens for Escape, so it counts the presses the dialogs let
  // through.
  int probe = engine().AddSystem(FrameStep::Update, "escape probe", [&] {
    if (engine().input().GetKeyDown("Escape")) ++gameEscapes;
  });
  // The key is released for a frame after each press, because GetKeyDown reports only a new press
  // and a held key would count once.
  auto escape = [&] {
    engine().input().KeyDown("Escape");
    RunFrames(1);
    engine().input().KeyUp("Escape");
    RunFrames(1);
  };
  // The privacy text, a logout question over it, a quit question over that
  // and a rewarded video on top: one Escape each, from the top down.
  std::vector<bool> quit, logout, video;
  overlay->Privacy("short");
  overlay->ConfirmLogout([&](bool y) { logout.push_back(y); });
  overlay->ConfirmQuit([&](bool y) { quit.push_back(y); });
  overlay->Video("test", [&](bool w) { video.push_back(w); });
  // Far shorter than the 5 s countdown, so the video is still open when the first Escape arrives.
  RunSeconds(0.5);
  escape();
  EXPECT_EQ(video, std::vector<bool>{false}) << "skipped";
  EXPECT_TRUE(Active("/HostOverlay/Quit"));
  escape();
  EXPECT_EQ(quit, std::vector<bool>{false}) << "cancelled";
  EXPECT_TRUE(Active("/HostOverlay/Logout"));
  escape();
  EXPECT_EQ(logout, std::vector<bool>{false});
  EXPECT_TRUE(Active("/HostOverlay/Privacy"));
  escape();
  EXPECT_FALSE(Active("/HostOverlay/Privacy"));
  EXPECT_EQ(gameEscapes, 0) << "the dialogs took every press";
  // With no dialog open the game has the key.
  escape();
  EXPECT_EQ(gameEscapes, 1);
  EXPECT_FALSE(engine().quitRequested());
  // The probe refers to a local variable, so it has to be removed before the test returns.
  engine().RemoveSystem(probe);
}

TEST_F(OverlayScreensTest, HostQuitEndsTheGameOnlyOnQuit) {
  // No is tried before Yes, as a quit once requested would hide what No does.
  engine().host().Invoke(ClientIde::Quit, "");
  RunFrames(1);
  Tap("/HostOverlay/Quit/Card/No");
  RunFrames(1);
  EXPECT_FALSE(engine().quitRequested());
  engine().host().Invoke(ClientIde::Quit, "");
  RunFrames(1);
  Tap("/HostOverlay/Quit/Card/Yes");
  EXPECT_TRUE(engine().quitRequested());
}

TEST_F(OverlayScreensTest, AskingAgainCancelsTheEarlierQuestion) {
  std::vector<bool> first, second;
  overlay->ConfirmQuit([&](bool y) { first.push_back(y); });
  overlay->ConfirmQuit([&](bool y) { second.push_back(y); });
  // The earlier caller gets its false during the second call, so no one is left waiting for an
  // answer.
  EXPECT_EQ(first, std::vector<bool>{false});
  Tap("/HostOverlay/Quit/Card/Yes");
  EXPECT_EQ(second, std::vector<bool>{true});
  // Answering the second question must not reach the first caller again.
  EXPECT_EQ(first.size(), 1u);
}

TEST_F(OverlayScreensTest, PrivacyTextScrollsByDragAndWheelAndCloses) {
  engine().host().Invoke(ClientIde::Yscl, "");
  RunSeconds(0.5);
  ASSERT_TRUE(Active("/HostOverlay/Privacy"));
  EXPECT_NE(TextOf("/HostOverlay/Privacy/Card/Well/Viewport/Content/Text").find("privacy policy"), std::string::npos);
  ScrollRect* scroll = PrivacyScroll();
  // Without text beyond the window, the drag and wheel checks below could not move anything.
  ASSERT_GT(scroll->ScrollableHeight(), 0) << "the text is longer than its window";
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1) << "opens at the top";
  EXPECT_TRUE(Active("/HostOverlay/Privacy/Card/Well/Thumb"));

  const Vec2 middle{engine().screen().width / 2.0f, engine().screen().height / 2.0f};
  Drag(middle, middle + Vec2{0, 120});  // the finger pushes the text up
  // The position is 1 at the top and falls towards the end, so scrolling down means a smaller
  // value.
  float afterDrag = scroll->verticalNormalizedPosition();
  EXPECT_LT(afterDrag, 1);
  // The drag ended 120 above the middle, so the pointer is brought back over the text before the
  // wheel is turned.
  Command({{"cmd", "pointer"}, {"action", "move"}, {"x", middle.x}, {"y", middle.y}});
  Command({{"cmd", "axis"}, {"name", "Mouse ScrollWheel"}, {"value", -1}});
  // Puts the axis back to 0 so that the turn does not stay in force for the rest of the test.
  Command({{"cmd", "axis"}, {"name", "Mouse ScrollWheel"}, {"value", 0}});
  EXPECT_LT(scroll->verticalNormalizedPosition(), afterDrag);

  Tap("/HostOverlay/Privacy/Card/Ok");
  EXPECT_FALSE(Active("/HostOverlay/Privacy"));
  // Shown again, it starts at the top.
  overlay->Privacy("short");
  EXPECT_FLOAT_EQ(PrivacyScroll()->verticalNormalizedPosition(), 1);
  EXPECT_FALSE(Active("/HostOverlay/Privacy/Card/Well/Thumb")) << "nothing to scroll";
}

TEST_F(OverlayScreensTest, MissingPrivacyTextSaysSoInsteadOfMinusOne) {
  // "-1" is what the host passes on when the text cannot be read; a player must see a sentence
  // instead.
  overlay->Privacy("-1");
  EXPECT_EQ(TextOf("/HostOverlay/Privacy/Card/Well/Viewport/Content/Text"),
            "The privacy policy cannot be shown right now.");
}

TEST_F(OverlayScreensTest, VibrationShakesBrieflyAndSettlesBack) {
  engine().host().Invoke(ClientIde::vibLong, "");
  RunSeconds(0.2);
  ASSERT_FALSE(shakes.empty());
  EXPECT_TRUE(overlay->shaking());
  float biggest = 0;
  for (Vec2 s : shakes) biggest = std::max(biggest, s.Length());
  // Asks for an offset that can be noticed, so a shake of almost nothing would not pass.
  EXPECT_GT(biggest, 2);
  RunSeconds(0.3);
  EXPECT_FALSE(overlay->shaking());
  // The last offset must be exactly zero, or the window would stay slightly out of place.
  EXPECT_EQ(shakes.back(), (Vec2{0, 0}));
  size_t n = shakes.size();
  RunSeconds(0.5);
  EXPECT_EQ(shakes.size(), n) << "still once settled";
}

TEST_F(OverlayScreensTest, WithoutAWindowVibrationIsOnlyLogged) {
  // These options leave `shake` unset, unlike those in Install, so this presenter has nothing to
  // move.
  auto screens = std::make_unique<OverlayScreens>(engine(), OverlayOptions{});
  screens->Vibrate(0.1f);
  EXPECT_FALSE(screens->shaking());
  EXPECT_TRUE(Logged("desktop host: vibration 0.10 s"));
}

TEST_F(OverlayScreensTest, ChineseTextsForAChinesePlayer) {
  OverlayOptions o;
  // The language is an option of the overlay: the world itself is not rebooted in Chinese here.
  o.chinese = true;
  Install(o);
  overlay->Video("k", [](bool) {});
  overlay->ConfirmQuit([](bool) {});
  EXPECT_EQ(TextOf("/HostOverlay/Video/Skip/Caption"), "跳过");
  EXPECT_EQ(TextOf("/HostOverlay/Video/Tag/Text"), "广告");
  EXPECT_EQ(TextOf("/HostOverlay/Quit/Card/Ribbon/Title"), "退出游戏？");
  EXPECT_EQ(TextOf("/HostOverlay/Quit/Card/Yes/Caption"), "退出");
}

TEST_F(OverlayScreensTest, TheOverlaySurvivesASceneLoadMidVideo) {
  engine().RegisterScene({"Other", 0, [](Engine& e) { e.CreateObject("Thing"); }});
  bool watched = false;
  overlay->Video("k", [&](bool ok) { watched = ok; });
  RunSeconds(1);
  ASSERT_TRUE(engine().LoadScene("Other"));
  // Comes to 5.1 s in all. Had the scene load restarted the countdown, the answer would be due
  // only at 6 s.
  RunSeconds(4.1);
  EXPECT_TRUE(watched);
  EXPECT_NE(engine().Find("/HostOverlay"), nullptr);
}

TEST_F(OverlayScreensTest, ReplacedPresenterTakesItsOverlayAlong) {
  auto& desktop = static_cast<DesktopHost&>(engine().host());
  desktop.SetScreens(std::make_unique<HeadlessScreens>());
  // SetScreens has replaced the old presenter, so the borrowed pointer must not be used any more.
  overlay = nullptr;
  RunFrames(1);
  EXPECT_EQ(engine().Find("/HostOverlay"), nullptr);
}

TEST_F(OverlayScreensTest, NoticesHangBelowTheTopBarClearOfTheMenusButtons) {
  // The menu's GARAGE and PLAY sit at the bottom, up to 216 units with their
  // swell; the top bar takes the top 112. Three notices at once stay between.
  for (int i = 0; i < 3; ++i) overlay->Toast("notice " + std::to_string(i));
  RunSeconds(1.0);
  Transform* layer = overlay->root()->transform()->Find("Toasts");
  ASSERT_NE(layer, nullptr);
  ASSERT_EQ(layer->childCount(), 3);
  const float h = static_cast<float>(engine().screen().height);
  // The layout is designed for 1920 by 1080 and scaled by the tighter side. At 1280 by 720 a unit
  // is two thirds of a pixel, so 216 units are 144 pixels.
  const float unit = std::min(engine().screen().width / 1920.0f, h / 1080.0f);
  for (int i = 0; i < 3; ++i) {
    Rect r = ScreenRect(layer->GetChild(i)->gameObject());
    EXPECT_GT(r.y, 216 * unit) << "notice " << i << " " << r;
    // y is measured from the bottom, so a notice's upper edge is y plus its height and must stay
    // under the bar's lower edge.
    EXPECT_LT(r.y + r.height, h - 112 * unit) << "notice " << i << " " << r;
  }
}

}  // namespace
}  // namespace racer
