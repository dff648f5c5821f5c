// The configuration store: turns a position in a scene's car list into the
// one active, dressed car, and records the choice of car.
//
// The twelve colour keys are shared by every car. Beside them this store
// keeps the neon colour, the plate text and each car's fitted parts (see
// docs/garage.md): a read dresses the car with what was last saved.
#pragma once
#include <string>
#include <vector>

#include "engine/gameobject.h"
#include "engine/math.h"

namespace racer {

class InitCar;

// A car list: the scene's car objects in order; the position is the index.
using CarList = std::vector<Ref<GameObject>>;

class ConfigInfo : public Object {
  RACER_CLASS(ConfigInfo, Object)
  static std::string defPlateTxt;  // "Racer"
  int32_t carIndex = 0;
  Color carBodyCorlor{0, 0, 0, 0};
  float carBodyGolssiness1 = 0;  // metallic: grey of "_ReflectionColor"
  float carBodyGolssiness2 = 0;  // gloss: "_ReflectionStrength"
  Color carWheelsCorlor{0, 0, 0, 0};
  Color carGlassCorlor{0, 0, 0, 0};
  std::string sPlateTxt = defPlateTxt;
  Color carNeonCorlor{0, 0, 0, 0};
  int32_t PartType1 = -1, PartType2 = -1, PartType3 = -1, PartType4 = -1, PartType5 = -1, PartType6 = -1,
          PartType7 = -1;

  int32_t& PartType(int group);  // 1..7
};

class ConfigManager {
 public:
  // Makes the car at `index` the only active car of `Cars` and dresses it.
  // -1 stands for the stored current car; the resolved position is written
  // back to `index`.
  static void ReadConfig(int32_t& index, const CarList& Cars);
  // Records `index` as the current car, with that car's parts, neon colour
  // and plate (not flushed).
  static void SaveConfig(int32_t index, const CarList& Cars);
  // The rig of a list entry (on the entry or below it); null when none.
  static InitCar* RigOf(GameObject* car);
  // Stores the fitted part of each group of the rig, for the car at `index`.
  static void SaveParts(int32_t index, const InitCar& rig);
};

}  // namespace racer
