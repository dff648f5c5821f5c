/*
 * Wires the garage panel's buttons and sliders to the MenuScene and draws the displayed car's
 * data. Car, colour and part edits go to the scene, while the panel itself switches the forms,
 * colour pages and part tabs. Init has to look up the scene before it builds the handlers, because
 * they hold their own copy of the reference. Colours and parts are saved only after a video has
 * been watched, and that answer arrives through a callback.
 */
#include "garage/garage_panel.h"

#include <string>

#include "bridge/ad_show.h"
#include "bridge/client_ide.h"
#include "engine/engine.h"
#include "garage/init_car.h"
#include "garage/menu_scene.h"
#include "progress/brawn_manager.h"
#include "progress/get_coins_panel.h"
#include "progress/main_panel.h"
#include "progress/panel_calls.h"

namespace racer {

RACER_REGISTER(GaragePanel, c.Field("backBtn", &GaragePanel::backBtn); c.Field("carsBtn", &GaragePanel::carsBtn);
               c.Field("colorsBtn", &GaragePanel::colorsBtn); c.Field("partsBtn", &GaragePanel::partsBtn);
               c.Field("carsForm", &GaragePanel::carsForm); c.Field("colorsForm", &GaragePanel::colorsForm);
               c.Field("partsForm", &GaragePanel::partsForm); c.Field("coinsBtn", &GaragePanel::coinsBtn);
               c.Field("coinsText", &GaragePanel::coinsText); c.Field("carPrevBtn", &GaragePanel::carPrevBtn);
               c.Field("carNextBtn", &GaragePanel::carNextBtn); c.Field("carUsedBtn", &GaragePanel::carUsedBtn);
               c.Field("carUseBtn", &GaragePanel::carUseBtn); c.Field("carBuyBtn", &GaragePanel::carBuyBtn);
               c.Field("carName", &GaragePanel::carName); c.Field("priceText", &GaragePanel::priceText);
               c.Field("horsePowerBar", &GaragePanel::horsePowerBar); c.Field("torqueBar", &GaragePanel::torqueBar);
               c.Field("brakePowerBar", &GaragePanel::brakePowerBar);
               c.Field("colorObjIndex", &GaragePanel::colorObjIndex); c.Field("colorUseBtn", &GaragePanel::colorUseBtn);
               c.Field("colorUpBtn", &GaragePanel::colorUpBtn); c.Field("colorDownBtn", &GaragePanel::colorDownBtn);
               c.Field("colorImgs", &GaragePanel::colorImgs); c.Field("colorObjs", &GaragePanel::colorObjs);
               c.Field("bodySliderR", &GaragePanel::bodySliderR); c.Field("bodySliderG", &GaragePanel::bodySliderG);
               c.Field("bodySliderB", &GaragePanel::bodySliderB);
               c.Field("bodySliderGloss", &GaragePanel::bodySliderGloss);
               c.Field("bodySliderMetall", &GaragePanel::bodySliderMetall);
               c.Field("wheelsSliderR", &GaragePanel::wheelsSliderR);
               c.Field("wheelsSliderG", &GaragePanel::wheelsSliderG);
               c.Field("wheelsSliderB", &GaragePanel::wheelsSliderB);
               c.Field("glassSliderR", &GaragePanel::glassSliderR); c.Field("glassSliderG", &GaragePanel::glassSliderG);
               c.Field("glassSliderB", &GaragePanel::glassSliderB); c.Field("glassSliderA", &GaragePanel::glassSliderA);
               c.Field("partsObjIndex", &GaragePanel::partsObjIndex); c.Field("partsUseBtn", &GaragePanel::partsUseBtn);
               c.Field("partsUpBtn", &GaragePanel::partsUpBtn); c.Field("partsDownBtn", &GaragePanel::partsDownBtn);
               c.Field("partsPrevBtn", &GaragePanel::partsPrevBtn);
               c.Field("partsNextBtn", &GaragePanel::partsNextBtn); c.Field("partsImgs", &GaragePanel::partsImgs);
               c.Field("menuScene", &GaragePanel::menuScene);
               c.Message("ChangeCoins", &GaragePanel::ChangeCoins))

namespace {

void OnClick(const Ref<Button>& button, std::function<void()> action) {
  if (Button* b = button.get()) b->onClick.AddListener(std::move(action));
}

// Passes each new slider value to one edit method of the scene. The handler holds the Ref and asks
// it for the scene at each change, so nothing is called while the reference is empty.
void OnSlide(const Ref<Slider>& slider, const Ref<MenuScene>& scene, void (MenuScene::*edit)(float)) {
  if (Slider* s = slider.get()) s->onValueChanged.AddListener([scene, edit](float v) {
    if (MenuScene* m = scene.get()) (m->*edit)(v);
  });
}

void SetSlider(const Ref<Slider>& slider, float v) {
  if (Slider* s = slider.get()) s->SetValue(v);
}

// Pages of parallel tab and page lists: only the one at `index` shown.
void ShowPage(const std::vector<Ref<GameObject>>& tabs, const std::vector<Ref<GameObject>>* pages, int index) {
  // The page list sets the count when there is one; parts have tabs only and pass null. Hiding
  // comes first, then the chosen entry is shown, so the previous index isn't needed. The tab list
  // may be shorter than the page list, hence the bounds checks.
  const size_t n = pages ? pages->size() : tabs.size();
  for (size_t i = 0; i < n; ++i) {
    if (i < tabs.size()) SetShown(tabs[i].get(), false);
    if (pages) SetShown((*pages)[i].get(), false);
  }
  if (index < 0 || static_cast<size_t>(index) >= n) return;
  if (static_cast<size_t>(index) < tabs.size()) SetShown(tabs[index].get(), true);
  if (pages) SetShown((*pages)[index].get(), true);
}

// Meant for steps of one: with 5 pages, 5 gives 0 and -1 gives 4, but 7 also gives 0 rather than
// 2. With n = 0 an index of -1 would stay -1, so callers return early on an empty list.
int Wrap(int i, int n) { return i >= n ? 0 : i < 0 ? n - 1 : i; }

}  // namespace

// Shown: the level-choice placement; hidden: the home placement.
GaragePanel::GaragePanel() : BasePanel({AdShow::AdLevelChoose, AdShow::AdHome}) {}

void GaragePanel::Init() {
  menuScene = Engine::Get().FindObjectOfType<MenuScene>();
  Ref<GaragePanel> self(this);
  Ref<MenuScene> scene = menuScene;
  // Makes a click handler from a scene method that takes no arguments. The sound plays even when
  // there is no scene to act on.
  auto catalogue = [scene](void (MenuScene::*op)()) {
    return [scene, op] {
      if (MenuScene* m = scene.get()) (m->*op)();
      PlayButtonSound();
    };
  };
  // The same for the panel's own methods; commonAd adds an AdCom call after the sound, set for
  // stepping colour pages and part tabs but not for switching forms.
  auto panel = [self](void (GaragePanel::*op)(), bool commonAd) {
    return [self, op, commonAd] {
      if (GaragePanel* p = self.get()) (p->*op)();
      PlayButtonSound();
      if (commonAd) AdShow::AdCom();
    };
  };

  OnClick(backBtn, [] {
    UIManager::Instance().ShowPanel<MainPanel>();
    UIManager::Instance().HidePanel<GaragePanel>();
    PlayButtonSound();
  });
  ShowsPanel<GetCoinsPanel>(coinsBtn);
  OnClick(carUseBtn, catalogue(&MenuScene::UseCar));
  OnClick(carBuyBtn, catalogue(&MenuScene::BuyCar));
  OnClick(carPrevBtn, catalogue(&MenuScene::PrevCar));
  OnClick(carNextBtn, catalogue(&MenuScene::NextCar));
  OnClick(carsBtn, panel(&GaragePanel::ChangeCarsForm, false));
  OnClick(colorsBtn, panel(&GaragePanel::ChangeColorsForm, false));
  OnClick(partsBtn, panel(&GaragePanel::ChangePartsForm, false));
  OnSlide(bodySliderR, scene, &MenuScene::EditBodyColorR);
  OnSlide(bodySliderG, scene, &MenuScene::EditBodyColorG);
  OnSlide(bodySliderB, scene, &MenuScene::EditBodyColorB);
  OnSlide(bodySliderGloss, scene, &MenuScene::EditBodyColorGloss);
  OnSlide(bodySliderMetall, scene, &MenuScene::EditBodyColorMetall);
  OnSlide(wheelsSliderR, scene, &MenuScene::EditWheelsColorR);
  OnSlide(wheelsSliderG, scene, &MenuScene::EditWheelsColorG);
  OnSlide(wheelsSliderB, scene, &MenuScene::EditWheelsColorB);
  OnSlide(glassSliderR, scene, &MenuScene::EditGlassColorR);
  OnSlide(glassSliderG, scene, &MenuScene::EditGlassColorG);
  OnSlide(glassSliderB, scene, &MenuScene::EditGlassColorB);
  OnSlide(glassSliderA, scene, &MenuScene::EditGlassColorA);
  OnClick(colorUpBtn, panel(&GaragePanel::PrevColor, true));
  OnClick(colorDownBtn, panel(&GaragePanel::NextColor, true));
  // Not made by panel, whose handlers play the sound last: here the click sounds before the save
  // requests its video.
  OnClick(colorUseBtn, [self] {
    PlayButtonSound();
    if (GaragePanel* p = self.get()) p->SaveColors();
  });
  OnClick(partsUpBtn, panel(&GaragePanel::PrevParts, true));
  OnClick(partsDownBtn, panel(&GaragePanel::NextParts, true));
  OnClick(partsPrevBtn, [scene] {
    if (MenuScene* m = scene.get()) m->PrevCarParts();
    PlayButtonSound();
    AdShow::AdCom();
  });
  OnClick(partsNextBtn, [scene] {
    if (MenuScene* m = scene.get()) m->NextCarParts();
    PlayButtonSound();
    AdShow::AdCom();
  });
  OnClick(partsUseBtn, [self] {
    PlayButtonSound();
    if (GaragePanel* p = self.get()) p->SaveParts();
  });

  // The subscription covers later changes of the balance; the direct call below draws the present
  // one.
  WhileOpen(BrawnManager::Instance().coinsChanged, &GaragePanel::ChangeCoins);
  ChangeCoins();
  // UpdateCarInfo refreshes too, but only when a car is displayed. This call sets up the scene's
  // data first, so that DisplayedCar is asked afterwards.
  RefreshCatalogue();
  UpdateCarInfo(DisplayedCar());
}

void GaragePanel::ShowPanel() {
  BasePanel::ShowPanel();
  // Looked up again on each showing while the reference is empty, for a scene that did not exist
  // when Init ran.
  if (!menuScene) menuScene = Engine::Get().FindObjectOfType<MenuScene>();
  UpdateCarInfo(DisplayedCar());
}

InitCar* GaragePanel::DisplayedCar() const {
  MenuScene* m = menuScene.get();
  return m ? m->DisplayedCar() : nullptr;
}

void GaragePanel::RefreshCatalogue() {
  if (MenuScene* m = menuScene.get()) {
    m->InitCarData();
    m->InitColorData();
    m->InitPartsData();
  }
}

void GaragePanel::ChangeCoins() {
  if (coinsText) coinsText->text = std::to_string(BrawnManager::Instance().Coins());
}

void GaragePanel::UpdateCarInfo(InitCar* initCar) {
  // Without a car, everything stays as last drawn.
  if (!initCar) return;
  // Comes before the fields are read, so that what is drawn reflects the refreshed data.
  RefreshCatalogue();
  if (carName) carName->text = initCar->name;
  if (priceText)
    priceText->text = initCar->price != 0 ? AdShow::AdFanYi("价格:", "Price:") + std::to_string(initCar->price)
                                          : AdShow::AdFanYi("免费", "FREE");
  // The ratings are on a scale of 100 and the bar takes a fraction: 85 fills 0.85. The float
  // divisor keeps a whole-number rating from being cut to 0.
  if (horsePowerBar) horsePowerBar->SetFillAmount(initCar->HorsePower / 100.0f);
  if (torqueBar) torqueBar->SetFillAmount(initCar->Torque / 100.0f);
  if (brakePowerBar) brakePowerBar->SetFillAmount(initCar->BrakePower / 100.0f);
  // The state decides which one of three buttons shows: 0, not owned, gives buy; 1, owned, gives
  // use; 2, in use, gives the used mark. Another value changes none of them.
  switch (initCar->state) {
    case 0:
      SetShown(carBuyBtn.get(), true), SetShown(carUseBtn.get(), false), SetShown(carUsedBtn.get(), false);
      break;
    case 1:
      SetShown(carBuyBtn.get(), false), SetShown(carUseBtn.get(), true), SetShown(carUsedBtn.get(), false);
      break;
    case 2:
      SetShown(carBuyBtn.get(), false), SetShown(carUseBtn.get(), false), SetShown(carUsedBtn.get(), true);
      break;
    default:
      break;
  }
}

void GaragePanel::InitColorBar(const Color& bodyColor, const Color& wheelsColor, const Color& glassColor,
                               float colorVal, float reflection) {
  SetSlider(bodySliderR, bodyColor.r);
  SetSlider(bodySliderG, bodyColor.g);
  SetSlider(bodySliderB, bodyColor.b);
  // colorVal is the metallic amount and reflection the gloss, as with the CarBodyColorColorVal and
  // CarBodyColorReflection keys.
  SetSlider(bodySliderMetall, colorVal);
  SetSlider(bodySliderGloss, reflection);
  SetSlider(wheelsSliderR, wheelsColor.r);
  SetSlider(wheelsSliderG, wheelsColor.g);
  SetSlider(wheelsSliderB, wheelsColor.b);
  SetSlider(glassSliderR, glassColor.r);
  SetSlider(glassSliderG, glassColor.g);
  SetSlider(glassSliderB, glassColor.b);
  SetSlider(glassSliderA, glassColor.a);
}

void GaragePanel::ShowForm(GameObject* form) {
  RefreshCatalogue();
  for (GameObject* f : {carsForm.get(), colorsForm.get(), partsForm.get()}) SetShown(f, f == form);
}

void GaragePanel::ChangeCarsForm() {
  ShowForm(carsForm.get());
  UpdateCarInfo(DisplayedCar());
}
void GaragePanel::ChangeColorsForm() { ShowForm(colorsForm.get()); }
void GaragePanel::ChangePartsForm() { ShowForm(partsForm.get()); }

void GaragePanel::NextColor() {
  // The pages set the count, and colorImgs are their tabs. With 3 pages, stepping on from index 2
  // gives 3, which Wrap turns into 0.
  const int n = static_cast<int>(colorObjs.size());
  if (n == 0) return;
  colorObjIndex = Wrap(colorObjIndex + 1, n);
  ShowPage(colorImgs, &colorObjs, colorObjIndex);
}
void GaragePanel::PrevColor() {
  const int n = static_cast<int>(colorObjs.size());
  if (n == 0) return;
  colorObjIndex = Wrap(colorObjIndex - 1, n);
  ShowPage(colorImgs, &colorObjs, colorObjIndex);
}
void GaragePanel::NextParts() {
  // Parts have no page objects, so the tabs give the count and ShowPage gets null. No part is
  // changed here; that is done by the scene's PrevCarParts and NextCarParts.
  const int n = static_cast<int>(partsImgs.size());
  if (n == 0) return;
  partsObjIndex = Wrap(partsObjIndex + 1, n);
  ShowPage(partsImgs, nullptr, partsObjIndex);
}
void GaragePanel::PrevParts() {
  const int n = static_cast<int>(partsImgs.size());
  if (n == 0) return;
  partsObjIndex = Wrap(partsObjIndex - 1, n);
  ShowPage(partsImgs, nullptr, partsObjIndex);
}

// Asks for a video and stores nothing until the callback reports that it was watched; otherwise
// only a failure message appears.
void GaragePanel::SaveColors() {
  // The catalogue's values when the answer comes: the player may have
  // stepped on meanwhile.
  Ref<MenuScene> scene = menuScene;
  // The callback holds the scene reference and not the panel, so it doesn't depend on the panel
  // still existing when the answer comes.
  ClientIdeSystem::Control(ClientIde::Video, "SaveColor", true, VideoCallback([scene](bool watched) {
                             if (watched) {
                               if (MenuScene* m = scene.get()) m->SaveColorData();
                               PlayProgressSound("Sounds/Turbo");
                               AdShow::AdAlert("保存颜色修改成功!", "Save color changes successfully!");
                             } else {
                               AdShow::AdAlert("保存颜色失败!", "Failed to save color!");
                             }
                           }));
}

// Works like SaveColors, with its own request name and SavePartsData as the storing step, but
// plays no extra sound on success.
void GaragePanel::SaveParts() {
  Ref<MenuScene> scene = menuScene;
  ClientIdeSystem::Control(ClientIde::Video, "SaveParts", true, VideoCallback([scene](bool watched) {
                             if (watched) {
                               if (MenuScene* m = scene.get()) m->SavePartsData();
                               AdShow::AdAlert("保存配件修改成功!", "Parts changes saved successfully!");
                             } else {
                               AdShow::AdAlert("保存配件失败!", "Failed to save parts!");
                             }
                           }));
}

}  // namespace racer
