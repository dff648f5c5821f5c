// The main menu scene's script and the garage catalogue: it owns the cars
// shown in the garage, loads their ownership, gives the first car on the
// first run, steps through the cars, buys and uses them, applies the colour
// sliders to the car on display, saves the colours and steps through parts.
// The garage panel is its only interface.
#pragma once
#include <string>

#include "engine/gameobject.h"
#include "engine/math.h"
#include "garage/config_manager.h"

namespace racer {

class InitCar;

class MenuScene : public Component {
  RACER_CLASS(MenuScene, Component)

  CarList Cars;
  std::string SaveCarName = "CollectCars";
  std::string SaveCurrentCarName = "CurrentCarNum";
  int32_t CarIndex = 0;
  Color bodyColor{1, 1, 1, 0};
  float BodyGlossColorVal = 0;
  float BodyGlossReflection = 0;
  Color wheelsColor{1, 1, 1, 0};
  Color glassColor{1, 1, 1, 0};
  std::string SaveBodyColorRName = "CarBodyColorR";
  std::string SaveBodyColorGName = "CarBodyColorG";
  std::string SaveBodyColorBName = "CarBodyColorB";
  std::string SaveBodyColorColorValName = "CarBodyColorColorVal";
  std::string SaveBodyColorReflectionName = "CarBodyColorReflection";
  std::string SaveWheelsColorRName = "CarWheelsColorR";
  std::string SaveWheelsColorGName = "CarWheelsColorG";
  std::string SaveWheelsColorBName = "CarWheelsColorB";
  std::string SaveGlassColorRName = "CarGlassColorR";
  std::string SaveGlassColorGName = "CarGlassColorG";
  std::string SaveGlassColorBName = "CarGlassColorB";
  std::string SaveGlassColorAName = "CarGlassColorA";
  int32_t partsMaxNum = 7;
  int32_t partsIndex = 0;
  int32_t bodySelectionPartsIndex = 0;
  std::string SaveCurrentPartsName = "CurrentPartsNum";

  void Start() override;

  void InitCarData();
  void InitColorData();
  void InitPartsData() {}
  void BuyCar();
  void UseCar();
  void NextCar();
  void PrevCar();
  void EditBodyColorR(float v);
  void EditBodyColorG(float v);
  void EditBodyColorB(float v);
  void EditBodyColorMetall(float v);
  void EditBodyColorGloss(float v);
  void EditWheelsColorR(float v);
  void EditWheelsColorG(float v);
  void EditWheelsColorB(float v);
  void EditGlassColorR(float v);
  void EditGlassColorG(float v);
  void EditGlassColorB(float v);
  void EditGlassColorA(float v);
  void SaveColorData();
  void SavePartsData();
  void NextCarParts();
  void PrevCarParts();

  // The rig of the car on display; null when CarIndex names no car.
  InitCar* DisplayedCar() const;

 private:
  void StepCar(int delta);
  void StepParts(bool next);
  void RefreshGarage();
  void ApplyBody();
  std::string OwnKey(int32_t id) const { return SaveCarName + std::to_string(id); }
};

}  // namespace racer
