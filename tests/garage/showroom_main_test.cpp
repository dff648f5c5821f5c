// The showroom controller: first start, car stepping and the list, options
// and quality, the drive selection with its spawn places, the door mode.
#include "bridge/current_language.h"
#include "garage/showroom/quality.h"
#include "showroom_world.h"

namespace racer {
namespace {

// Works the showroom through its buttons and reads back the open page, the active car, the stored
// keys and the ads asked of the host. EnterShowroom has to succeed before main is used, so each
// test asserts it first. The current car and the spawn place are stored before entering, while the
// options page reads the quality level when it is opened. Back on the car page and Go on the drive
// page leave the chosen index in the store.
class ShowroomMainTest : public ShowroomWorld {};

TEST_F(ShowroomMainTest, FirstStartAppliesAndStoresQualityThreeAndShowsTheStoredCar) {
  ASSERT_TRUE(EnterShowroom());
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
  // The fallback of -1 tells a missing key from a stored level, so this proves that the level was
  // written and not just applied.
  EXPECT_EQ(store().GetInt("appseting_QualityLevel", -1), 3);
  EXPECT_EQ(main->CarIndex, 0);
  EXPECT_EQ(ActiveCar(), 0);
  EXPECT_TRUE(Shown(main->MainMenu)) << "the showroom opens on its menu";
  EXPECT_FALSE(Shown(main->CarSelection));
  EXPECT_EQ(host().Params("TestADShowNative"), std::vector<std::string>{"101"}) << "the drive button's native ad";
  auto* orbit = Camera::main()->gameObject()->GetComponent<CameraRotate>();
  ASSERT_TRUE(orbit);
  EXPECT_TRUE(orbit->enabled());
}

TEST_F(ShowroomMainTest, TheStoredCurrentCarIsShown) {
  store().SetInt("CurrentCarNum", 3);
  ASSERT_TRUE(EnterShowroom());
  EXPECT_EQ(main->CarIndex, 3);
  EXPECT_EQ(ActiveCar(), 3);
}

TEST_F(ShowroomMainTest, StepsWrapRoundAndTheListPicksByEntryName) {
  ASSERT_TRUE(EnterShowroom());
  const int n = static_cast<int>(main->Cars.size());
  ASSERT_EQ(n, 6);
  Press(main->CarSelectionBtn);
  EXPECT_TRUE(Shown(main->CarSelection));
  EXPECT_FALSE(Shown(main->MainMenu));
  // With six cars, previous from 0 gives 5 and next from 5 gives 0. Each of the two steps asks for
  // one "105" ad.
  Press(main->CarSelectionPreviousBtn);
  EXPECT_EQ(main->CarIndex, n - 1);
  EXPECT_EQ(ActiveCar(), n - 1);
  Press(main->CarSelectionNextBtn);
  EXPECT_EQ(ActiveCar(), 0) << "next after the last is the first";
  EXPECT_EQ(Ads("105"), 2);

  Press(main->CarListSelectionBtn);
  ASSERT_TRUE(main->CarListWindow());
  EXPECT_TRUE(main->CarListWindow()->activeSelf());
  EXPECT_EQ(main->CarListContent->transform()->childCount(), n) << "one entry per car";
  // Entry names count from 1 and car indices from 0, so "Car3" picks index 2.
  auto* third = main->CarListContent->transform()->Find("Car3")->gameObject()->GetComponent<Button>();
  ASSERT_TRUE(third);
  third->Press();
  EXPECT_EQ(main->CarIndex, 2);
  EXPECT_EQ(ActiveCar(), 2);
  EXPECT_FALSE(main->CarListWindow()->activeSelf());
  // n is 6, one past the last index, so this tests the upper edge of the range check.
  main->OnCarListPick(n);  // no such entry: nothing changes
  EXPECT_EQ(main->CarIndex, 2);

  Press(main->CarSelectionBackBtn);
  // After Back the key holds the car picked from the list, index 2, and the return to the menu
  // asks for ad "106".
  EXPECT_EQ(store().GetInt("CurrentCarNum", -1), 2);
  EXPECT_TRUE(Shown(main->MainMenu));
  EXPECT_EQ(host().Params("ADShowNative").back(), "106");
}

struct OptionsCase {
  int stored;
  // Index into the four buttons in the order the test lists them, not a quality level.
  int disabled;  // 0 ultra low, 1 low, 2 medium, 3 high
};

class ShowroomOptions : public ShowroomMainTest, public ::testing::WithParamInterface<OptionsCase> {};

TEST_P(ShowroomOptions, TheStoredLevelDisablesItsButton) {
  ASSERT_TRUE(EnterShowroom());
  // Stored after entering on purpose: opening the options has to read the key again and not rely
  // on the level applied at the start.
  store().SetInt("appseting_QualityLevel", GetParam().stored);
  Press(main->OptionsBtn);
  Button* buttons[4] = {main->OptionsPanelUltraLowBtn.get(), main->OptionsPanelLowBtn.get(),
                        main->OptionsPanelMedBtn.get(), main->OptionsPanelHighBtn.get()};
  // Exactly one button may be disabled, so the other three are checked too.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(buttons[i]->interactable, i != GetParam().disabled) << i;
}

// Levels above 5 count as high, and a negative one as medium, the button that stands for the first
// start's level 3.
INSTANTIATE_TEST_SUITE_P(Levels, ShowroomOptions,
                         ::testing::Values(OptionsCase{0, 0}, OptionsCase{1, 0}, OptionsCase{2, 1}, OptionsCase{3, 2},
                                           OptionsCase{4, 3}, OptionsCase{5, 3}, OptionsCase{9, 3},
                                           OptionsCase{-1, 2}));

TEST_F(ShowroomMainTest, EachQualityButtonStoresAndAppliesItsLevel) {
  ASSERT_TRUE(EnterShowroom());
  Press(main->OptionsBtn);
  EXPECT_TRUE(Shown(main->OptionsPanel));
  const Ref<Button> buttons[4] = {main->OptionsPanelUltraLowBtn, main->OptionsPanelLowBtn, main->OptionsPanelMedBtn,
                                  main->OptionsPanelHighBtn};
  // Levels 2 and 4 have no button, so the position of a button in the row is not its level: the
  // third one stores 3 and the fourth 5.
  const int levels[4] = {0, 1, 3, 5};
  for (int i = 0; i < 4; ++i) {
    Press(buttons[i]);
    EXPECT_EQ(store().GetInt("appseting_QualityLevel", -1), levels[i]);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), levels[i]);
    // The pressed button locks and the others are freed at once, without opening the page again.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(buttons[k]->interactable, k != i);
  }
  Press(main->OptionsPanelCloseBtn);
  EXPECT_FALSE(Shown(main->OptionsPanel));
}

