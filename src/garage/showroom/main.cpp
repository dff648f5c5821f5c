/*
 * Runs the showroom's menu flow: it wires the buttons to handlers, and each handler swaps screens,
 * moves the selection or stores a setting. Awake does the wiring and hides the cars and screens
 * before Start reads the configuration and hands the camera to its orbit script. CarIndex is the
 * state the car, door, paint and body screens share, and DisplayedCar turns it into a rig or null.
 * The drive screen keeps no index: whichever spawn object is active is the selection. Quality and
 * spawn choices go to the preference store, while car data goes through ConfigManager.
 */
#include "garage/showroom/main.h"

#include <algorithm>

#include "bridge/ad_show.h"
#include "bridge/client_ide.h"
#include "bridge/current_language.h"
#include "engine/animation/animator.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/render.h"
#include "garage/init_car.h"
#include "garage/showroom/camera_rotate.h"
#include "garage/showroom/quality.h"
#include "progress/panel_calls.h"
#include "shell/button_click.h"

namespace racer {

// The macro turns the member's own name into the registered field name, so renaming a member in
// the header also renames the field that scene data must use.
#define MAIN_FIELD(f) c.Field(#f, &Main::f)
RACER_REGISTER(
    Main, MAIN_FIELD(cfgInfo); MAIN_FIELD(HideNodes); MAIN_FIELD(ShowNodes); MAIN_FIELD(CarIndex); MAIN_FIELD(Cars);
    MAIN_FIELD(loadingTick); MAIN_FIELD(loadingLastTick); MAIN_FIELD(playBtn); MAIN_FIELD(MainMenu);
    MAIN_FIELD(CarSelection); MAIN_FIELD(PaintSelection); MAIN_FIELD(BodySelection); MAIN_FIELD(CarSelectionBtn);
    MAIN_FIELD(PaintSelectionBtn); MAIN_FIELD(BodySelectionBtn); MAIN_FIELD(HandSelectionBtn); MAIN_FIELD(OptionsBtn);
    MAIN_FIELD(DriveBtn); MAIN_FIELD(OptionsPanel); MAIN_FIELD(OptionsPanelUltraLowBtn); MAIN_FIELD(OptionsPanelLowBtn);
    MAIN_FIELD(OptionsPanelMedBtn); MAIN_FIELD(OptionsPanelHighBtn); MAIN_FIELD(OptionsPanelCloseBtn);
    MAIN_FIELD(CarSelectionBackBtn); MAIN_FIELD(CarSelectionSelectBtn); MAIN_FIELD(CarSelectionNextBtn);
    MAIN_FIELD(CarSelectionPreviousBtn); MAIN_FIELD(CarListSelectionBtn); MAIN_FIELD(CarListContent);
    MAIN_FIELD(CarListCloseBtn); MAIN_FIELD(DriveSelection); MAIN_FIELD(DriveSelectionNextBtn);
    MAIN_FIELD(DriveSelectionPreviousBtn); MAIN_FIELD(DriveSelectionBackBtn); MAIN_FIELD(DriveSelectionGoBtn);
    MAIN_FIELD(DriveSelectionSpawnName); MAIN_FIELD(DriveSelectionSpawns); MAIN_FIELD(isRestCarConfig);
    MAIN_FIELD(BodyColor); MAIN_FIELD(BodyGlossColorVal); MAIN_FIELD(BodyGlossReflection);
    MAIN_FIELD(PaintSelectionBodyNode); MAIN_FIELD(PaintSelectionBodyNextBtn); MAIN_FIELD(PaintSelectionBodySliderR);
    MAIN_FIELD(PaintSelectionBodySliderG); MAIN_FIELD(PaintSelectionBodySliderB);
    MAIN_FIELD(PaintSelectionBodySliderMetall); MAIN_FIELD(PaintSelectionBodySliderGloss); MAIN_FIELD(WheelsColor);
    MAIN_FIELD(PaintSelectionWheelsNode); MAIN_FIELD(PaintSelectionWheelsNexBtn);
    MAIN_FIELD(PaintSelectionWheelsPreviousBtn); MAIN_FIELD(PaintSelectionWheelsSliderR);
    MAIN_FIELD(PaintSelectionWheelsSliderG); MAIN_FIELD(PaintSelectionWheelsSliderB); MAIN_FIELD(GlassColor);
    MAIN_FIELD(PaintSelectionGlassNode); MAIN_FIELD(PaintSelectionGlassPreviousBtn);
    MAIN_FIELD(PaintSelectionGlassSliderR); MAIN_FIELD(PaintSelectionGlassSliderG);
    MAIN_FIELD(PaintSelectionGlassSliderB); MAIN_FIELD(PaintSelectionGlassSliderA);
    MAIN_FIELD(PaintSelectionLicensePlateInput); MAIN_FIELD(NeonColor); MAIN_FIELD(PaintSelectionNeonColorSliderR);
    MAIN_FIELD(PaintSelectionNeonColorSliderG); MAIN_FIELD(PaintSelectionNeonColorSliderB);
    MAIN_FIELD(PaintSelectionNeonColorSliderP); MAIN_FIELD(PaintSelectionBackBtn);
    MAIN_FIELD(BodySelectionCategoryImgsIndex); MAIN_FIELD(BodySelectionPartsIndex);
    MAIN_FIELD(BodySelectionCategoryImgs); MAIN_FIELD(BodySelectionNextCategoryBtn);
    MAIN_FIELD(BodySelectionPreviousCategoryBtn); MAIN_FIELD(BodySelectionNextPartBtn);
    MAIN_FIELD(BodySelectionPreviousPartBtn); MAIN_FIELD(BodySelectionSelectBtn); MAIN_FIELD(BodySelectionInstallBtn);
    MAIN_FIELD(BodySelectionBackBtn); c.Message("moreGame", &Main::moreGame); c.Message("YSZC", &Main::YSZC);
    c.Message("Quit", &Main::Quit); c.Message("logout", &Main::logout))
#undef MAIN_FIELD

namespace {

// An alias of the shared constant, so this controller reads and writes the quality level under the
// same key as other users of kQualityLevelKey.
constexpr const char* kQualityKey = kQualityLevelKey;
constexpr const char* kSpawnKey = "appsetting_Spawn";

Prefs& Store() { return Engine::Get().prefs(); }

// A button that is set: shown, and clicking it runs `action` and the click.
void Wire(Button* b, std::function<void()> action, bool activate = true) {
  // An unset button is skipped, so callers can pass scene references without checking them. Each
  // call adds a listener, so wiring the same button twice would run its action twice per click.
  if (!b) return;
  // With `activate` false the button keeps whatever visibility the scene gave it.
  if (activate) b->gameObject()->SetActive(true);
  b->onClick.AddListener([action = std::move(action)] {
    action();
    PlayButtonSound();
  });
}

void SetInteractable(Button* b, bool on) {
  if (b) b->interactable = on;
}

// "open" markers shown, "close" markers hidden, other names looked into.
void ResetMarkers(Transform* t) {
  // Walks the tree depth first. The search stops at a node named "open" or "close", so whatever
  // hangs below such a marker keeps its own active flag.
  for (Transform* child : t->children()) {
    std::string n = child->gameObject()->name;
    // Names are compared in lower case, so "Open" and "OPEN" count too. The parameter is an
    // unsigned char because tolower is undefined for negative char values.
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char ch) { return std::tolower(ch); });
    if (n == "open")
      child->gameObject()->SetActive(true);
    else if (n == "close")
      child->gameObject()->SetActive(false);
    else
      ResetMarkers(child);
  }
}

