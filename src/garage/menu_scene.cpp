/*
 * Runs the garage's state: which car is on display, what is owned, and the colours and parts being
 * tried on it. CarIndex is the shared key, since DisplayedCar turns it into a rig and the buying,
 * painting and part methods act on that rig. Colour edits go to the materials and to this object's
 * fields at once, but reach the preferences when SaveColorData runs. Changes of car, purchase or
 * use end by refreshing the garage panel. InitCarData has to run before InitColorData, because it
 * may change which car gets painted.
 */
#include "garage/menu_scene.h"

#include "bridge/ad_show.h"
#include "bridge/client_ide.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "garage/car_store.h"
#include "garage/garage_panel.h"
#include "garage/init_car.h"
#include "progress/brawn_manager.h"
#include "progress/get_coins_panel.h"
#include "progress/main_panel.h"
#include "progress/panel_calls.h"
#include "shell/ui_manager.h"

namespace racer {

RACER_REGISTER(MenuScene, c.Field("Cars", &MenuScene::Cars); c.Field("SaveCarName", &MenuScene::SaveCarName);
               c.Field("SaveCurrentCarName", &MenuScene::SaveCurrentCarName);
               c.Field("CarIndex", &MenuScene::CarIndex); c.Field("bodyColor", &MenuScene::bodyColor);
               c.Field("BodyGlossColorVal", &MenuScene::BodyGlossColorVal);
               c.Field("BodyGlossReflection", &MenuScene::BodyGlossReflection);
               c.Field("wheelsColor", &MenuScene::wheelsColor); c.Field("glassColor", &MenuScene::glassColor);
               c.Field("SaveBodyColorRName", &MenuScene::SaveBodyColorRName);
               c.Field("SaveBodyColorGName", &MenuScene::SaveBodyColorGName);
               c.Field("SaveBodyColorBName", &MenuScene::SaveBodyColorBName);
               c.Field("SaveBodyColorColorValName", &MenuScene::SaveBodyColorColorValName);
               c.Field("SaveBodyColorReflectionName", &MenuScene::SaveBodyColorReflectionName);
               c.Field("SaveWheelsColorRName", &MenuScene::SaveWheelsColorRName);
               c.Field("SaveWheelsColorGName", &MenuScene::SaveWheelsColorGName);
               c.Field("SaveWheelsColorBName", &MenuScene::SaveWheelsColorBName);
               c.Field("SaveGlassColorRName", &MenuScene::SaveGlassColorRName);
               c.Field("SaveGlassColorGName", &MenuScene::SaveGlassColorGName);
               c.Field("SaveGlassColorBName", &MenuScene::SaveGlassColorBName);
               c.Field("SaveGlassColorAName", &MenuScene::SaveGlassColorAName);
               c.Field("partsMaxNum", &MenuScene::partsMaxNum); c.Field("partsIndex", &MenuScene::partsIndex);
               c.Field("bodySelectionPartsIndex", &MenuScene::bodySelectionPartsIndex);
               c.Field("SaveCurrentPartsName", &MenuScene::SaveCurrentPartsName);
               c.Message("InitCarData", &MenuScene::InitCarData); c.Message("InitColorData", &MenuScene::InitColorData);
               c.Message("BuyCar", &MenuScene::BuyCar); c.Message("UseCar", &MenuScene::UseCar);
               c.Message("NextCar", &MenuScene::NextCar); c.Message("PrevCar", &MenuScene::PrevCar);
               c.Message("SaveColorData", &MenuScene::SaveColorData);
               c.Message("SavePartsData", &MenuScene::SavePartsData);
               c.Message("NextCarParts", &MenuScene::NextCarParts);
               c.Message("PrevCarParts", &MenuScene::PrevCarParts))

namespace {
Prefs& Store() { return Engine::Get().prefs(); }
// Callers test for null, so the scene's methods also work when there is no garage panel.
GaragePanel* Garage() { return UIManager::Instance().GetPanel<GaragePanel>(); }
}  // namespace

// Ownership comes first: on a first run InitCarData may set CarIndex to 0, and InitColorData
// paints whichever car CarIndex names.
void MenuScene::Start() {
  Engine::Get().time().timeScale = 1;
  InitCarData();
  InitColorData();
  UIManager::Instance().ShowPanel<MainPanel>();
  ClientIdeSystem::Control(ClientIde::ReqOperate, 1);
}

// Null also comes back when the entry has no rig, so each caller checks the result before using
// it.
InitCar* MenuScene::DisplayedCar() const {
  if (Cars.empty() || CarIndex < 0 || CarIndex >= static_cast<int32_t>(Cars.size())) return nullptr;
  return ConfigManager::RigOf(Cars[CarIndex].get());
}

void MenuScene::InitCarData() {
  for (const Ref<GameObject>& car : Cars)
    if (InitCar* rig = ConfigManager::RigOf(car.get())) rig->state = Store().GetInt(OwnKey(rig->id), 0);
  // First run: the first car is given, owned and in use. The rigs see the
  // new state at the next call.
  InitCar* shown = DisplayedCar();
  InitCar* first = Cars.empty() ? nullptr : ConfigManager::RigOf(Cars[0].get());
  // A stored 0 means not owned, which is also the default for a missing key. The gift therefore
  // happens while the car on display has id 0 and no ownership on record; once 2 is stored, later
  // starts skip this.
  if (shown && first && shown->id == 0 && Store().GetInt(OwnKey(shown->id), 0) == 0) {
    CarIndex = 0;
    Store().SetInt(OwnKey(first->id), 2);
    Store().SetInt(SaveCurrentCarName, first->id);
    Store().Save();
    Log::Info("ID:" + first->name);
  }
}

void MenuScene::InitColorData() {
  // The catalogue's own defaults: finish values and glass opacity 0.
  const Prefs& p = Store();
  // The fields are all loaded before the first edit call, because an edit sends the whole colour
  // to the material and would otherwise mix stored channels with old ones.
  bodyColor.r = ReadUnitFloat(p, SaveBodyColorRName, 1);
  bodyColor.g = ReadUnitFloat(p, SaveBodyColorGName, 1);
  bodyColor.b = ReadUnitFloat(p, SaveBodyColorBName, 1);
  BodyGlossColorVal = ReadUnitFloat(p, SaveBodyColorColorValName, 0);
  BodyGlossReflection = ReadUnitFloat(p, SaveBodyColorReflectionName, 0);
  wheelsColor.r = ReadUnitFloat(p, SaveWheelsColorRName, 1);
  wheelsColor.g = ReadUnitFloat(p, SaveWheelsColorGName, 1);
  wheelsColor.b = ReadUnitFloat(p, SaveWheelsColorBName, 1);
  glassColor.r = ReadUnitFloat(p, SaveGlassColorRName, 1);
  glassColor.g = ReadUnitFloat(p, SaveGlassColorGName, 1);
  glassColor.b = ReadUnitFloat(p, SaveGlassColorBName, 1);
  glassColor.a = ReadUnitFloat(p, SaveGlassColorAName, 0);
  // The loaded values go through the same methods as single edits, so the material, the rig's
  // finish values and these fields agree before the panel's bars are set from them.
  EditBodyColorR(bodyColor.r);
  EditBodyColorG(bodyColor.g);
  EditBodyColorB(bodyColor.b);
  EditBodyColorMetall(BodyGlossColorVal);
  EditBodyColorGloss(BodyGlossReflection);
  EditWheelsColorR(wheelsColor.r);
  EditWheelsColorG(wheelsColor.g);
  EditWheelsColorB(wheelsColor.b);
  EditGlassColorR(glassColor.r);
  EditGlassColorG(glassColor.g);
  EditGlassColorB(glassColor.b);
  EditGlassColorA(glassColor.a);
  if (GaragePanel* g = Garage())
    g->InitColorBar(bodyColor, wheelsColor, glassColor, BodyGlossColorVal, BodyGlossReflection);
}

// The panel is handed null when no car is on display.
void MenuScene::RefreshGarage() {
  if (GaragePanel* g = Garage()) g->UpdateCarInfo(DisplayedCar());
}

void MenuScene::BuyCar() {
  InitCar* car = DisplayedCar();
  if (!car) return;
  BrawnManager& ledger = BrawnManager::Instance();
  // A balance equal to the price is enough: 500 coins buy a car at 500. With less, the coins panel
  // opens for the full price, not for the shortfall, and nothing is charged.
  if (ledger.Coins() < car->price) {
    GetCoinsPanel::OpenFor(car->price);
    return;
  }
  // The charge and the ownership record belong together; the early return above keeps either from
  // happening without the other.
  ledger.DelCoins(car->price);
  Store().SetInt(OwnKey(car->id), 1);
  Store().Save();
  // The ledger announces the new balance to the coin labels that are open
  // (the main panel's, the garage's).
  RefreshGarage();
}

void MenuScene::UseCar() {
  InitCar* car = DisplayedCar();
  if (!car) return;
  // Rigs marked in use drop to owned before the chosen one is raised. In the reverse order the
  // loop would demote the chosen car too. Choosing the car already in use takes it from 2 to 1 and
  // back to 2.
  for (const Ref<GameObject>& entry : Cars)
    if (InitCar* rig = ConfigManager::RigOf(entry.get()); rig && rig->state == 2) {
      rig->state = 1;
      Store().SetInt(OwnKey(rig->id), 1);
    }
  car->state = 2;
  Store().SetInt(OwnKey(car->id), 2);
  Store().SetInt(SaveCurrentCarName, car->id);
  Store().Save();
  RefreshGarage();
}

// Stepping wraps at both ends: with five cars, next from 4 gives 0 and previous from 0 gives 4. An
// index outside the list is brought back into range by the same tests.
void MenuScene::StepCar(int delta) {
  if (Cars.empty()) return;
  AdShow::AdLevelChoose();
  const int32_t count = static_cast<int32_t>(Cars.size());
  if (delta > 0) {
    CarIndex = CarIndex + 1 >= count || CarIndex + 1 < 0 ? 0 : CarIndex + 1;
  } else {
    CarIndex -= 1;
    if (CarIndex < 0) CarIndex = count - 1;
    if (CarIndex >= count) CarIndex = 0;
  }
  // Needs the new CarIndex, and comes before the refresh so that the panel is updated after the
  // car's configuration has been read.
  ConfigManager::ReadConfig(CarIndex, Cars);
  RefreshGarage();
}

void MenuScene::NextCar() { StepCar(+1); }
void MenuScene::PrevCar() { StepCar(-1); }

void MenuScene::ApplyBody() {
  if (InitCar* car = DisplayedCar(); car && car->BodyMaterial) car->BodyMaterial->SetColor(bodyColor);
}

// The channel is recorded only if the car has a body material, so an edit that cannot be seen does
// not end up in the saved colour. The green and blue methods follow the same rule.
void MenuScene::EditBodyColorR(float v) {
  Log::Info("修改车辆ID:" + std::to_string(CarIndex));
  InitCar* car = DisplayedCar();
  if (!car) return;
  if (car->BodyMaterial) bodyColor.r = v;
  ApplyBody();
}
void MenuScene::EditBodyColorG(float v) {
  InitCar* car = DisplayedCar();
  if (!car) return;
  if (car->BodyMaterial) bodyColor.g = v;
  ApplyBody();
}
void MenuScene::EditBodyColorB(float v) {
  InitCar* car = DisplayedCar();
  if (!car) return;
  if (car->BodyMaterial) bodyColor.b = v;
  ApplyBody();
}
// The value becomes a grey reflection colour, so 0.4 gives (0.4, 0.4, 0.4, 1). Unlike the paint
// channels it is kept on the rig and here even without a material.
void MenuScene::EditBodyColorMetall(float v) {
  InitCar* car = DisplayedCar();
  if (!car) return;
  car->BodyGlossColorVal = v;
  BodyGlossColorVal = v;
  if (car->BodyMaterial) car->BodyMaterial->SetColor("_ReflectionColor", Color(v, v, v, 1));
}
// Sets the strength of the reflection, while EditBodyColorMetall sets its colour; the two are
// stored under separate keys.
void MenuScene::EditBodyColorGloss(float v) {
  InitCar* car = DisplayedCar();
  if (!car) return;
  car->BodyGlossReflection = v;
  BodyGlossReflection = v;
  if (car->BodyMaterial) car->BodyMaterial->SetFloat("_ReflectionStrength", v);
}

namespace {
// One channel of a colour being edited, kept only where the material is.
void EditChannel(InitCar* car, MaterialPtr InitCar::*material, Color& colour, float Color::*channel, float v) {
  // The member pointers choose the material and the channel, so one body serves wheels and glass.
  // Without a car or material the old channel value stays.
  if (!car) return;
  const MaterialPtr& m = car->*material;
  if (!m) return;
  colour.*channel = v;
  m->SetColor(colour);
}
}  // namespace

void MenuScene::EditWheelsColorR(float v) { EditChannel(DisplayedCar(), &InitCar::WheelsMaterial, wheelsColor, &Color::r, v); }
void MenuScene::EditWheelsColorG(float v) { EditChannel(DisplayedCar(), &InitCar::WheelsMaterial, wheelsColor, &Color::g, v); }
void MenuScene::EditWheelsColorB(float v) { EditChannel(DisplayedCar(), &InitCar::WheelsMaterial, wheelsColor, &Color::b, v); }
void MenuScene::EditGlassColorR(float v) { EditChannel(DisplayedCar(), &InitCar::GlassMaterial, glassColor, &Color::r, v); }
void MenuScene::EditGlassColorG(float v) { EditChannel(DisplayedCar(), &InitCar::GlassMaterial, glassColor, &Color::g, v); }
void MenuScene::EditGlassColorB(float v) { EditChannel(DisplayedCar(), &InitCar::GlassMaterial, glassColor, &Color::b, v); }
void MenuScene::EditGlassColorA(float v) { EditChannel(DisplayedCar(), &InitCar::GlassMaterial, glassColor, &Color::a, v); }

// These keys carry no car id, so they hold one set of colours, the last one saved. The call at the
// end passes CarIndex along with the list, which ties the save to the car on display.
void MenuScene::SaveColorData() {
  Prefs& p = Store();
  p.SetFloat(SaveBodyColorRName, bodyColor.r);
  p.SetFloat(SaveBodyColorGName, bodyColor.g);
  p.SetFloat(SaveBodyColorBName, bodyColor.b);
  p.SetFloat(SaveBodyColorColorValName, BodyGlossColorVal);
  p.SetFloat(SaveBodyColorReflectionName, BodyGlossReflection);
  p.SetFloat(SaveWheelsColorRName, wheelsColor.r);
  p.SetFloat(SaveWheelsColorGName, wheelsColor.g);
  p.SetFloat(SaveWheelsColorBName, wheelsColor.b);
  p.SetFloat(SaveGlassColorRName, glassColor.r);
  p.SetFloat(SaveGlassColorGName, glassColor.g);
  p.SetFloat(SaveGlassColorBName, glassColor.b);
  p.SetFloat(SaveGlassColorAName, glassColor.a);
  p.Save();
  ConfigManager::SaveConfig(CarIndex, Cars);
}

void MenuScene::SavePartsData() {
  // The parts the player paid a video for are kept for the car on display.
  if (InitCar* car = DisplayedCar()) ConfigManager::SaveParts(CarIndex, *car);
  Store().Save();
}

void MenuScene::StepParts(bool next) {
  // The panel's page number counts from 0 and the groups from 1, so page 3 is group 4, the wheels.
  // Without a panel the last page stays in force.
  if (GaragePanel* g = Garage()) partsIndex = g->partsObjIndex;
  const int group = partsIndex + 1;
  InitCar* car = DisplayedCar();
  if (!car) return;
  const int n = car->GetPartsCount(group);
  if (n > 0) {
    // One counter serves all groups, and this method does not reset it when the page changes.
    int32_t& i = bodySelectionPartsIndex;
    // With n = 3, next runs 0, 1, 2, 3 and back to 0. At 3, ShowParts hides the parts of an
    // ordinary group but keeps the fitted wheels. Previous counts down and stops at 0; a counter
    // above n also goes to 0.
    if (next) i = (i >= n || i < 0) ? 0 : i + 1;
    else i = (i > n || i < 1) ? 0 : i - 1;
  }
  car->ShowParts(group, bodySelectionPartsIndex);
}

void MenuScene::NextCarParts() { StepParts(true); }
void MenuScene::PrevCarParts() { StepParts(false); }

}  // namespace racer