TEST_F(ShowroomMainTest, DriveSelectionStepsThePlacesAndGoStoresTheOneShown) {
  ASSERT_TRUE(EnterShowroom());
  Press(main->DriveBtn);
  EXPECT_TRUE(Shown(main->DriveSelection));
  EXPECT_FALSE(Shown(main->MainMenu));
  EXPECT_EQ(main->DriveSelectionSpawnName->text, "manor");
  Press(main->DriveSelectionNextBtn);
  EXPECT_EQ(main->DriveSelectionSpawnName->text, "gas station");
  Press(main->DriveSelectionNextBtn);
  EXPECT_EQ(main->DriveSelectionSpawnName->text, "villa");
  // The last place is showing, so the next step looks at all three markers before it finds the
  // shown one, which makes three ads. Clearing here keeps the earlier steps out of that count.
  host().Clear();
  Press(main->DriveSelectionNextBtn);
  EXPECT_EQ(main->DriveSelectionSpawnName->text, "manor") << "next after the last is the first";
  EXPECT_EQ(Ads("101"), 3) << "one common ad per marker looked at";
  Press(main->DriveSelectionPreviousBtn);
  EXPECT_EQ(main->DriveSelectionSpawnName->text, "villa") << "previous from the first is the last";
  // From index 2 this goes to index 1, the marker whose index Go then stores.
  Press(main->DriveSelectionPreviousBtn);
  EXPECT_TRUE(main->DriveSelectionSpawns[1]->activeSelf());
  Press(main->DriveSelectionGoBtn);
  EXPECT_EQ(store().GetInt("appsetting_Spawn", -1), 1);
  // Gives the scene change asked for by Go a frame to take place.
  RunFrames(1);
  EXPECT_EQ(engine().sceneBuildIndex(), 2);
}

