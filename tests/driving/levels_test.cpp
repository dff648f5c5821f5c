// Levels and results: the level list (locks, pages, the click and its brawn),
// the win, lost and pause panels, the level goals and the scene-placed scripts.
#include <cmath>
#include <limits>

#include "content/scenes.h"
#include "driving/level_goals.h"
#include "driving/level_panel.h"
#include "driving/level_scripts.h"
#include "driving/lost_panel.h"
#include "driving/pause_panel.h"
#include "driving/win_panel.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/render.h"
#include "progress/brawn_panel.h"
#include "driving/drive_scenes_world.h"
#include "progress/progress_world.h"
#include "progress/unlock_panel.h"
#include "shell/load_panel.h"

namespace racer {
namespace {

// Checks what a level costs and what it gives, from the level list through the results to the goal
// rules. The panel tests set unlocked levels and brawns in the ledger, tap real buttons by name or
// path, and then look at the ledger, the scene and the open panels. A scene change shows after a
// frame has run, while ledger changes are read straight after the tap. The goal tests need no
// scene: they feed a LevelRun with time steps and car samples and read its outcome and texts. The
// last tests add the scripts placed in scenes by class name.
class Levels : public DriveScenesWorld {
 protected:

  // The ledger is filled before the panel opens, so the list is built from these numbers. Opening
  // it also makes it the panel that the tap paths start from.
  LevelPanel* OpenList(int32_t levels, int32_t brawns) {
    ledger().SetLevels(levels);
    ledger().SetBrawns(brawns);
    return Open<LevelPanel>();
  }
  std::string Scene() { return engine().sceneName(); }
  static bool Interactable(const Ref<GameObject>& b) { return b->GetComponent<Button>()->interactable; }
  // Goes by position: child 1 of a level button is its lock, and a test below reads the name from
  // child 2. Reordering the children breaks both.
  static bool LockShown(const Ref<GameObject>& b) { return b->transform()->GetChild(1)->gameObject()->activeSelf(); }
  // Answers -2 unless exactly one page is active, so no page or two pages at once cannot pass for
  // a page index.
  int ActivePage(LevelPanel* p) {
    int shown = -1, count = 0;
    for (size_t i = 0; i < p->pages.size(); ++i)
      if (p->pages[i]->activeSelf()) shown = static_cast<int>(i), ++count;
    return count == 1 ? shown : -2;
  }
  // Takes both method names as the same request and counts from the last host().Clear(), so a test
  // clears first when earlier calls would disturb the number.
  int Natives(const std::string& placement) {
    int n = 0;
    for (const auto& c : host().calls)
      if ((c.method == "ADShowNative" || c.method == "TestADShowNative") && c.param == placement) ++n;
    return n;
  }
};

// ---- the level list -------------------------------------------------------------------

TEST_F(Levels, PlayOnTheMainMenuOpensTheLevelList) {
  Open<MainPanel>();
  // Cleared once the menu is open, so the check below covers what the tap itself causes.
  ClearLog();
  ASSERT_TRUE(Tap("MainPanel.playBtn"));
  RunFrames(1);
  ASSERT_NE(Panel<LevelPanel>(), nullptr);
  EXPECT_FALSE(Logged("", true)) << "no error line";
  EXPECT_EQ(Natives("105"), 1) << "AdLevelChoose once shown";
}

TEST_F(Levels, LocksFollowTheUnlockedCount) {
  struct Case {
    int32_t levels;
    int open;
  };
  // The count is held to the buttons there are: 40 unlocks open all 24, and -3 opens none, just
  // like 0.
  for (Case c : {Case{1, 1}, Case{5, 5}, Case{24, 24}, Case{40, 24}, Case{0, 0}, Case{-3, 0}}) {
    LevelPanel* p = OpenList(c.levels, 3);
    ASSERT_EQ(p->levelButtons.size(), 24u);
    for (int i = 0; i < 24; ++i) {
      // With 5 levels the buttons at index 0 to 4 open and index 5 is the first one locked. The
      // lock picture must say the same as the button.
      EXPECT_EQ(Interactable(p->levelButtons[i]), i < c.open) << "Levels " << c.levels << ", button " << i + 1;
      EXPECT_EQ(LockShown(p->levelButtons[i]), i >= c.open) << "Levels " << c.levels << ", button " << i + 1;
    }
    ui().HidePanel<LevelPanel>();
    // The next case needs a list built from its own numbers, so this one has to be gone first.
    ASSERT_TRUE(GoneAfterFade<LevelPanel>());
  }
}

struct ClickCase {
  const char* what;
  // Levels counts from one while button counts from zero: with 3 levels the buttons 0, 1 and 2 are
  // unlocked.
  int32_t levels, brawns;
  int pagesForward;  // PageNext presses before the tap
  int button;        // zero-based index into levelButtons
  bool starts;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of ClickCase;
// failures then show the row's name instead of its raw bytes.
void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.what; }

class LevelClicks : public Levels, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(LevelClicks, CostOneBrawnOrOfferBrawns) {
  const ClickCase& c = GetParam();
  LevelPanel* p = OpenList(c.levels, c.brawns);
  // A button on another page has to be brought into view before it can be tapped.
  for (int i = 0; i < c.pagesForward; ++i) p->PageNext();
  // A mark to recognise an untouched value by. The rows that start nothing tap the buttons 0, 1, 4
  // and 8, so none of them could write a 7.
  ledger().tempLevelId = 7;
  int sounds = Sounds();
  ASSERT_TRUE(Tap("LevelPanel.levelButtons[" + std::to_string(c.button) + "]"));
  // Read before a frame has run: the offer opens within the tap itself.
  bool offered = Panel<BrawnPanel>() != nullptr;
  if (c.starts) {
    EXPECT_EQ(ledger().Brawns(), c.brawns - 1);
    EXPECT_EQ(SavedInt("ParvexBrawns"), c.brawns - 1);
    // The ledger holds the zero-based index, the same one that the driving scene uses to find its
    // level.
    EXPECT_EQ(ledger().tempLevelId, c.button);
    EXPECT_GT(Sounds(), sounds);
    EXPECT_FALSE(offered);
    RunFrames(1);
    EXPECT_EQ(Scene(), "LoadScene");
    EXPECT_TRUE(Panel<LevelPanel>()->closing) << "the loading scene removes the list";
  } else {
    EXPECT_EQ(ledger().Brawns(), c.brawns);
    EXPECT_EQ(ledger().tempLevelId, 7);
    // The lock comes before the price: with 2 levels, no brawns and button 4 there is no offer,
    // while button 0 with 3 levels and no brawns gets one.
    EXPECT_EQ(offered, c.brawns <= 0 && c.button < c.levels) << "the offer opens only for an unlocked level";
    RunFrames(1);
    EXPECT_EQ(Scene(), "") << "no scene was loaded";
  }
}

// A page holds eight buttons, so 7 ends the first page, 8 begins the second and 23 ends the third,
// two presses on. The rows cover both sides of the lock and of an empty purse. The row names
// become test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, LevelClicks,
    ::testing::Values(ClickCase{"NoBrawnOpensTheOffer", 3, 0, 0, 0, false},
                      ClickCase{"NegativeBrawnsOpenTheOffer", 3, -2, 0, 1, false},
                      ClickCase{"LastBrawnStartsLevelOne", 1, 1, 0, 0, true},
                      ClickCase{"ManyBrawnsStartLevelThree", 5, 7, 0, 2, true},
                      ClickCase{"LockedLevelDoesNothing", 2, 7, 0, 4, false},
                      ClickCase{"LockedLevelWithoutBrawnsStillNothing", 2, 0, 0, 4, false},
                      ClickCase{"LastOfTheFirstPage", 9, 4, 0, 7, true},
                      ClickCase{"FirstOfTheSecondPage", 9, 4, 1, 8, true},
                      ClickCase{"FirstPageLockedSecondPage", 8, 4, 1, 8, false},
                      ClickCase{"LastLevelOfTheLastPage", 24, 2, 2, 23, true}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(Levels, ALevelNumberWithoutAButtonSpendsNothing) {
  // With 40 levels unlocked and 5 brawns neither lock nor price can be the reason for refusing;
  // what is left is the number itself.
  LevelPanel* p = OpenList(40, 5);
  // GetClickLevelID counts from one, so 1 to 24 have buttons, and 0 and 25 are the nearest numbers
  // without one.
  for (int32_t n : {0, -1, 25, 1000}) {
    ClearLog();
    p->GetClickLevelID(n);
    EXPECT_TRUE(Logged("关卡编号超出范围", true)) << n;
  }
  EXPECT_EQ(ledger().Brawns(), 5);
  // Still the value from before the calls: a refused number is not written to the ledger.
  EXPECT_EQ(ledger().tempLevelId, 1);
  RunFrames(1);
  EXPECT_EQ(Scene(), "");
}

TEST_F(Levels, OneBrawnStartsThenTheNextClickOffers) {
  OpenList(3, 1);
  ASSERT_TRUE(Tap("LevelPanel.levelButtons[0]"));
  EXPECT_EQ(ledger().Brawns(), 0);
  // Number 2 means index 1. Had this call started a level, tempLevelId would be 1 below instead of
  // the 0 from the first tap.
  Panel<LevelPanel>()->GetClickLevelID(2);  // a second tap before the list is gone
  EXPECT_NE(Panel<BrawnPanel>(), nullptr);
  EXPECT_EQ(ledger().Brawns(), 0);
  EXPECT_EQ(ledger().tempLevelId, 0);
}

TEST_F(Levels, TheIslandIsAStartLikeAnyOther) {
  // The shared setup does not register this scene, so an empty one stands here for the island to
  // load.
  engine().RegisterScene({"TerrainDrive", 9, [](Engine&) {}});
  LevelPanel* list = OpenList(1, 0);
  const std::string island = list->transform()->Path() + "/Root/Frame/Card/Island";
  const std::string before = Scene();
  ASSERT_TRUE(Tap(island));
  EXPECT_NE(Panel<BrawnPanel>(), nullptr);  // no brawn: the offer, nothing spent
  RunFrames(2);
  EXPECT_EQ(Scene(), before);
  UIManager::Instance().HidePanel<BrawnPanel>();
  // Gives the offer time to fade out, so it no longer lies over the list when the island is tapped
  // again.
  RunSeconds(1);
  ledger().SetBrawns(2);
  ASSERT_TRUE(Tap(island));
  RunFrames(2);
  EXPECT_EQ(ledger().Brawns(), 1);
  EXPECT_EQ(Scene(), "TerrainDrive");
}

TEST_F(Levels, PagesWrapAndShowOneAtATime) {
  LevelPanel* p = OpenList(1, 1);
  ASSERT_EQ(p->pages.size(), 3u);
  EXPECT_EQ(ActivePage(p), 0);
  // Opening the list is not a page turn, so what it asked of the host is dropped before counting.
  host().Clear();
  ASSERT_TRUE(Tap("LevelPanel/Root/Frame/Card/Prev"));
  EXPECT_EQ(p->pageIndex, 2) << "before the first comes the last";
  EXPECT_EQ(ActivePage(p), 2);
  ASSERT_TRUE(Tap("LevelPanel/Root/Frame/Card/Next"));
  EXPECT_EQ(ActivePage(p), 0) << "after the last comes the first";
  p->PageNext();
  EXPECT_EQ(ActivePage(p), 1);
  // Two taps and one direct PageNext make three turns: the placement hangs on the turn itself, not
  // on the buttons.
  EXPECT_EQ(Natives("101"), 3) << "AdCom on every page turn";
}

TEST_F(Levels, TheUnlockOfferOpensTheNextLevelInTheOpenList) {
  LevelPanel* p = OpenList(2, 3);
  ASSERT_TRUE(Tap("LevelPanel/Root/Frame/Card/Unlock"));
  ASSERT_NE(Panel<UnlockPanel>(), nullptr);
  RunFrames(1);
  ASSERT_TRUE(Tap("UnlockPanel.unLockBtn"));
  Watched();
  EXPECT_EQ(ledger().Levels(), 3);
  // The same panel object as before the offer: it has to refresh its locks while open. Going from
  // 2 to 3 levels frees index 2 and leaves index 3 locked, so one offer gives one level.
  EXPECT_TRUE(Interactable(p->levelButtons[2]));
  EXPECT_FALSE(LockShown(p->levelButtons[2]));
  EXPECT_FALSE(Interactable(p->levelButtons[3]));
}

TEST_F(Levels, TheListShowsLevelNamesAndTheBrawnsLeft) {
  LevelPanel* p = OpenList(2, 6);
  auto name = [&](int i) { return p->levelButtons[i]->transform()->GetChild(2)->gameObject()->GetComponent<Text>()->text; };
  EXPECT_EQ(name(0), LevelCatalogue::Get().Level(0)->name.en);
  EXPECT_EQ(p->brawnsText->text, "6/10");
  ASSERT_TRUE(Tap("LevelPanel.levelButtons[1]"));
  // Read with no frame in between: the text follows the ledger as soon as the brawn is spent.
  EXPECT_EQ(p->brawnsText->text, "5/10");
}

TEST_F(Levels, AStartedLevelReachesTheDrivingSceneThroughLoading) {
  OpenList(3, 4);
  ASSERT_TRUE(Tap("LevelPanel.levelButtons[2]"));
  RunFrames(1);
  EXPECT_EQ(Scene(), "LoadScene");
  EXPECT_NE(Panel<LoadPanel>(), nullptr);
  RunSeconds(1.5);
  EXPECT_EQ(Scene(), "Game");
  // The ledger outlives both scene changes, which is how the driving scene learns what was tapped.
  EXPECT_EQ(ledger().tempLevelId, 2);
  EXPECT_EQ(ledger().Brawns(), 3);
  RunSeconds(0.6);
  EXPECT_EQ(Panel<LevelPanel>(), nullptr);
}

// ---- results and pause ---------------------------------------------------------------

struct RestartCase {
  // The class name does three jobs: it finds the class to open, starts the tap path, and looks the
  // open panel up again.
  const char* panel;
  int32_t brawns;
};

void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.panel << " with " << c.brawns << " brawns"; }

class Restarts : public Levels, public ::testing::WithParamInterface<RestartCase> {
 protected:
  BasePanel* Show() {
    // Opened by class name, so one test body serves all three panels.
    BasePanel* p = ui().ShowPanel(*ClassInfo::Find(GetParam().panel));
    RunFrames(1);
    return p;
  }
};

TEST_P(Restarts, CostOneBrawnAndKeepTheLevel) {
  const RestartCase& c = GetParam();
  ledger().SetBrawns(c.brawns);
  ledger().SetLevels(4);
  ledger().tempLevelId = 3;
  BasePanel* p = Show();
  // Has to come after Show, because the pause panel sets the time scale to 0 as it opens.
  engine().time().timeScale = 0.1f;  // slow motion, or the pause
  ASSERT_TRUE(Tap(std::string(c.panel) + ".restartBtn"));
  // Checked ahead of the branch: time goes back to 1 whether the restart is paid for or turned
  // into an offer.
  EXPECT_FLOAT_EQ(engine().time().timeScale, 1);
  EXPECT_EQ(ledger().tempLevelId, 3);
  EXPECT_EQ(ledger().Levels(), 4) << "a restart costs no level progress";
  RunFrames(1);
  if (c.brawns > 0) {
    EXPECT_EQ(ledger().Brawns(), c.brawns - 1);
    EXPECT_EQ(Scene(), "LoadScene");
    EXPECT_EQ(Panel<BrawnPanel>(), nullptr);
    RunSeconds(0.6);
    EXPECT_EQ(ui().GetPanel(c.panel), nullptr) << "gone once loading";
  } else {
    EXPECT_EQ(ledger().Brawns(), c.brawns);
    EXPECT_EQ(Scene(), "");
    EXPECT_NE(Panel<BrawnPanel>(), nullptr);
    // The very same object, not a panel opened a second time.
    EXPECT_EQ(ui().GetPanel(c.panel), p) << "stays under the offer";
    EXPECT_FALSE(p->closing);
    EXPECT_FLOAT_EQ(engine().time().timeScale, 1) << "time runs under the offer";
  }
}

INSTANTIATE_TEST_SUITE_P(Panels, Restarts,
                         ::testing::Values(RestartCase{"WinPanel", 2}, RestartCase{"WinPanel", 0},
                                           RestartCase{"LostPanel", 1}, RestartCase{"LostPanel", 0},
                                           RestartCase{"PausePanel", 3}, RestartCase{"PausePanel", 0}),
                         [](const auto& info) {
                           // The name tells apart just some brawns and none, so a second row with
                           // brawns for the same panel would give two tests one name, which
                           // GoogleTest refuses.
                           return std::string(info.param.panel) + (info.param.brawns ? "WithBrawns" : "WithoutBrawns");
                         });

TEST_F(Levels, WinningWithNineLevelsUnlocksTheTenthAndDrivesSpawnOne) {
  struct Case {
    int32_t before, after, spawn;
  };
  // The new level number is also the next drive's id up to a point: 3 unlocks 4 and drives 4,
  // while 9 and 15 unlock 10 and 16 and both drive 1.
  for (Case c : {Case{9, 10, 1}, Case{3, 4, 4}, Case{1, 2, 2}, Case{15, 16, 1}}) {
    ledger().SetLevels(c.before);
    ledger().SetBrawns(2);
    Open<WinPanel>();
    ASSERT_TRUE(Tap("WinPanel.nextBtn"));
    EXPECT_EQ(ledger().Levels(), c.after);
    EXPECT_EQ(SavedInt("ParvexLevels"), c.after);
    EXPECT_EQ(ledger().tempLevelId, c.spawn) << "from " << c.before;
    EXPECT_EQ(ledger().Brawns(), 1);
    RunFrames(1);
    EXPECT_EQ(Scene(), "LoadScene");
    // Without this wait the next round could find the old panel still fading and tap its button.
    ASSERT_TRUE(GoneAfterFade<WinPanel>());
  }
}

TEST_F(Levels, NextWithoutBrawnsOffersAndUnlocksNothing) {
  ledger().SetLevels(9);
  ledger().SetBrawns(0);
  // Set to a value the win would change, so that a next level started without brawns would show.
  ledger().tempLevelId = 8;
  Open<WinPanel>();
  // The purse is looked at before the unlock, so a win without brawns leaves the level count alone
  // too.
  ASSERT_TRUE(Tap("WinPanel.nextBtn"));
  EXPECT_NE(Panel<BrawnPanel>(), nullptr);
  EXPECT_EQ(ledger().Levels(), 9);
  EXPECT_EQ(ledger().tempLevelId, 8);
}

TEST_F(Levels, ResultsPlayTheirSoundAndPlacementAndGoHomeDirectly) {
  struct Case {
    const char* panel;
    const char* placement;
  };
  for (Case c : {Case{"WinPanel", "103"}, Case{"LostPanel", "104"}}) {
    host().Clear();
    int sounds = Sounds();
    ui().ShowPanel(*ClassInfo::Find(c.panel));
    RunFrames(1);
    // Compares the whole list, so a second request made by the same panel would fail as well.
    EXPECT_EQ(host().Params("TestADShowNative"), std::vector<std::string>{c.placement}) << c.panel;
    EXPECT_GT(Sounds(), sounds) << c.panel;
    // Drops the panel's own placement, so the counts below belong to the way home.
    host().Clear();
    ASSERT_TRUE(Tap(std::string(c.panel) + ".homeBtn"));
    EXPECT_EQ(Natives("106"), 1) << "AdHome";
    EXPECT_EQ(Natives("108"), 1) << "AdInGame, as the panel hides";
    RunFrames(1);
    EXPECT_EQ(Scene(), "MainMenu") << "straight home, without the loading scene";
    RunSeconds(0.6);
    EXPECT_EQ(ui().GetPanel(c.panel), nullptr);
  }
}

TEST_F(Levels, TheLostPanelOffersARestartAndSaysWhy) {
  LevelRun run(*LevelCatalogue::Get().Level(0));
  // One step of 1000 s uses up the level's time at once, with a default sample that has fuel and
  // is not far from a pad. That leaves the time as the cause of the loss.
  run.Step(1000, {});
  ASSERT_EQ(run.outcome(), LevelOutcome::Lost);
  ShowLevelResult(run);
  RunFrames(1);
  LostPanel* lost = Panel<LostPanel>();
  ASSERT_NE(lost, nullptr);
  EXPECT_EQ(lost->message->text, "Time is up!");
  EXPECT_TRUE(Shown(lost->restartBtn));
  EXPECT_TRUE(lost->restartBtn->interactable);
  EXPECT_EQ(Panel<WinPanel>(), nullptr);
}

TEST_F(Levels, PauseStopsTimeAndHomeGoesThroughTheHomeLoading) {
  ledger().SetBrawns(3);
  host().Clear();
  PausePanel* p = Open<PausePanel>();
  EXPECT_FLOAT_EQ(engine().time().timeScale, 0);
  EXPECT_EQ(Natives("101"), 1);
  EXPECT_EQ(host().Count("TestADInterstitial"), 1) << "AdPause";
  double before = engine().time().time;
  // Half a second of real time: frames go on at time scale 0 while the game clock must stand
  // still.
  RunSeconds(0.5);
  EXPECT_DOUBLE_EQ(engine().time().time, before) << "no game time passes";
  EXPECT_FLOAT_EQ(p->canvasGroup->alpha, 1) << "the fade-in ran on real time";
  ASSERT_TRUE(Tap("PausePanel.homeBtn"));
  EXPECT_FLOAT_EQ(engine().time().timeScale, 1);
  EXPECT_EQ(ledger().Brawns(), 3) << "going home costs nothing";
  RunFrames(1);
  EXPECT_EQ(Scene(), "LoadHomeScene");
  EXPECT_TRUE(p->closing) << "the loading scene removes the pause";
  // Covers the stay in the home loading scene and the fade of the pause panel.
  RunSeconds(1.5);
  EXPECT_EQ(Scene(), "MainMenu");
  EXPECT_EQ(Panel<PausePanel>(), nullptr);
}

TEST_F(Levels, ResumeClosesThePauseAndTimeRunsAgain) {
  Open<PausePanel>();
  ASSERT_FLOAT_EQ(engine().time().timeScale, 0);
  // Opening the pause has asked for placements of its own; cleared so that the check counts what
  // closing it causes.
  host().Clear();
  ASSERT_TRUE(Tap("PausePanel.resumeBtn"));
  EXPECT_FLOAT_EQ(engine().time().timeScale, 1);
  EXPECT_EQ(Natives("108"), 1) << "AdInGame";
  EXPECT_TRUE(GoneAfterFade<PausePanel>());
}

// ---- level goals ------------------------------------------------------------------------

LevelGoal Goal(GoalKind kind, std::vector<Vec3> marks, float time = 60) {
  LevelGoal g;
  g.kind = kind;
  // Each mark gets a radius of 5 m, which the distances in the tests below are chosen around.
  for (Vec3 m : marks) g.marks.push_back({m, 5, {"标记", "the mark"}});
  g.timeLimit = time;
  // Three seconds with a dry tank far from a pad lose the run; the fuel test adds its steps up
  // against this.
  g.dryGrace = 3;
  return g;
}

// Puts the car at height 0; the flags say that the tank is empty and that no pad is near.
DriveSample At(float x, float z, bool empty = false, bool far = false) { return {{x, 0, z}, empty, far}; }

TEST_F(Levels, AReachGoalIsWonOnceInsideItsRadius) {
  LevelRun run(Goal(GoalKind::Reach, {{0, 0, 100}}));
  EXPECT_EQ(run.Step(0.1f, At(0, 90)), LevelOutcome::Running);
  // Measured to the middle of the mark, not to its edge: 100 - 90 = 10.
  EXPECT_EQ(run.Hud().progressText, "10 m to go");
  // From (3, 96) to (0, 100) is the root of 9 + 16, exactly 5 m, so the edge of the circle still
  // counts as inside.
  EXPECT_EQ(run.Step(0.1f, At(3, 96)), LevelOutcome::Won) << "5 m across the ground";
  EXPECT_TRUE(run.endedThisStep());
  EXPECT_EQ(run.Step(0.1f, At(0, 0)), LevelOutcome::Won) << "a won run stays won";
  EXPECT_FALSE(run.endedThisStep()) << "the end is reported once";
  EXPECT_EQ(run.Hud().resultText, "Level complete!");
  // Height does not count: the mark stands on a hill or in a hollow.
  LevelRun high(Goal(GoalKind::Reach, {{0, 0, 100}}));
  EXPECT_EQ(high.Step(0.1f, {{0, 30, 100}}), LevelOutcome::Won);
}

TEST_F(Levels, CheckpointsCountOnlyInOrder) {
  LevelRun run(Goal(GoalKind::Checkpoints, {{0, 0, 50}, {50, 0, 50}, {50, 0, 0}}));
  run.Step(0.1f, At(50, 50));
  EXPECT_EQ(run.passed(), 0) << "the second before the first does not count";
  run.Step(0.1f, At(0, 50));
  EXPECT_EQ(run.passed(), 1);
  // Shows the mark to go for, not the number passed: one is behind, so it reads 2 of 3, and the
  // second lies 50 m off.
  EXPECT_EQ(run.Hud().progressText, "Checkpoint 2/3 · 50 m");
  EXPECT_EQ(run.Hud().target, (Vec3{50, 0, 50}));
  run.Step(0.1f, At(50, 50));
  // One metre from the third mark. The step before passed the second, at a place that counted for
  // nothing on the first visit.
  EXPECT_EQ(run.Step(0.1f, At(50, 1)), LevelOutcome::Won);
  EXPECT_EQ(run.passed(), 3);
}

TEST_F(Levels, TimeRunsOnGameTimeAndEndsTheLevel) {
  LevelRun run(Goal(GoalKind::Reach, {{0, 0, 100}}, 2));
  run.Step(0, At(0, 0));  // paused
  // A negative step must not give time back.
  run.Step(-5, At(0, 0));
  run.Step(std::numeric_limits<float>::quiet_NaN(), At(0, 0));
  EXPECT_FLOAT_EQ(run.timeLeft(), 2) << "no time passes at time scale 0 or on a bad frame time";
  EXPECT_EQ(run.Hud().timeText, "0:02");
  // Leaves 0.5 of the 2 s, which is inside the stretch where the clock warns.
  run.Step(1.5f, At(0, 0));
  EXPECT_TRUE(run.Hud().hurry);
  // Brings the time to exactly 0, and that already loses: there is no extra step at 0:00.
  EXPECT_EQ(run.Step(0.5f, At(0, 0)), LevelOutcome::Lost);
  EXPECT_EQ(run.reason(), LossReason::TimeUp);
  EXPECT_EQ(run.Hud().timeText, "0:00");
  EXPECT_EQ(run.Hud().resultText, "Time is up!");

  LevelRun last(Goal(GoalKind::Reach, {{0, 0, 100}}, 2));
  // The mark is looked at before the clock. The order matters here, as 5 s is also far past the
  // limit of 2.
  EXPECT_EQ(last.Step(5, At(0, 100)), LevelOutcome::Won) << "the mark in the frame the time runs out";
}

TEST_F(Levels, AnEmptyTankLosesOnlyFarFromAnyPad) {
  LevelRun run(Goal(GoalKind::Reach, {{0, 0, 500}}));
  // Two steps of 2 s are more than the 3 s of grace, yet near a pad they do not count.
  run.Step(2, At(0, 0, true, false));
  run.Step(2, At(0, 0, true, false));
  EXPECT_EQ(run.outcome(), LevelOutcome::Running) << "near a pad the tank can be refilled";
  run.Step(2, At(0, 0, true, true));
  run.Step(0.5f, At(0, 0, true, false));  // rolled back onto a pad
  // 2 s again after the reset. Had the earlier 2 s been kept, this would make 4 and lose; the next
  // step of 1 s brings the new count to 3.
  run.Step(2, At(0, 0, true, true));
  EXPECT_EQ(run.outcome(), LevelOutcome::Running) << "the grace starts again";
  run.Step(1.0f, At(0, 0, true, true));
  EXPECT_EQ(run.outcome(), LevelOutcome::Lost);
  EXPECT_EQ(run.reason(), LossReason::OutOfFuel);
  LevelRun full(Goal(GoalKind::Reach, {{0, 0, 500}}));
  full.Step(10, At(0, 0, false, true));
  EXPECT_EQ(full.outcome(), LevelOutcome::Running) << "far from pads with fuel is just driving";
}

TEST_F(Levels, AnUnknownCarPositionReachesNothing) {
  // The mark lies at the origin, so a bad position turned into zeros would land on it and win.
  LevelGoal g = Goal(GoalKind::Reach, {{0, 0, 0}});
  g.spawn.position = {0, 0, 100};
  LevelRun run(g);
  float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(run.Step(0.1f, {{nan, 0, nan}}), LevelOutcome::Running);
  EXPECT_FLOAT_EQ(run.Hud().distance, 100) << "measured from the last known place, the spawn";
  run.Step(0.1f, At(0, 40));
  // Height is ignored when measuring to a mark, but a height that is not finite still makes the
  // whole sample unusable. Otherwise x = 0, z = 0 would win here.
  run.Step(0.1f, {{0, std::numeric_limits<float>::infinity(), 0}});
  EXPECT_EQ(run.outcome(), LevelOutcome::Running);
  EXPECT_FLOAT_EQ(run.Hud().distance, 40);
}

TEST_F(Levels, HudTextsAreInThePlayersLanguage) {
  LevelGoal reach = Goal(GoalKind::Reach, {{0, 0, 100}}, 90);
  reach.marks[0].name = {"港口", "the harbour"};
  LevelGoal rounds = Goal(GoalKind::Checkpoints, {{0, 0, 10}, {0, 0, 20}}, 125);
  EXPECT_EQ(LevelRun(reach).Hud().goalText, "Drive to the harbour within 1:30");
  EXPECT_EQ(LevelRun(rounds).Hud().goalText, "Pass 2 checkpoints in order within 2:05");
  Restart("2026-12-23T10:00:00", "zh_CN.UTF-8");
  // The goal carries its names in both languages, so the same goal serves after the restart and
  // the new run words its texts for the new player.
  LevelRun r(reach);
  EXPECT_EQ(r.Hud().goalText, "在1:30内开到港口");
  EXPECT_EQ(r.Hud().progressText, "还有100米");
  EXPECT_EQ(LevelRun(rounds).Hud().goalText, "在2:05内按顺序通过2个检查点");
  // 100 s is more than the 90 allowed, so one step brings up the text of a lost run.
  r.Step(100, At(0, 0));
  EXPECT_EQ(r.Hud().resultText, "时间到了！");
}

TEST_F(Levels, TimeLeftReadsInMinutesAndSeconds) {
  EXPECT_EQ(FormatTimeLeft(65), "1:05");
  EXPECT_EQ(FormatTimeLeft(0.2f), "0:01") << "rounded up: 0:00 only once the time is up";
  EXPECT_EQ(FormatTimeLeft(600), "10:00");
  EXPECT_EQ(FormatTimeLeft(0), "0:00");
  EXPECT_EQ(FormatTimeLeft(-4), "0:00");
  // Infinity cannot be turned into whole seconds, so it reads as no time left, like a negative
  // value.
  EXPECT_EQ(FormatTimeLeft(std::numeric_limits<float>::infinity()), "0:00");
}

TEST_F(Levels, TheShippedLevelsAreReadableAndMatchTheList) {
  ClearLog();
  const LevelCatalogue& levels = LevelCatalogue::Get();
  EXPECT_FALSE(Logged("", true)) << "every level reads without an error";
  ASSERT_GE(levels.Count(), 20);
  LevelPanel* p = OpenList(1, 1);
  // The list has a fixed set of buttons, so a level added to the data needs a button too, and the
  // other way round.
  EXPECT_EQ(static_cast<int>(p->levelButtons.size()), levels.Count()) << "one button per spawn point";
  bool both = false;
  for (int i = 0; i < levels.Count(); ++i) {
    const LevelGoal& g = *levels.Level(i);
    EXPECT_FALSE(g.name.zh.empty() || g.name.en.empty()) << i;
    EXPECT_GT(g.timeLimit, 0) << i;
    EXPECT_FALSE(g.marks.empty()) << i;
    for (const Mark& m : g.marks) EXPECT_FALSE(m.name.zh.empty() || m.name.en.empty()) << i;
    both |= g.kind == GoalKind::Checkpoints;
  }
  EXPECT_TRUE(both) << "some levels are checkpoint rounds";
  // Turns a level number counted from one into an index counted from zero.
  EXPECT_EQ(LevelCatalogue::SpawnIndex(1), 0);
}

TEST_F(Levels, ADriveBeyondTheListPlaysTheFallbackWithAnErrorLine) {
  const LevelCatalogue& levels = LevelCatalogue::Get();
  // Count() is the first id past the end, as the ids start at 0.
  for (int id : {-1, levels.Count(), 1000}) {
    ClearLog();
    const LevelGoal& g = levels.ForDrive(id);
    // Compares addresses: the fallback itself is handed out, not a level that merely looks like
    // it.
    EXPECT_EQ(&g, &levels.fallback()) << id;
    EXPECT_TRUE(Logged("超出关卡列表", true)) << id;
  }
  ClearLog();
  EXPECT_EQ(&levels.ForDrive(0), levels.Level(0));
  EXPECT_FALSE(Logged("", true));
}

TEST_F(Levels, ABrokenLevelKeepsItsPlaceAndABrokenFileHasNone) {
  ClearLog();
  // Entries 1 and 8 are good. Between them come, in order, a position with two numbers, an unknown
  // goal, a negative time, a reach goal with two marks, a round without marks, and a text where an
  // object belongs. Each is broken in one way, so each rule is tried by itself.
  LevelCatalogue c = LevelCatalogue::Parse(R"({"levels": [
      {"spawn": {"position": [1, 0, 2]}, "goal": "reach", "time": 30, "marks": [{"position": [0, 0, 50]}]},
      {"spawn": {"position": [1, 0]}, "goal": "reach", "marks": [{"position": [0, 0, 50]}]},
      {"spawn": {"position": [0, 0, 0]}, "goal": "fly", "marks": [{"position": [0, 0, 50]}]},
      {"spawn": {"position": [0, 0, 0]}, "goal": "checkpoints", "time": -1, "marks": [{"position": [0, 0, 50]}]},
      {"spawn": {"position": [0, 0, 0]}, "goal": "reach", "marks": [{"position": [0, 0, 5]}, {"position": [0, 0, 9]}]},
      {"spawn": {"position": [0, 0, 0]}, "goal": "checkpoints", "marks": []},
      "not a level",
      {"spawn": {"position": [3, 0, 4], "heading": 90}, "goal": "checkpoints", "time": 45,
       "marks": [{"position": [0, 0, 5], "radius": 3}, {"position": [0, 0, 9]}]}
    ]})",
                                           "test.json");
  // Eight, although six cannot be read: an index stands for a place in the list, so dropping a
  // broken entry would shift all levels after it.
  ASSERT_EQ(c.Count(), 8);
  EXPECT_EQ(c.Level(0)->timeLimit, 30);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(c.Level(i)->marks.size(), c.fallback().marks.size()) << i;
  EXPECT_EQ(c.Level(7)->spawn.heading, 90) << "later levels keep their own places";
  EXPECT_EQ(c.Level(7)->marks[0].radius, 3);
  // The error line counts from one: index 1 is reported as level 2, and index 6 as level 7.
  EXPECT_TRUE(Logged("test.json: 第 2 关无法读取", true));
  EXPECT_TRUE(Logged("test.json: 第 7 关无法读取", true));

  for (const char* bad : {"", "{", "[]", R"({"levels": 3})"}) {
    ClearLog();
    // A file that is no list yields an empty catalogue and an error line instead of a half-read
    // one.
    EXPECT_EQ(LevelCatalogue::Parse(bad, "bad.json").Count(), 0) << bad;
    EXPECT_TRUE(Logged("bad.json: 不是关卡列表", true)) << bad;
  }
  // A list with no entries still has a fallback, so a drive can begin with no level at hand.
  EXPECT_FALSE(LevelCatalogue::Parse("{\"levels\": []}", "x").fallback().marks.empty()) << "a built-in fallback";
}