// Every occurrence of `ch` in `n` with the 0x20 bit of its code set (lower)
// or cleared (upper).
std::string WithCase(const std::string& n, char ch, bool lower) {
  // Works on a copy, and replaces every match rather than just the first or last letter: for
  // "doord" and 'd', upper gives "DoorD".
  std::string out = n;
  char to = lower ? static_cast<char>(ch | 0x20) : static_cast<char>(ch & ~0x20);
  for (char& c : out)
    if (c == ch) c = to;
  return out;
}

// The names a door's open state may have, in the order they are tried.
std::vector<std::string> OpenStateNames(const std::string& n) {
  // For a door named "DoorL" the list begins "DoorL_open", "DoorL_Open", then varies the last
  // letter ("Doorl_Open", "DoorL_Open" and the same with "_open"), then the first ("doorL_Open"
  // and so on). That makes ten names, some of them repeated, which costs only an extra comparison.
  std::vector<std::string> names{n + "_open", n + "_Open"};
  // back() and front() are undefined on an empty string, so an unnamed object gets just the two
  // bare suffixes.
  if (n.empty()) return names;
  for (char ch : {n.back(), n.front()}) {
    names.push_back(WithCase(n, ch, true) + "_Open");
    names.push_back(WithCase(n, ch, false) + "_Open");
    names.push_back(WithCase(n, ch, true) + "_open");
    names.push_back(WithCase(n, ch, false) + "_open");
  }
  return names;
}