TEST_F(ShowroomMainTest, ThePlaceNameFollowsTheLanguage) {
  WorldOptions o;
  o.language = "zh_CN.UTF-8";
  // The language is an option of the boot, so the world is booted again before the store is
  // written and the showroom entered.
  Boot(o);
  store().SetInt("appsetting_Spawn", 1);
  ASSERT_TRUE(EnterShowroom());
  Press(main->DriveBtn);
  EXPECT_EQ(main->DriveSelectionSpawnName->text, "加油站");
  EXPECT_TRUE(main->DriveSelectionSpawns[1]->activeSelf());
  Press(main->DriveSelectionBackBtn);
  EXPECT_TRUE(Shown(main->MainMenu));
  EXPECT_FALSE(Shown(main->DriveSelection));
}

TEST_F(ShowroomMainTest, AStoredSpawnOutOfRangeShowsNoMarkerAndGoDoesNothing) {
  // Markers exist for 0 to 2 only. With 7 none is shown, so Go has no place to store and the scene
  // stays the same.
  store().SetInt("appsetting_Spawn", 7);
  ASSERT_TRUE(EnterShowroom());
  Press(main->DriveBtn);
  for (auto& m : main->DriveSelectionSpawns) EXPECT_FALSE(m->activeSelf());
  Press(main->DriveSelectionGoBtn);
  RunFrames(1);
  EXPECT_EQ(engine().sceneName(), "Showroom");
  Press(main->DriveSelectionNextBtn);
  EXPECT_TRUE(main->DriveSelectionSpawns[0]->activeSelf()) << "with none shown, next shows the first";
}

TEST_F(ShowroomMainTest, DoorModeOpensTheDoorsAndClosesThemToTheirFirstFrame) {
  ASSERT_TRUE(EnterShowroom());
  Transform* model = Rig()->transform();
  GameObject* markers = model->Find("CanvasOPENClose")->gameObject();
  Image* image = main->HandSelectionBtn->transform()->Find("Image")->gameObject()->GetComponent<Image>();
  auto* door = model->Find("TUNING/Otvaranie/DoorL")->gameObject()->GetComponent<Animator>();
  // The rest rotation, taken before the mode moves anything, is what the door has to return to.
  const Quat closed = door->transform()->localRotation();
  Press(main->HandSelectionBtn);
  EXPECT_TRUE(markers->activeSelf());
  EXPECT_EQ(image->color, Color(1, 0, 0, 1));
  // Lets the opening animation run well into its swing, so the return to the start is a visible
  // change.
  RunSeconds(1.5);
  EXPECT_NE(door->transform()->localRotation(), closed) << "the door swung open";
  Press(main->HandSelectionBtn);
  EXPECT_FALSE(markers->activeSelf());
  EXPECT_EQ(image->color, Color::White());
  // The door is not played backwards: right after the second press its animator is off and its
  // rotation is already the closed one.
  EXPECT_FALSE(door->enabled());
  const Quat back = door->transform()->localRotation();
  // Compared with a tolerance, because a rotation sampled from an animation need not match bit for
  // bit.
  EXPECT_NEAR(back.y, closed.y, 1e-4f);
  EXPECT_NEAR(back.w, closed.w, 1e-4f);
  // The markers object is hidden, but the flags of its children are reset as well, so the next
  // time the mode opens it offers Open and not Close.
  EXPECT_TRUE(model->Find("CanvasOPENClose/DoorL/Open")->gameObject()->activeSelf());
  EXPECT_FALSE(model->Find("CanvasOPENClose/DoorL/Close")->gameObject()->activeSelf());
}

