// The showroom's controller: one car at a time under the orbit camera, with
// a main menu and the screens that replace it — car selection (step or pick
// from the list), paint selection and body selection (main_paint.cpp), the
// graphics options and the drive selection. The hand button switches the
// door mode. Screens are plain objects that this controller shows and hides.
#pragma once
#include <string>
#include <vector>

#include "engine/gameobject.h"
#include "engine/math.h"
#include "engine/ui.h"
#include "garage/config_manager.h"

namespace racer {

class InitCar;

class Main : public Component {
  RACER_CLASS(Main, Component)

  // ---- set-up, car selection, options, drive selection
  Ref<ConfigInfo> cfgInfo;  // kept for the scene data; nothing reads it
  std::vector<Ref<GameObject>> HideNodes, ShowNodes;
  int32_t CarIndex = 0;
  CarList Cars;
  int32_t loadingTick = 3;
  float loadingLastTick = 0;
  Ref<Button> playBtn;
  Ref<GameObject> MainMenu, CarSelection, PaintSelection, BodySelection;
  Ref<Button> CarSelectionBtn, PaintSelectionBtn, BodySelectionBtn, HandSelectionBtn, OptionsBtn, DriveBtn;
  Ref<GameObject> OptionsPanel;
  Ref<Button> OptionsPanelUltraLowBtn, OptionsPanelLowBtn, OptionsPanelMedBtn, OptionsPanelHighBtn,
      OptionsPanelCloseBtn;
  Ref<Button> CarSelectionBackBtn, CarSelectionSelectBtn, CarSelectionNextBtn, CarSelectionPreviousBtn;
  Ref<Button> CarListSelectionBtn;
  Ref<GameObject> CarListContent;
  Ref<Button> CarListCloseBtn;
  Ref<GameObject> DriveSelection;
  Ref<Button> DriveSelectionNextBtn, DriveSelectionPreviousBtn, DriveSelectionBackBtn, DriveSelectionGoBtn;
  Ref<Text> DriveSelectionSpawnName;
  std::vector<Ref<GameObject>> DriveSelectionSpawns;
  bool isRestCarConfig = false;

  // ---- paint selection
  Color BodyColor{1, 1, 1, 1};
  float BodyGlossColorVal = 0;
  float BodyGlossReflection = 0;
  Ref<GameObject> PaintSelectionBodyNode;
  Ref<Button> PaintSelectionBodyNextBtn;
  Ref<Slider> PaintSelectionBodySliderR, PaintSelectionBodySliderG, PaintSelectionBodySliderB;
  Ref<Slider> PaintSelectionBodySliderMetall, PaintSelectionBodySliderGloss;
  Color WheelsColor{1, 1, 1, 1};
  Ref<GameObject> PaintSelectionWheelsNode;
  Ref<Button> PaintSelectionWheelsNexBtn, PaintSelectionWheelsPreviousBtn;
  Ref<Slider> PaintSelectionWheelsSliderR, PaintSelectionWheelsSliderG, PaintSelectionWheelsSliderB;
  Color GlassColor{1, 1, 1, 1};
  Ref<GameObject> PaintSelectionGlassNode;
  Ref<Button> PaintSelectionGlassPreviousBtn;
  Ref<Slider> PaintSelectionGlassSliderR, PaintSelectionGlassSliderG, PaintSelectionGlassSliderB,
      PaintSelectionGlassSliderA;
  Ref<InputField> PaintSelectionLicensePlateInput;
  Color NeonColor{0, 0, 0, 1};
  Ref<Slider> PaintSelectionNeonColorSliderR, PaintSelectionNeonColorSliderG, PaintSelectionNeonColorSliderB,
      PaintSelectionNeonColorSliderP;
  Ref<Button> PaintSelectionBackBtn;

  // ---- body selection
  int32_t BodySelectionCategoryImgsIndex = 0;
  int32_t BodySelectionPartsIndex = 0;
  std::vector<Ref<Image>> BodySelectionCategoryImgs;
  Ref<Button> BodySelectionNextCategoryBtn, BodySelectionPreviousCategoryBtn;
  Ref<Button> BodySelectionNextPartBtn, BodySelectionPreviousPartBtn;
  Ref<Button> BodySelectionSelectBtn, BodySelectionInstallBtn;
  Ref<Button> BodySelectionBackBtn;

  // Creation and start steps.
  void Awake() override;
  void Start() override;

  // Wired in the scene data.
  void moreGame();
  void YSZC();
  void Quit();
  void logout();

  // Main menu, car selection and the car list.
  void OnCarSelection();
  void OnCarList(bool shown);
  void OnCarListPick(int i);
  void OnNextCar();
  void OnPreviousCar();
  void OnCarSelectionBack();
  void OnDoorToggle();
  // Options.
  void OnOptions();
  void OnQuality(int level, Button* pressed);
  void OnOptionsClose();
  // Drive selection.
  void OnDrive();
  void OnDriveNext();
  void OnDrivePrevious();
  void OnDriveBack();
  void OnDriveGo();

  // Paint selection (main_paint.cpp).
  void OnPaintSelection();
  void OnPaintPage(int page);  // 0 body, 1 wheels, 2 glass
  void OnBody(int channel, float v);  // 0 red, 1 green, 2 blue
  void OnMetallic(float v);
  void OnGloss(float v);
  void OnWheels(int channel, float v);
  void OnGlass(int channel, float v);
  void OnPlate(const std::string& t);
  void OnNeon(int channel, float v);
  void OnNeonPulse(float v);
  void OnPaintBack();
  // Body selection (main_paint.cpp).
  void OnBodySelection();
  void OnNextCategory();
  void OnPreviousCategory();
  void OnNextPart();
  void OnPreviousPart();
  void OnBodyBack();

  // The rig of the car on display; null when CarIndex names no present car.
  InitCar* DisplayedCar() const;
  // The car list window: three levels above its content.
  GameObject* CarListWindow() const;
  // The quality level the options panel would store for each button.
  static int QualityOf(int button);  // 0..3 -> 0, 1, 3, 5

 private:
  void SetUpPaintAndBody();
  void ShowOnlyCar();
  void ShowOnlySpawn(int position);
  void BackToMenu(GameObject* screen, bool save);
  void PaintSound(bool restart);
  void PaintChannel(MaterialPtr InitCar::*material, Color& colour, int channel, float v, bool restartSound);
  void ShowCategoryImage();
  // The paint as the store keeps it: the colour keys (shared by every car)
  // and, through SaveConfig, the neon, plate and parts.
  void StorePaint();
};

// The three spawn places of the drive selection, by position.
const char* SpawnPlaceName(int position, bool chinese);

}  // namespace racer
