// The garage screen of the main menu: three forms over the garage catalogue
// (MenuScene). Cars: the car on display with its name, price, stat bars,
// buy, use and previous/next. Colours: the colour and finish sliders on
// pages, saved through a rewarded video. Parts: pages of part groups,
// previous/next part, saved through a rewarded video.
#pragma once
#include <vector>

#include "engine/ui.h"
#include "shell/ui_manager.h"

namespace racer {

class InitCar;
class MenuScene;

class GaragePanel : public BasePanel {
  RACER_CLASS(GaragePanel, BasePanel)
  GaragePanel();

  Ref<Button> backBtn;
  Ref<Button> carsBtn, colorsBtn, partsBtn;
  Ref<GameObject> carsForm, colorsForm, partsForm;
  Ref<Button> coinsBtn;
  Ref<Text> coinsText;
  Ref<Button> carPrevBtn, carNextBtn;
  Ref<Image> carUsedBtn;
  Ref<Button> carUseBtn, carBuyBtn;
  Ref<Text> carName, priceText;
  Ref<Image> horsePowerBar, torqueBar, brakePowerBar;
  int32_t colorObjIndex = 0;
  Ref<Button> colorUseBtn;
  Ref<Button> colorUpBtn, colorDownBtn;
  std::vector<Ref<GameObject>> colorImgs;
  std::vector<Ref<GameObject>> colorObjs;
  Ref<Slider> bodySliderR, bodySliderG, bodySliderB;
  Ref<Slider> bodySliderGloss;
  Ref<Slider> bodySliderMetall;
  Ref<Slider> wheelsSliderR, wheelsSliderG, wheelsSliderB;
  Ref<Slider> glassSliderR, glassSliderG, glassSliderB, glassSliderA;
  int32_t partsObjIndex = 0;
  Ref<Button> partsUseBtn;
  Ref<Button> partsUpBtn, partsDownBtn;
  Ref<Button> partsPrevBtn, partsNextBtn;
  std::vector<Ref<GameObject>> partsImgs;
  Ref<MenuScene> menuScene;

  void Init() override;
  void ShowPanel() override;

  void ChangeCoins();
  void UpdateCarInfo(InitCar* initCar);
  void InitColorBar(const Color& bodyColor, const Color& wheelsColor, const Color& glassColor, float colorVal,
                    float reflection);
  void ChangeCarsForm();
  void ChangeColorsForm();
  void ChangePartsForm();
  void NextColor();
  void PrevColor();
  void NextParts();
  void PrevParts();


 private:
  InitCar* DisplayedCar() const;
  void RefreshCatalogue();
  void ShowForm(GameObject* form);
  void SaveColors();
  void SaveParts();
};

}  // namespace racer