// Back to the first frame of the door's open animation, then still.
void CloseDoor(Animator& a) {
  const std::vector<std::string> names = OpenStateNames(a.gameObject()->name);
  // The next state is checked as well as the current one, because a door caught in a transition
  // may have its open state only as the target.
  for (const AnimatorStateInfo& info : {a.GetCurrentAnimatorStateInfo(0), a.GetNextAnimatorStateInfo(0)}) {
    for (const std::string& n : names)
      if (info.IsName(n)) {
        // Order matters: Play rewinds the state to time 0, Update(0) applies that pose without
        // advancing time, and only then is the animator disabled. Disabled earlier, the door would
        // stay at the angle it had reached.
        a.Play(n, 0, 0);
        a.Update(0);
        a.SetEnabled(false);
        return;
      }
  }
  // No open state was recognised, so the door is frozen in its present pose.
  a.SetEnabled(false);
}

}  // namespace

const char* SpawnPlaceName(int position, bool chinese) {
  // Positions outside 0 to 2 give null, which ShowOnlySpawn takes as a sign to leave the label's
  // text alone.
  switch (position) {
    case 0: return chinese ? "庄园" : "manor";
    case 1: return chinese ? "加油站" : "gas station";
    case 2: return chinese ? "别墅" : "villa";
    default: return nullptr;
  }
}

int Main::QualityOf(int button) {
  // Four buttons are spread over a wider scale of levels: button 2 stores 3 and button 3 stores 5.
  // An index outside 0 to 3 falls back to 3, the same default Awake uses when nothing is stored.
  static constexpr int kLevels[4] = {0, 1, 3, 5};
  return button >= 0 && button < 4 ? kLevels[button] : 3;
}

// ---- creation and start -----------------------------------------------------------

