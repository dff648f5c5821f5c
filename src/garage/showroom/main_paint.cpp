// The showroom's paint selection (body, wheels and glass pages; neon and
// plate) and body selection (part categories and parts): every change goes
// straight onto the car on display.
#include <array>

#include "bridge/ad_show.h"
#include "engine/animation/animator.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/text/text_mesh.h"
#include "garage/car_store.h"
#include "garage/init_car.h"
#include "garage/showroom/main.h"
#include "garage/showroom/plate_text.h"
#include "progress/panel_calls.h"

namespace racer {

namespace {

void Click(Button* b, std::function<void()> action) {
  // Unset buttons are skipped. A set one is made visible, and its sound plays after the action has
  // run.
  if (!b) return;
  b->gameObject()->SetActive(true);
  b->onClick.AddListener([action = std::move(action)] {
    action();
    PlayButtonSound();
  });
}

void Slide(Slider* s, std::function<void(float)> action) {
  if (!s) return;
  // Sliders get no click sound here; the paint handlers call PaintSound themselves, since one drag
  // can report many values.
  s->gameObject()->SetActive(true);
  s->onValueChanged.AddListener(std::move(action));
}

void SetSlider(const Ref<Slider>& s, float v) {
  // Moving a slider from code runs its listener just as a drag does, so filling in the sliders
  // also writes to the car and may start the paint sound.
  if (Slider* slider = s.get()) slider->SetValue(v);
}

// Returns a reference so that the caller can assign through it. Any channel other than 0, 1 or 2
// means alpha, which the glass page uses as channel 3.
float& Channel(Color& c, int channel) { return channel == 0 ? c.r : channel == 1 ? c.g : channel == 2 ? c.b : c.a; }

}  // namespace

void Main::SetUpPaintAndBody() {
  // The page buttons form a chain: body leads to wheels (1), wheels to glass (2) or back to body
  // (0), and glass back to wheels. The comma operator makes the ad call first, then changes the
  // page.
  Click(PaintSelectionBodyNextBtn.get(), IfAlive(this, [](Main& m) { AdShow::AdLevelChoose(), m.OnPaintPage(1); }));
  Slider* body[3] = {PaintSelectionBodySliderR.get(), PaintSelectionBodySliderG.get(),
                     PaintSelectionBodySliderB.get()};
  // `ch` is captured by value, so each slider keeps its own channel number after the loop variable
  // is gone.
  for (int ch = 0; ch < 3; ++ch) Slide(body[ch], IfAlive(this, [ch](Main& m, float v) { m.OnBody(ch, v); }));
  Slide(PaintSelectionBodySliderMetall.get(), IfAlive(this, &Main::OnMetallic));
  Slide(PaintSelectionBodySliderGloss.get(), IfAlive(this, &Main::OnGloss));
  Click(PaintSelectionWheelsNexBtn.get(), IfAlive(this, [](Main& m) { AdShow::AdLevelChoose(), m.OnPaintPage(2); }));
  Click(PaintSelectionWheelsPreviousBtn.get(), IfAlive(this, [](Main& m) { AdShow::AdLevelChoose(), m.OnPaintPage(0); }));
  Slider* wheels[3] = {PaintSelectionWheelsSliderR.get(), PaintSelectionWheelsSliderG.get(),
                       PaintSelectionWheelsSliderB.get()};
  for (int ch = 0; ch < 3; ++ch) Slide(wheels[ch], IfAlive(this, [ch](Main& m, float v) { m.OnWheels(ch, v); }));
  Click(PaintSelectionGlassPreviousBtn.get(), IfAlive(this, [](Main& m) { AdShow::AdLevelChoose(), m.OnPaintPage(1); }));
  Slider* glass[4] = {PaintSelectionGlassSliderR.get(), PaintSelectionGlassSliderG.get(),
                      PaintSelectionGlassSliderB.get(), PaintSelectionGlassSliderA.get()};
  // Glass has a fourth slider, for alpha; the other colours offer only red, green and blue.
  for (int ch = 0; ch < 4; ++ch) Slide(glass[ch], IfAlive(this, [ch](Main& m, float v) { m.OnGlass(ch, v); }));
  if (InputField* plate = PaintSelectionLicensePlateInput.get()) {
    plate->gameObject()->SetActive(true);
    // The plate holds a handful of characters; the input stops there too.
    plate->characterLimit = static_cast<int>(kPlateMaxChars);
    plate->onValueChanged.AddListener(IfAlive(this, &Main::OnPlate));
  }
  Slider* neon[3] = {PaintSelectionNeonColorSliderR.get(), PaintSelectionNeonColorSliderG.get(),
                     PaintSelectionNeonColorSliderB.get()};
  for (int ch = 0; ch < 3; ++ch) Slide(neon[ch], IfAlive(this, [ch](Main& m, float v) { m.OnNeon(ch, v); }));
  Slide(PaintSelectionNeonColorSliderP.get(), IfAlive(this, &Main::OnNeonPulse));
  Click(PaintSelectionBackBtn.get(), IfAlive(this, &Main::OnPaintBack));
  Click(BodySelectionNextCategoryBtn.get(), IfAlive(this, &Main::OnNextCategory));
  Click(BodySelectionPreviousCategoryBtn.get(), IfAlive(this, &Main::OnPreviousCategory));
  Click(BodySelectionNextPartBtn.get(), IfAlive(this, &Main::OnNextPart));
  Click(BodySelectionPreviousPartBtn.get(), IfAlive(this, &Main::OnPreviousPart));
  Click(BodySelectionBackBtn.get(), IfAlive(this, &Main::OnBodyBack));
}

// ---- paint selection ---------------------------------------------------------------

void Main::OnPaintSelection() {
  AdShow::AdCom();
  SetShown(MainMenu.get(), false);
  SetShown(PaintSelection.get(), true);
  // The screen opens on the body page even when no car is on display; in that case the sliders
  // simply keep their positions.
  OnPaintPage(0);
  InitCar* rig = DisplayedCar();
  if (!rig) return;
  // The colour fields are loaded from the car before any slider moves. A missing material leaves
  // its field at the previous value.
  if (rig->BodyMaterial) BodyColor = rig->BodyMaterial->color();
  if (rig->WheelsMaterial) WheelsColor = rig->WheelsMaterial->color();
  if (rig->GlassMaterial) GlassColor = rig->GlassMaterial->color();
  if (rig->NeonMaterial) {
    NeonColor = rig->NeonMaterial->color();
    NeonColor.a = 1;
  }
  // Copies first: each slider's handler reads the colour fields back.
  const Color body = BodyColor, wheels = WheelsColor, glassC = GlassColor, neon = NeonColor;
  // Each call below repaints the car with the whole colour field. For a car at (0.8, 0.2, 0.1),
  // setting red to 0.8 runs OnBody, which writes (0.8, 0.2, 0.1) again because green and blue are
  // already loaded. With stale fields, the first slider would mix the old green and blue into the
  // paint.
  SetSlider(PaintSelectionBodySliderR, body.r);
  SetSlider(PaintSelectionBodySliderG, body.g);
  SetSlider(PaintSelectionBodySliderB, body.b);
  BodyGlossColorVal = rig->BodyGlossColorVal;
  BodyGlossReflection = rig->BodyGlossReflection;
  // Local copies again, because OnMetallic and OnGloss overwrite both the fields and the rig's
  // values while the sliders are being set.
  const float metallic = BodyGlossColorVal, gloss = BodyGlossReflection;
  SetSlider(PaintSelectionBodySliderMetall, metallic);
  SetSlider(PaintSelectionBodySliderGloss, gloss);
  SetSlider(PaintSelectionWheelsSliderR, wheels.r);
  SetSlider(PaintSelectionWheelsSliderG, wheels.g);
  SetSlider(PaintSelectionWheelsSliderB, wheels.b);
  SetSlider(PaintSelectionGlassSliderR, glassC.r);
  SetSlider(PaintSelectionGlassSliderG, glassC.g);
  SetSlider(PaintSelectionGlassSliderB, glassC.b);
  SetSlider(PaintSelectionGlassSliderA, glassC.a);
  SetSlider(PaintSelectionNeonColorSliderR, neon.r);
  SetSlider(PaintSelectionNeonColorSliderG, neon.g);
  SetSlider(PaintSelectionNeonColorSliderB, neon.b);
  if (rig->plateText && PaintSelectionLicensePlateInput)
    PaintSelectionLicensePlateInput->SetText(rig->plateText->text);
}

void Main::OnPaintPage(int page) {
  // Exactly one page is on for 0, 1 or 2; any other number would hide all three.
  SetShown(PaintSelectionBodyNode.get(), page == 0);
  SetShown(PaintSelectionWheelsNode.get(), page == 1);
  SetShown(PaintSelectionGlassNode.get(), page == 2);
}

void Main::PaintSound(bool restart) {
  if (!PaintSelection) return;
  auto* sound = PaintSelection->GetComponent<AudioSource>();
  if (!sound) return;
  // A restart plays the sound from its beginning. Without it, the sound starts only when silent,
  // so the stream of calls from a drag does not chop it up.
  if (restart) {
    sound->Stop();
    sound->Play();
  } else if (!sound->isPlaying()) {
    sound->Play();
  }
}

// One slider of a paint page: the channel into the page's colour, the colour
// onto the car's material.
void Main::PaintChannel(MaterialPtr InitCar::*material, Color& colour, int channel, float v, bool restartSound) {
  InitCar* rig = DisplayedCar();
  // The member pointer chooses which of the rig's materials to paint, letting body, wheels, glass
  // and neon share this code. The check comes before the write, so a slider moved without a car or
  // material leaves the page's colour unchanged.
  if (!rig || !(rig->*material)) return;
  Channel(colour, channel) = v;
  (rig->*material)->SetColor(colour);
  PaintSound(restartSound);
}

// Red starts the paint sound afresh; the other channels let it run on.
void Main::OnBody(int channel, float v) { PaintChannel(&InitCar::BodyMaterial, BodyColor, channel, v, channel == 0); }

void Main::OnMetallic(float v) {
  InitCar* rig = DisplayedCar();
  if (!rig) return;
  // The value is kept on the rig as well as on the page, because StorePaint reads it from the rig.
  rig->BodyGlossColorVal = BodyGlossColorVal = v;
  // One slider value fills all three channels, giving a grey reflection: 0.5 becomes (0.5, 0.5,
  // 0.5, 1).
  if (rig->BodyMaterial) rig->BodyMaterial->SetColor("_ReflectionColor", Color(v, v, v, 1));
  PaintSound(false);
}

void Main::OnGloss(float v) {
  InitCar* rig = DisplayedCar();
  if (!rig) return;
  // Stored on the rig even if it has no body material, so the value is still there for StorePaint.
  rig->BodyGlossReflection = BodyGlossReflection = v;
  if (rig->BodyMaterial) rig->BodyMaterial->SetFloat("_ReflectionStrength", v);
  PaintSound(false);
}

void Main::OnWheels(int channel, float v) { PaintChannel(&InitCar::WheelsMaterial, WheelsColor, channel, v, false); }

void Main::OnGlass(int channel, float v) { PaintChannel(&InitCar::GlassMaterial, GlassColor, channel, v, false); }

void Main::OnPlate(const std::string& t) {
  InitCar* rig = DisplayedCar();
  if (!rig || !rig->plateText) return;
  bool changed = false;
  // `changed` reports that the typed text was altered. The result goes to the car's plate only;
  // the input field is not rewritten, so this handler does not trigger itself.
  std::string shown = PlateInputText(t, &changed);
  if (changed) Log::Info("车牌只显示字母、数字和汉字：" + shown);
  rig->plateText->text = shown;
}

void Main::OnNeon(int channel, float v) {
  NeonColor.a = 1;  // the underglow is always opaque
  PaintChannel(&InitCar::NeonMaterial, NeonColor, channel, v, false);
}

void Main::OnNeonPulse(float v) {
  InitCar* rig = DisplayedCar();
  if (!rig || !rig->NeonAni) return;
  Animator* a = rig->NeonAni.get();
  // The slider sets the animator's playback speed, so a larger value makes the neon animation run
  // faster.
  a->speed = v;
  // Playing the first clip by name needs a controller with at least one clip, since front() on an
  // empty list is undefined. The speed is set either way.
  if (a->runtimeAnimatorController && !a->runtimeAnimatorController->animationClips.empty())
    a->Play(a->runtimeAnimatorController->animationClips.front()->name);
}

void Main::StorePaint() {
  // This save runs even when no rig is on display; the colour keys below are then left as they
  // were.
  ConfigManager::SaveConfig(CarIndex, Cars);
  InitCar* rig = DisplayedCar();
  if (!rig) return;
  Prefs& p = Engine::Get().prefs();
  // The twelve colour keys hold the player's paint, as the garage's save
  // writes it: what the showroom shows is what the next scene shows.
  const Color white = Color::White();
  // A car without one of these materials stores white for it, so all twelve keys are written on
  // each save.
  const Color body = rig->BodyMaterial ? rig->BodyMaterial->color() : white;
  const Color wheels = rig->WheelsMaterial ? rig->WheelsMaterial->color() : white;
  const Color glass = rig->GlassMaterial ? rig->GlassMaterial->color() : white;
  // The order must match CarKeys::kColour, since values and keys are paired by index: 0 to 2 body
  // colour, 3 metallic, 4 gloss, 5 to 7 wheels, 8 to 11 glass with alpha last. Moving one entry
  // would store it under another's key.
  const float values[12] = {body.r,   body.g,   body.b,   rig->BodyGlossColorVal, rig->BodyGlossReflection,
                            wheels.r, wheels.g, wheels.b, glass.r,  glass.g,  glass.b, glass.a};
  for (int i = 0; i < 12; ++i) p.SetFloat(CarKeys::kColour[i], values[i]);
  p.Save();
}

void Main::OnPaintBack() {
  // StorePaint has already called SaveConfig, so BackToMenu is told not to save a second time.
  StorePaint();
  BackToMenu(PaintSelection.get(), false);
}

// ---- body selection -----------------------------------------------------------------

void Main::ShowCategoryImage() {
  int count = 0;
  for (const Ref<Image>& img : BodySelectionCategoryImgs) {
    if (!img) continue;
    img->gameObject()->SetActive(count == BodySelectionCategoryImgsIndex);
    ++count;
  }
}

void Main::OnBodySelection() {
  AdShow::AdCom();
  SetShown(MainMenu.get(), false);
  SetShown(BodySelection.get(), true);
  if (BodySelectionCategoryImgs.empty()) return;
  const int n = static_cast<int>(BodySelectionCategoryImgs.size());
  // The category from the last visit is kept if it is still valid, but the part position starts
  // again at 0. The car itself does not change until a part button is pressed.
  if (BodySelectionCategoryImgsIndex < 0 || BodySelectionCategoryImgsIndex >= n) BodySelectionCategoryImgsIndex = 0;
  BodySelectionPartsIndex = 0;
  ShowCategoryImage();
}

void Main::OnNextCategory() {
  if (BodySelectionCategoryImgs.empty()) return;
  AdShow::AdCom();
  const int n = static_cast<int>(BodySelectionCategoryImgs.size());
  // Wraps after the last category: with 6 images, 5 becomes 0. The part position is reset because
  // it belongs to the category just left.
  if (++BodySelectionCategoryImgsIndex >= n) BodySelectionCategoryImgsIndex = 0;
  BodySelectionPartsIndex = 0;
  // The rig numbers its part groups from 1 while images count from 0, so image 0 asks for group 1.
  if (InitCar* rig = DisplayedCar(); rig && rig->GetPartsCount(BodySelectionCategoryImgsIndex + 1) > 0)
    ShowCategoryImage();
}

void Main::OnPreviousCategory() {
  if (BodySelectionCategoryImgs.empty()) return;
  // Going back stops at the first category instead of wrapping to the last.
  if (--BodySelectionCategoryImgsIndex < 0) BodySelectionCategoryImgsIndex = 0;
  BodySelectionPartsIndex = 0;
  if (InitCar* rig = DisplayedCar(); rig && rig->GetPartsCount(BodySelectionCategoryImgsIndex + 1) > 0)
    ShowCategoryImage();
}

void Main::OnNextPart() {
  InitCar* rig = DisplayedCar();
  if (!rig) return;
  const int group = BodySelectionCategoryImgsIndex + 1;
  const int n = rig->GetPartsCount(group);
  // For a group without parts the position stays put and no ad is requested, but ShowParts is
  // still called with it.
  if (n > 0) {
    AdShow::AdCom();
    BodySelectionPartsIndex = BodySelectionPartsIndex >= n || BodySelectionPartsIndex < 0 ? 0 : BodySelectionPartsIndex + 1;
  }
  rig->ShowParts(group, BodySelectionPartsIndex);
}

void Main::OnPreviousPart() {
  InitCar* rig = DisplayedCar();
  if (!rig) return;
  const int group = BodySelectionCategoryImgsIndex + 1;
  const int n = rig->GetPartsCount(group);
  if (n > 0) {
    AdShow::AdCom();
    // Steps down and rests at the bottom: 2 becomes 1, and 0 stays 0.
    BodySelectionPartsIndex = BodySelectionPartsIndex > n || BodySelectionPartsIndex < 1 ? 0 : BodySelectionPartsIndex - 1;
  }
  rig->ShowParts(group, BodySelectionPartsIndex);
}

// Unlike leaving the paint screen, this saves through SaveConfig alone and does not rewrite the
// colour keys.
void Main::OnBodyBack() { BackToMenu(BodySelection.get(), true); }

}  // namespace racer