TEST_F(Levels, AWonRunShowsTheWinPanelWithTheTimeLeft) {
  LevelRun run(Goal(GoalKind::Reach, {{0, 0, 10}}, 60));
  // Still 10 m from the mark and so outside its 5 m; the run goes on and this step merely uses
  // time.
  run.Step(24.5f, At(0, 20));
  run.Step(0.1f, At(0, 10));
  ShowLevelResult(run);
  RunFrames(1);
  ASSERT_NE(Panel<WinPanel>(), nullptr);
  // 60 - 24.5 - 0.1 leaves 35.4 s, which is rounded up to 36 like the clock in the drive.
  EXPECT_EQ(Panel<WinPanel>()->message->text, "Time left 0:36");
  EXPECT_EQ(Panel<LostPanel>(), nullptr);
  LevelRun going(Goal(GoalKind::Reach, {{0, 0, 10}}));
  ShowLevelResult(going);  // still running: nothing
  EXPECT_EQ(Panel<LostPanel>(), nullptr);
}

// ---- scene-placed scripts -------------------------------------------------------------

TEST_F(Levels, LevelButtonsLoadTheirBuildIndex) {
  struct Case {
    const char* cls;
    const char* scene;
  };
  // The number in a class name is not always the build index: level1 loads index 0, while level2
  // and level4 load 2 and 4.
  for (Case c : {Case{"level1", "StartScene"}, Case{"level2", "Game"}, Case{"level4", "LoadHomeScene"}}) {
    GameObject* go = engine().CreateObject("LevelButton", true);
    go->AddComponent<Image>();
    go->AddComponent<Button>();
    go->AddComponent(*ClassInfo::Find(c.cls));
    RunFrames(1);
    go->GetComponent<Button>()->onClick.Invoke();
    RunFrames(1);
    EXPECT_EQ(Scene(), c.scene) << c.cls;
  }
  ClearLog();
  auto* b = static_cast<LevelSceneButton*>(engine().CreateObject("L40")->AddComponent(*ClassInfo::Find("level40")));
  EXPECT_EQ(b->sceneIndex, 40);
  // Called directly, as this object has no Button to press.
  b->Click();
  EXPECT_TRUE(Logged("no scene with build index 40", true)) << "an index beyond this build: an error line";
}