void Main::Awake() {
  Engine& engine = gameObject()->engine();
  engine.time().timeScale = 1;
  // Later steps win over earlier ones. An object in both lists ends up shown, and a car or screen
  // listed in ShowNodes is still hidden by the loops that follow.
  for (const Ref<GameObject>& g : HideNodes) SetShown(g.get(), false);
  for (const Ref<GameObject>& g : ShowNodes) SetShown(g.get(), true);
  for (const Ref<GameObject>& car : Cars) SetShown(car.get(), false);
  for (GameObject* screen : {MainMenu.get(), CarSelection.get(), PaintSelection.get(), BodySelection.get()})
    SetShown(screen, false);

  Wire(CarSelectionBtn.get(), IfAlive(this, &Main::OnCarSelection));
  Wire(CarListSelectionBtn.get(), IfAlive(this, [](Main& m) { m.OnCarList(true); }));
  Wire(PaintSelectionBtn.get(), IfAlive(this, &Main::OnPaintSelection));
  Wire(BodySelectionBtn.get(), IfAlive(this, &Main::OnBodySelection));
  Wire(HandSelectionBtn.get(), IfAlive(this, &Main::OnDoorToggle));

  // On a first run the default 3 is applied and then written back, so from here on the key holds
  // the level in use.
  int level = Store().GetInt(kQualityKey, 3);
  ApplyQualityLevel(level);
  Store().SetInt(kQualityKey, level);

  if (OptionsBtn) {
    Wire(OptionsBtn.get(), IfAlive(this, &Main::OnOptions));
    Button* quality[4] = {OptionsPanelUltraLowBtn.get(), OptionsPanelLowBtn.get(), OptionsPanelMedBtn.get(),
                          OptionsPanelHighBtn.get()};
    // Each listener captures its own `i` and button by value. The button travels along so that
    // OnQuality can tell which one to grey out.
    for (int i = 0; i < 4; ++i)
      Wire(quality[i], IfAlive(this, [i, b = Ref<Button>(quality[i])](Main& m) { m.OnQuality(QualityOf(i), b.get()); }));
    Wire(OptionsPanelCloseBtn.get(), IfAlive(this, &Main::OnOptionsClose));
  }

  if (DriveBtn) {
    ClientIdeSystem::Control(ClientIde::Native, "101", true);
    Wire(DriveBtn.get(), IfAlive(this, &Main::OnDrive));
    // Next, previous and go need at least one spawn place to act on, so they are wired only then.
    // Back is wired regardless, so the panel can be left.
    if (!DriveSelectionSpawns.empty()) {
      Wire(DriveSelectionNextBtn.get(), IfAlive(this, &Main::OnDriveNext), false);
      Wire(DriveSelectionPreviousBtn.get(), IfAlive(this, &Main::OnDrivePrevious), false);
      Wire(DriveSelectionGoBtn.get(), IfAlive(this, &Main::OnDriveGo), false);
    }
    Wire(DriveSelectionBackBtn.get(), IfAlive(this, &Main::OnDriveBack), false);
  }

  Wire(CarSelectionBackBtn.get(), IfAlive(this, &Main::OnCarSelectionBack));
  Wire(CarSelectionNextBtn.get(), IfAlive(this, &Main::OnNextCar));
  Wire(CarSelectionPreviousBtn.get(), IfAlive(this, &Main::OnPreviousCar));

  if (CarListContent) {
    Wire(CarListCloseBtn.get(), IfAlive(this, [](Main& m) { m.OnCarList(false); }), false);
    Transform* content = CarListContent->transform();
    // Entries are found by name, not by sibling order: i = 0 looks for "Car1" and picks Cars[0], i
    // = 4 looks for "Car5" and picks Cars[4]. The child count is only the upper bound, and a
    // missing number is skipped.
    for (int i = 0; i < content->childCount(); ++i) {
      Transform* entry = content->Find("Car" + std::to_string(i + 1));
      if (!entry) continue;
      // An entry that already carries a ButtonClick reuses it; otherwise one is added here. The
      // listener plays the click sound itself because this path does not go through Wire.
      auto* click = entry->gameObject()->GetComponent<ButtonClick>();
      if (!click) click = entry->gameObject()->AddComponent<ButtonClick>();
      click->AddClickListener(i, IfAlive(this, [](Main& m, int index) {
        m.OnCarListPick(index);
        PlayButtonSound();
      }));
    }
  }

  SetUpPaintAndBody();
}

void Main::Start() {
  // -1 names no car, and DisplayedCar answers null for it, so the paint and body handlers have
  // nothing to act on while it holds.
  CarIndex = -1;
  ConfigManager::ReadConfig(CarIndex, Cars);
  if (Camera* cam = Camera::main()) {
    // The camera's animator goes off before the orbit script goes on, so that the two do not both
    // drive the camera's transform.
    if (auto* a = cam->gameObject()->GetComponent<Animator>()) a->SetEnabled(false);
    if (auto* orbit = cam->gameObject()->GetComponent<CameraRotate>()) orbit->SetEnabled(true);
  }
}

void Main::moreGame() { AdShow::AdMore(); }
void Main::YSZC() { AdShow::AdYscl(); }
void Main::Quit() { AdShow::AdQuit(); }
void Main::logout() { AdShow::AdLogout(); }

// ---- car selection ------------------------------------------------------------------

InitCar* Main::DisplayedCar() const {
  // This check guards the subscript below. The paint and body handlers rely on the null answer
  // instead of testing CarIndex themselves.
  if (Cars.empty() || CarIndex < 0 || CarIndex >= static_cast<int32_t>(Cars.size())) return nullptr;
  GameObject* car = Cars[CarIndex].get();
  return car ? ConfigManager::RigOf(car) : nullptr;
}

GameObject* Main::CarListWindow() const {
  if (!CarListContent) return nullptr;
  Transform* t = CarListContent->transform();
  // The loop also ends if the hierarchy is shallower than three levels, in which case the result
  // is null.
  for (int up = 0; up < 3 && t; ++up) t = t->parent();
  return t ? t->gameObject() : nullptr;
}

void Main::ShowOnlyCar() {
  int count = 0;
  for (const Ref<GameObject>& car : Cars) {
    if (!car) continue;
    car->SetActive(count == CarIndex);
    ++count;
  }
}

void Main::OnCarSelection() {
  AdShow::AdCom();
  SetShown(MainMenu.get(), false);
  SetShown(CarSelection.get(), true);
  // The list starts closed, so the screen opens on the next and previous buttons even if the list
  // was open on the last visit.
  SetShown(CarListWindow(), false);
  ConfigManager::ReadConfig(CarIndex, Cars);
}