TEST_F(ShowroomMainTest, DoorModeOnACarWithoutMarkersOnlyAsksForTheAd) {
  ASSERT_TRUE(EnterShowroom());
  // Removed at once and not at the end of a frame, so the press below already meets a car without
  // markers.
  engine().DestroyImmediate(Rig()->transform()->Find("CanvasOPENClose")->gameObject());
  Image* image = main->HandSelectionBtn->transform()->Find("Image")->gameObject()->GetComponent<Image>();
  host().Clear();
  Press(main->HandSelectionBtn);
  EXPECT_EQ(Ads("101"), 1);
  // The button must not turn red, since no door mode was entered.
  EXPECT_EQ(image->color, Color::White());
}

TEST_F(ShowroomMainTest, ADoorStateWithTheFirstLetterInTheOtherCaseIsFound) {
  ASSERT_TRUE(EnterShowroom());
  Transform* doors = Rig()->transform()->Find("TUNING/Otvaranie");
  // A door named "doorL" whose open state is "DoorL_Open".
  GameObject* door = doors->Find("DoorL")->gameObject();
  // Only the object is renamed and the animator keeps its states. The name now leads to
  // "doorL_Open", which differs from the real state in its first letter alone.
  door->name = "doorL";
  auto* a = door->GetComponent<Animator>();
  const Quat closed = door->transform()->localRotation();
  Press(main->HandSelectionBtn);
  RunSeconds(1.5);
  // Without this state the rest would prove nothing, so the test stops here if the door never
  // reached it.
  ASSERT_TRUE(a->IsInState("DoorL_Open"));
  Press(main->HandSelectionBtn);
  EXPECT_FALSE(a->enabled());
  EXPECT_NEAR(door->transform()->localRotation().w, closed.w, 1e-4f) << "back to the open state's first frame";
}

TEST_F(ShowroomMainTest, TheHostsPagesFollowTheChannelAndEachButtonCallsTheHost) {
  ASSERT_TRUE(EnterShowroom());
  Transform* menu = main->MainMenu->transform();
  auto shown = [&](const char* name) { return menu->Find(name)->gameObject()->activeSelf(); };
  EXPECT_FALSE(shown("MoreGames") || shown("Privacy") || shown("Logout")) << "hidden until the channel answers";
  EXPECT_TRUE(shown("Quit"));
  // The channel's answer turns on the three buttons that were hidden; Quit does not wait for it.
  for (int i = 0; i < 8; ++i) Deliver("callChannel", R"({"moreGames": true, "ysclBtn": true, "showLogout": true})");
  struct Case {
    const char* button;
    const char* method;
  };
  for (const Case& c : {Case{"MoreGames", "ADShowMoreExciting"}, Case{"Privacy", "YinSiZhengCe"},
                        Case{"Logout", "onLogout"}, Case{"Quit", "ADShowQuit"}}) {
    ASSERT_TRUE(shown(c.button)) << c.button;
    // Cleared for each button, so the count of 1 cannot include a call made by the one before.
    host().Clear();
    menu->Find(c.button)->gameObject()->GetComponent<Button>()->Press();
    EXPECT_EQ(host().Count(c.method), 1) << c.button;
  }
}

TEST(SpawnPlaces, NamesInBothLanguages) {
  // The numbers are the marker indices that Go stores, so the order of the names must match the
  // order of the markers.
  EXPECT_STREQ(SpawnPlaceName(0, true), "庄园");
  EXPECT_STREQ(SpawnPlaceName(1, true), "加油站");
  EXPECT_STREQ(SpawnPlaceName(2, true), "别墅");
  EXPECT_STREQ(SpawnPlaceName(0, false), "manor");
  EXPECT_STREQ(SpawnPlaceName(1, false), "gas station");
  EXPECT_STREQ(SpawnPlaceName(2, false), "villa");
  // Past the last place the result is null and not an empty string, so a caller has to check it
  // before using it as text.
  EXPECT_EQ(SpawnPlaceName(3, false), nullptr);
}

}  // namespace
}  // namespace racer
