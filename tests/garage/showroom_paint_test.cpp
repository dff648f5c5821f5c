// The showroom's paint and body selection: sliders onto the car's materials
// and the paint sound, pages, the plate input, what is kept after Done,
// part categories and part stepping.
#include "engine/audio.h"
#include "garage/car_store.h"
#include "garage/showroom/plate_text.h"
#include "showroom_world.h"

namespace racer {
namespace {

// Works the showroom's paint and part screens by pressing their buttons and moving their sliders,
// then reads the result back from the car on display, the screens and the stored preferences. Each
// fixture test starts with EnterShowroom, which loads the scene and sets `main`; Slide's
// arguments, Sound and Rig all go through that pointer, so none of them works before it. A change
// travels from a control to the rig, and the Back buttons are followed by checks of the
// preferences. The one test without the fixture calls PlateInputText directly and needs no scene.
class ShowroomPaintTest : public ShowroomWorld {
 protected:
  // SetValue runs the slider's listeners, so one call covers the whole way from control to car.
  // The ASSERT leaves only this helper: a null slider is reported as a failure, but the calling
  // test goes on.
  void Slide(const Ref<Slider>& s, float v) {
    ASSERT_TRUE(s);
    s->SetValue(v);
  }
  AudioSource* Sound() { return main->PaintSelection->GetComponent<AudioSource>(); }
};

TEST_F(ShowroomPaintTest, SlidersPaintTheCarAtOnceAndOnlyRedRestartsTheSound) {
  ASSERT_TRUE(EnterShowroom());
  Press(main->PaintSelectionBtn);
  EXPECT_TRUE(Shown(main->PaintSelection));
  EXPECT_FALSE(Shown(main->MainMenu));
  InitCar* rig = Rig();
  ASSERT_TRUE(rig && Sound());

  Slide(main->PaintSelectionBodySliderR, 0.9f);
  ASSERT_TRUE(Sound()->isPlaying());
  RunSeconds(0.2);
  // Playback time shows whether the sound was restarted. After 0.2 s of frames it must be above
  // 0.1, so the later check for less than 0.05 can pass only if red really rewound it.
  const float playedFor = Sound()->time();
  ASSERT_GT(playedFor, 0.1f);
  Slide(main->PaintSelectionBodySliderG, 0.3f);
  EXPECT_GE(Sound()->time(), playedFor) << "green lets the sound play on";
  Slide(main->PaintSelectionBodySliderR, 0.8f);
  EXPECT_LT(Sound()->time(), 0.05f) << "red starts it afresh";
  Slide(main->PaintSelectionBodySliderB, 0.1f);
  // Read after all three colour slides, so a slider that wrote stale values into the other
  // channels would show. Red must be the second value, 0.8, and not the earlier 0.9.
  EXPECT_EQ(rig->BodyMaterial->color().r, 0.8f);
  EXPECT_EQ(rig->BodyMaterial->color().g, 0.3f);
  EXPECT_EQ(rig->BodyMaterial->color().b, 0.1f);

  Slide(main->PaintSelectionBodySliderMetall, 0.7f);
  // The single value is kept on the rig and also spread over the reflection colour with alpha 1:
  // 0.7 becomes (0.7, 0.7, 0.7, 1).
  EXPECT_EQ(rig->BodyGlossColorVal, 0.7f);
  EXPECT_EQ(rig->BodyMaterial->GetColor("_ReflectionColor"), Color(0.7f, 0.7f, 0.7f, 1));
  Slide(main->PaintSelectionBodySliderGloss, 0.25f);
  EXPECT_EQ(rig->BodyGlossReflection, 0.25f);
  EXPECT_EQ(rig->BodyMaterial->GetFloat("_ReflectionStrength"), 0.25f);

  Slide(main->PaintSelectionWheelsSliderB, 0.6f);
  EXPECT_EQ(rig->WheelsMaterial->color().b, 0.6f);
  Slide(main->PaintSelectionGlassSliderA, 0.35f);
  EXPECT_EQ(rig->GlassMaterial->color().a, 0.35f);

  // The neon stays opaque whatever it was or the sliders say.
  Color see_through = rig->NeonMaterial->color();
  // The material is made see-through by hand first, so the alpha of 1 read below must come from
  // the slide and not from the state the neon started in.
  see_through.a = 0.2f;
  rig->NeonMaterial->SetColor(see_through);
  Slide(main->PaintSelectionNeonColorSliderG, 0.5f);
  EXPECT_EQ(rig->NeonMaterial->color().g, 0.5f);
  EXPECT_EQ(rig->NeonMaterial->color().a, 1.0f);
}

TEST_F(ShowroomPaintTest, PageButtonsShowOnePageAtATime) {
  ASSERT_TRUE(EnterShowroom());
  Press(main->PaintSelectionBtn);
  // Comparing all three pages at once catches a page left open as well as one that failed to open.
  auto page = [&] {
    return std::vector<bool>{Shown(main->PaintSelectionBodyNode), Shown(main->PaintSelectionWheelsNode),
                             Shown(main->PaintSelectionGlassNode)};
  };
  EXPECT_EQ(page(), (std::vector<bool>{true, false, false}));
  Press(main->PaintSelectionBodyNextBtn);
  EXPECT_EQ(page(), (std::vector<bool>{false, true, false}));
  Press(main->PaintSelectionWheelsNexBtn);
  EXPECT_EQ(page(), (std::vector<bool>{false, false, true}));
  Press(main->PaintSelectionGlassPreviousBtn);
  EXPECT_EQ(page(), (std::vector<bool>{false, true, false}));
  Press(main->PaintSelectionWheelsPreviousBtn);
  EXPECT_EQ(page(), (std::vector<bool>{true, false, false}));
  // The two next and two previous presses make four. EnterShowroom clears the host's record before
  // loading the scene, so calls from the start screen are not counted.
  EXPECT_EQ(Ads("105"), 4) << "each page button asks for the level-choice ad";
}

TEST_F(ShowroomPaintTest, ThePaintIsReadBackAndKeptAfterDone) {
  ASSERT_TRUE(EnterShowroom());
  Press(main->PaintSelectionBtn);
  Slide(main->PaintSelectionBodySliderR, 0.2f);
  Slide(main->PaintSelectionBodySliderMetall, 0.9f);
  Slide(main->PaintSelectionGlassSliderA, 0.4f);
  Slide(main->PaintSelectionNeonColorSliderB, 0.75f);
  main->PaintSelectionLicensePlateInput->SetText("SR 88");
  Press(main->PaintSelectionBackBtn);
  EXPECT_TRUE(Shown(main->MainMenu));
  EXPECT_FALSE(Shown(main->PaintSelection));
  // The default of -1 cannot be mistaken for a stored colour, so a missing key fails the check.
  EXPECT_EQ(engine().prefs().GetFloat("CarBodyColorR", -1), 0.2f) << "the garage's colour keys";
  EXPECT_EQ(engine().prefs().GetFloat("CarBodyColorColorVal", -1), 0.9f);
  EXPECT_EQ(engine().prefs().GetFloat("CarGlassColorA", -1), 0.4f);

  // Reopened: the sliders show what is on the car.
  main->PaintSelectionBodySliderR->SetValueWithoutNotify(1);
  // The slider was just put at 1 without notifying, so the car is still at 0.2. Reading 0.2
  // afterwards shows that opening the screen fills the slider from the car.
  Press(main->PaintSelectionBtn);
  EXPECT_EQ(main->PaintSelectionBodySliderR->value(), 0.2f);
  EXPECT_EQ(main->PaintSelectionBodySliderMetall->value(), 0.9f);
  EXPECT_EQ(main->PaintSelectionNeonColorSliderB->value(), 0.75f);
  EXPECT_EQ(main->PaintSelectionLicensePlateInput->text(), "SR 88");
  Press(main->PaintSelectionBackBtn);

  // Another car and back: dressed again from the store, as left.
  Press(main->CarSelectionBtn);
  Press(main->CarSelectionNextBtn);
  EXPECT_EQ(Rig()->BodyMaterial->color().r, 0.2f) << "the paint is shared by every car";
  Press(main->CarSelectionPreviousBtn);
  // Rig() answers for the car on display at the time of the call, so it is asked again after
  // stepping instead of reusing an earlier pointer.
  InitCar* rig = Rig();
  EXPECT_EQ(rig->BodyMaterial->color().r, 0.2f);
  EXPECT_EQ(rig->BodyGlossColorVal, 0.9f);
  EXPECT_EQ(rig->NeonMaterial->color().b, 0.75f);
  EXPECT_EQ(rig->plateText->text, "SR 88");
}

TEST_F(ShowroomPaintTest, ThePlateLabelFollowsTheInputAndStaysDrawable) {
  ASSERT_TRUE(EnterShowroom());
  Press(main->PaintSelectionBtn);
  InputField* input = main->PaintSelectionLicensePlateInput.get();
  ASSERT_TRUE(input);
  // Emptied first so that the expected text does not depend on what the plate said before.
  input->SetText("");
  input->TypeText("京A");
  EXPECT_EQ(Rig()->plateText->text, "京A") << "at once, Chinese kept";
  // The literal is split before B because a hex escape takes in all hex digits that follow: \x97B
  // would be read as one escape.
  input->SetText("A\xE2\x80\x8F\xD7\xA9\xF0\x9F\x9A\x97" "B");  // RLM, Hebrew shin, emoji
  EXPECT_EQ(Rig()->plateText->text, "AB");
  input->SetText("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  // size() counts bytes, which equals the number of characters only because these letters are
  // ASCII. Twelve Chinese characters would take 36 bytes.
  EXPECT_EQ(Rig()->plateText->text.size(), kPlateMaxChars) << "no longer than the plate";
}

TEST(PlateInputText, KeepsWhatThePlateDraws) {
  struct Case {
    const char* typed;
    const char* shown;
    bool changed;
  };
  // In the broken UTF-8 row \xC3 opens a two-byte sequence that \x28 cannot continue, so only the
  // first byte goes and the bracket stays. \xED\xA0\x80 would be the surrogate U+D800 and goes
  // whole, leaving "(Z".
  for (const Case& c : {
           Case{"Racer 7", "Racer 7", false},
           Case{"沪B·12345", "沪B·12345", false},
           Case{"ＡＢ１", "ＡＢ１", false},                                   // full-width forms
           Case{"A\tB\nC\x7f", "ABC", true},                                  // control characters
           Case{"GO\xF0\x9F\x8F\x8E\xEF\xB8\x8F", "GO", true},               // emoji and its variation selector
           Case{"\xD8\xB3\xD9\x8A\xD8\xA7\xD8\xB1\xD8\xA9 1", " 1", true},   // Arabic letters
           Case{"A\xE2\x80\x8D" "B\xE2\x80\xAE" "C", "ABC", true},         // joiner, right-to-left override
           Case{"\xC3\x28" "Z\xED\xA0\x80", "(Z", true},                     // broken UTF-8 and a surrogate
           Case{"一二三四五六七八九十百千万", "一二三四五六七八九十百千", true},  // 13 characters: cut to 12
       }) {
    // Reset for each row, so a row that expects true passes only if the call itself sets the flag.
    bool changed = false;
    EXPECT_EQ(PlateInputText(c.typed, &changed), c.shown) << c.typed;
    EXPECT_EQ(changed, c.changed) << c.typed;
  }
}

TEST_F(ShowroomPaintTest, CategoriesStopAtTheFirstAndWrapAfterTheLast) {
  ASSERT_TRUE(EnterShowroom());
  Press(main->BodySelectionBtn);
  EXPECT_TRUE(Shown(main->BodySelection));
  const auto& imgs = main->BodySelectionCategoryImgs;
  const int n = static_cast<int>(imgs.size());
  ASSERT_EQ(n, 7);
  auto shownImage = [&] {
    // -1 means no image is active and -2 more than one; once at -2 it stays there, so neither case
    // can pass for a valid index.
    int shown = -1;
    for (int i = 0; i < n; ++i)
      if (imgs[i]->gameObject()->activeSelf()) shown = shown == -1 ? i : -2;
    return shown;
  };
  EXPECT_EQ(shownImage(), 0);
  Press(main->BodySelectionPreviousCategoryBtn);
  EXPECT_EQ(main->BodySelectionCategoryImgsIndex, 0) << "no wrap below the first";
  for (int i = 1; i < n; ++i) Press(main->BodySelectionNextCategoryBtn);
  EXPECT_EQ(main->BodySelectionCategoryImgsIndex, n - 1);
  Press(main->BodySelectionNextCategoryBtn);
  EXPECT_EQ(main->BodySelectionCategoryImgsIndex, 0) << "next after the last is the first";
  // A category without parts leaves the old image standing, so the image check below means
  // something only if group 1 has parts.
  ASSERT_GT(Rig()->GetPartsCount(1), 0);
  EXPECT_EQ(shownImage(), 0) << "the first category's image again";
}

TEST_F(ShowroomPaintTest, PartsRunFromNoneToTheLastAndBackToNone) {
  ASSERT_TRUE(EnterShowroom());
  Press(main->BodySelectionBtn);
  InitCar* rig = Rig();
  // The first group with parts on this car.
  int group = 1;
  while (group <= 7 && rig->GetPartsCount(group) == 0) ++group;
  // The search ends at 8 when no group has parts, and stepping through an empty group would prove
  // nothing.
  ASSERT_LE(group, 7);
  // Groups count from 1 and categories from 0, so reaching group 3 takes two presses.
  for (int g = 1; g < group; ++g) Press(main->BodySelectionNextCategoryBtn);
  const int n = rig->GetPartsCount(group);
  Press(main->BodySelectionPreviousPartBtn);
  EXPECT_EQ(main->BodySelectionPartsIndex, 0) << "previous from 0 stays 0";
  // With three parts the presses give indexes 1, 2, 3 and fitted parts 1, 2, -1; one more press
  // returns both to 0.
  for (int i = 1; i <= n; ++i) {
    Press(main->BodySelectionNextPartBtn);
    EXPECT_EQ(main->BodySelectionPartsIndex, i);
    EXPECT_EQ(rig->GetPartsIndex(group), i < n ? i : -1) << "at the count no part of the group is fitted";
  }
  Press(main->BodySelectionNextPartBtn);
  EXPECT_EQ(main->BodySelectionPartsIndex, 0) << "next from the count gives 0";
  EXPECT_EQ(rig->GetPartsIndex(group), 0);
  // Moves the index to 1, so that the reset to 0 on reopening can be seen.
  Press(main->BodySelectionNextPartBtn);
  Press(main->BodySelectionBackBtn);
  EXPECT_TRUE(Shown(main->MainMenu));
  EXPECT_EQ(engine().prefs().GetInt("CarPartsType" + std::to_string(group) + "Car0", -1), rig->GetPartsIndex(group))
      << "Done keeps the part fitted";
  Press(main->BodySelectionBtn);
  EXPECT_EQ(main->BodySelectionPartsIndex, 0) << "opening resets the part and keeps the category";
  EXPECT_EQ(main->BodySelectionCategoryImgsIndex, group - 1);
}

TEST_F(ShowroomPaintTest, ACategoryWithoutPartsKeepsTheLastImageAndStepsNothing) {
  ASSERT_TRUE(EnterShowroom());
  InitCar* rig = Rig();
  // Empty one group of the car on display.
  rig->partsType2.clear();
  Press(main->BodySelectionBtn);
  ASSERT_EQ(main->BodySelectionCategoryImgsIndex, 0);
  Press(main->BodySelectionNextCategoryBtn);
  EXPECT_EQ(main->BodySelectionCategoryImgsIndex, 1);
  EXPECT_TRUE(main->BodySelectionCategoryImgs[0]->gameObject()->activeSelf()) << "the image stays as it was";
  EXPECT_FALSE(main->BodySelectionCategoryImgs[1]->gameObject()->activeSelf());
  // Drops the calls recorded so far, so the count below covers only the press on the part button.
  host().Clear();
  Press(main->BodySelectionNextPartBtn);
  EXPECT_EQ(main->BodySelectionPartsIndex, 0);
  EXPECT_EQ(Ads("101"), 0) << "no parts: no ad";
}

TEST_F(ShowroomPaintTest, ThePulseSliderSetsTheNeonAnimatorsSpeed) {
  ASSERT_TRUE(EnterShowroom());
  Press(main->PaintSelectionBtn);
  Animator* neon = Rig()->NeonAni.get();
  ASSERT_TRUE(neon);
  // 2.5 lies above 1, so a handler that limited the value like a colour channel would fail here.
  Slide(main->PaintSelectionNeonColorSliderP, 2.5f);
  EXPECT_EQ(neon->speed, 2.5f);
  EXPECT_TRUE(neon->IsInState("NeonPulse"));
}

}  // namespace
}  // namespace racer