void Main::OnCarList(bool shown) { SetShown(CarListWindow(), shown); }

void Main::OnCarListPick(int i) {
  // The window closes on any pick. An index without a car returns before CarIndex is touched, so
  // the current car stays on display.
  SetShown(CarListWindow(), false);
  if (i < 0 || i >= static_cast<int>(Cars.size()) || !Cars[i]) return;
  CarIndex = i;
  ConfigManager::ReadConfig(CarIndex, Cars);
  ShowOnlyCar();
}

void Main::OnNextCar() {
  if (Cars.empty()) return;
  AdShow::AdLevelChoose();
  // Steps forward and wraps: with 5 cars, 3 becomes 4 and 4 becomes 0. CarIndex must be updated
  // first, because both ReadConfig and ShowOnlyCar work from it.
  CarIndex = CarIndex + 1 >= static_cast<int32_t>(Cars.size()) ? 0 : CarIndex + 1;
  ConfigManager::ReadConfig(CarIndex, Cars);
  ShowOnlyCar();
}

void Main::OnPreviousCar() {
  if (Cars.empty()) return;
  AdShow::AdLevelChoose();
  // The mirror of OnNextCar: with 5 cars, 4 becomes 3 and 0 becomes 4. A CarIndex of -1 also lands
  // on the last car.
  CarIndex = CarIndex - 1 < 0 ? static_cast<int32_t>(Cars.size()) - 1 : CarIndex - 1;
  ConfigManager::ReadConfig(CarIndex, Cars);
  ShowOnlyCar();
}

void Main::BackToMenu(GameObject* screen, bool save) {
  // `save` is false when the caller has already saved, as OnPaintBack does through StorePaint.
  if (save) ConfigManager::SaveConfig(CarIndex, Cars);
  SetShown(screen, false);
  if (MainMenu) {
    MainMenu->SetActive(true);
    AdShow::AdHome();
  }
}

void Main::OnCarSelectionBack() { BackToMenu(CarSelection.get(), true); }

// ---- doors ----------------------------------------------------------------------------

void Main::OnDoorToggle() {
  AdShow::AdCom();
  if (Cars.empty()) return;
  const int32_t count = static_cast<int32_t>(Cars.size());
  // Brings CarIndex into range and keeps the result: with 4 cars, -1 becomes 3, while 4 or more
  // becomes 0.
  if (CarIndex < 0) CarIndex = count - 1;
  if (CarIndex >= count) CarIndex = 0;
  GameObject* car = Cars[CarIndex].get();
  if (!car) return;
  InitCar* rig = ConfigManager::RigOf(car);
  // The parts below are looked up under the rig when the car has one, otherwise under the car
  // object itself.
  Transform* model = rig ? rig->transform() : car->transform();

  Image* image = nullptr;
  if (HandSelectionBtn)
    if (Transform* t = HandSelectionBtn->transform()->Find("Image")) image = t->gameObject()->GetComponent<Image>();
  // The button image's colour is the door mode's only memory: opaque red means on. The exact
  // comparison works because this method writes the very same constant. Without an image the mode
  // reads as off, so each press opens the doors.
  const bool wasOn = image && image->color == Color(1, 0, 0, 1);

  Transform* markers = model->Find("CanvasOPENClose");
  // A car without markers leaves before the image changes colour, so the door mode stays as it
  // was.
  if (!markers) return;
  markers->gameObject()->SetActive(!wasOn);
  ResetMarkers(markers);
  if (image) image->color = wasOn ? Color::White() : Color(1, 0, 0, 1);
  Transform* doors = model->Find("TUNING/Otvaranie");
  // By now the markers and the button have already switched; a model without this node simply has
  // no doors to move.
  if (!doors) return;
  for (Transform* door : doors->children()) {
    auto* a = door->gameObject()->GetComponent<Animator>();
    if (!a) continue;
    // Door mode on swings the doors open (their animators start on their
    // open state); off closes them.
    if (wasOn)
      CloseDoor(*a);
    else
      a->SetEnabled(true);
  }
}

// ---- options --------------------------------------------------------------------------