TEST_F(Levels, SceneTimersLoadOnceTheirGameTimeRunsOut) {
  auto* t = static_cast<SceneTimer*>(engine().CreateObject("Timer")->AddComponent(*ClassInfo::Find("scene4")));
  EXPECT_EQ(t->sceneIndex, 4);
  t->timer = 1;
  engine().time().timeScale = 0.5f;
  RunSeconds(1.5);
  EXPECT_EQ(Scene(), "") << "0.75 s of game time";
  // At half speed 0.6 s adds 0.3 s, so 1.05 s of game time have passed, just beyond the timer of
  // 1.
  RunSeconds(0.6);
  EXPECT_EQ(Scene(), "LoadHomeScene");

  struct Case {
    const char* cls;
    int32_t index;
  };
  // The index cannot be worked out from the class name: scene17 goes to 16, scene29 to 31, and
  // scene25 to its own number.
  for (Case c : {Case{"scene17", 16}, Case{"scene29", 31}, Case{"scene31", 37}, Case{"scene25", 25}}) {
    auto* s = static_cast<SceneTimer*>(engine().CreateObject("T")->AddComponent(*ClassInfo::Find(c.cls)));
    EXPECT_EQ(s->sceneIndex, c.index) << c.cls;
    EXPECT_FLOAT_EQ(s->timer, 10);
  }
  engine().time().timeScale = 1;
  int refused = 0;
  // The listener writes to a local variable by reference, so it has to be removed before the test
  // returns.
  int listener = Log::AddListener([&](LogLevel, const std::string& line) {
    refused += line.find("no scene with build index 16") != std::string::npos;
  });
  auto* s = static_cast<SceneTimer*>(engine().CreateObject("Late")->AddComponent(*ClassInfo::Find("scene17")));
  s->timer = 0;
  // The timer runs out at once; the frames after that would show a repeated request.
  RunFrames(5);
  Log::RemoveListener(listener);
  EXPECT_EQ(refused, 1) << "a scene this build lacks is asked for once, not every frame";
}