void Main::OnOptions() {
  AdShow::AdCom();
  if (!OptionsPanel) return;
  OptionsPanel->SetActive(true);
  int level = Store().GetInt(kQualityKey, 3);
  Button* quality[4] = {OptionsPanelUltraLowBtn.get(), OptionsPanelLowBtn.get(), OptionsPanelMedBtn.get(),
                        OptionsPanelHighBtn.get()};
  // All four are made clickable first, so that the button greyed out on an earlier visit does not
  // stay that way; then the one for the current level is disabled.
  for (Button* b : quality) SetInteractable(b, true);
  // A stored value out of range is pulled back before it is mapped: 9 becomes 5 and selects the
  // last button, -1 becomes the default 3 and selects the third.
  if (level > 5) level = 5;
  if (level < 0) level = 3;
  const int chosen = level <= 1 ? 0 : level == 2 ? 1 : level == 3 ? 2 : 3;
  SetInteractable(quality[chosen], false);
}

void Main::OnQuality(int level, Button* pressed) {
  // The level takes effect and is stored at once, so closing the panel has nothing left to confirm
  // or undo.
  ApplyQualityLevel(level);
  Store().SetInt(kQualityKey, level);
  for (Button* b : {OptionsPanelUltraLowBtn.get(), OptionsPanelLowBtn.get(), OptionsPanelMedBtn.get(),
                    OptionsPanelHighBtn.get()})
    SetInteractable(b, b != pressed);
}

void Main::OnOptionsClose() { SetShown(OptionsPanel.get(), false); }

// ---- drive selection ------------------------------------------------------------------

void Main::ShowOnlySpawn(int position) {
  // Sets every spawn object, which is how the selection is recorded for the next, previous and go
  // handlers. A position beyond the list, such as a stored 5 with 3 places, leaves none active.
  for (size_t i = 0; i < DriveSelectionSpawns.size(); ++i)
    SetShown(DriveSelectionSpawns[i].get(), static_cast<int>(i) == position);
  if (const char* name = SpawnPlaceName(position, g_currentLanguage == Language::Chinese))
    if (DriveSelectionSpawnName) DriveSelectionSpawnName->text = name;
}

void Main::OnDrive() {
  // Returns before the menu is hidden, so the player is not left without a screen when there is
  // nothing to choose from.
  if (!DriveSelection || DriveSelectionSpawns.empty()) return;
  SetShown(MainMenu.get(), false);
  DriveSelection->SetActive(true);
  ShowOnlySpawn(Store().GetInt(kSpawnKey, 0));
}

void Main::OnDriveNext() {
  const int n = static_cast<int>(DriveSelectionSpawns.size());
  int next = 0;
  for (int i = 0; i < n; ++i) {
    AdShow::AdCom();
    GameObject* g = DriveSelectionSpawns[i].get();
    if (g && g->activeSelf()) {
      // Wraps at the end: with 3 places, active place 1 gives 2 and active place 2 gives 0. If
      // none is active, `next` keeps its initial 0.
      next = i + 1 >= n ? 0 : i + 1;
      break;
    }
  }
  ShowOnlySpawn(next);
}

void Main::OnDrivePrevious() {
  AdShow::AdCom();
  const int n = static_cast<int>(DriveSelectionSpawns.size());
  int previous = 0;
  for (int i = 0; i < n; ++i) {
    GameObject* g = DriveSelectionSpawns[i].get();
    if (g && g->activeSelf()) {
      // Wraps at the start: with 3 places, active place 0 gives 2. As in OnDriveNext, no active
      // place means position 0.
      previous = i == 0 ? n - 1 : i - 1;
      break;
    }
  }
  ShowOnlySpawn(previous);
}

void Main::OnDriveBack() {
  // Nothing is stored on the way out. The spawn key is written only by OnDriveGo, so the next
  // visit opens on the last place actually driven from.
  SetShown(MainMenu.get(), true);
  AdShow::AdHome();
  SetShown(DriveSelection.get(), false);
}

void Main::OnDriveGo() {
  for (size_t i = 0; i < DriveSelectionSpawns.size(); ++i) {
    GameObject* g = DriveSelectionSpawns[i].get();
    if (g && g->activeSelf()) {
      // The place is stored before the scene change so that the loaded scene can read it. With no
      // active place the button does nothing.
      Store().SetInt(kSpawnKey, static_cast<int32_t>(i));
      gameObject()->engine().LoadScene(2);
      return;
    }
  }
}

}  // namespace racer