TEST_F(Levels, TheFirstSceneTimerRaisesTheQuality) {
  // Starts away from 5, so that the value read below comes from the script.
  QualitySettings::SetQualityLevel(1);
  engine().CreateObject("First")->AddComponent(*ClassInfo::Find("scene1"));
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
}

TEST_F(Levels, PlayOnPressRetiresItsButton) {
  GameObject* root = engine().CreateObject("Intro", true);
  GameObject* text = engine().CreateObject("Text", true, root->transform());
  text->AddComponent<Image>();
  auto* button = text->AddComponent<Button>();
  auto* ani = root->AddComponent<Animator>();
  auto* canvas = engine().CreateObject("Overlay", true)->AddComponent<Canvas>();
  // Off beforehand, so that finding it on after a frame shows the script's start at work; the
  // animator goes the other way.
  canvas->SetEnabled(false);
  auto* script = root->AddComponent<play_anim_on_ui_button>();
  script->Text = Ref<Button>(button);
  script->ani = Ref<Animator>(ani);
  script->yourcanvas = Ref<Canvas>(canvas);
  script->sound = engine().resources().LoadClip("Sounds/Button");
  RunFrames(1);
  EXPECT_FALSE(ani->enabled());
  EXPECT_TRUE(canvas->enabled());
  button->SetEnabled(false);
  // Taken just before the press, since other sounds may be playing already.
  int playing = engine().audio().playingCount();
  script->Press();
  RunFrames(1);
  EXPECT_TRUE(ani->enabled());
  EXPECT_FALSE(canvas->enabled());
  EXPECT_GT(engine().audio().playingCount(), playing);
  EXPECT_NE(text->GetComponent<Button>(), nullptr) << "the button goes after 1 s";
  RunSeconds(1.1);
  // The script removes the Button component and leaves the object that carried it, which is why it
  // can still be asked here.
  EXPECT_EQ(text->GetComponent<Button>(), nullptr);
}

}  // namespace
}  // namespace racer
