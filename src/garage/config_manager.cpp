/*
 * Dresses the selected car from stored preferences and stores the player's choices again.
 * ReadConfig settles which car is meant, fills a ConfigInfo from Prefs, makes that car active and
 * copies the values to the materials, plate and parts of its InitCar rig. SaveConfig goes the
 * other way, from the rig to Prefs. Part keys contain the car's position in the list, so
 * reordering a car list changes which parts belong to which car.
 */
#include "garage/config_manager.h"

#include <cctype>
#include <exception>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/text/text_mesh.h"
#include "garage/car_store.h"
#include "garage/init_car.h"

namespace racer {

std::string ConfigInfo::defPlateTxt = "Racer";

RACER_REGISTER(ConfigInfo, c.Static("defPlateTxt", &ConfigInfo::defPlateTxt);
               c.Field("carIndex", &ConfigInfo::carIndex); c.Field("carBodyCorlor", &ConfigInfo::carBodyCorlor);
               c.Field("carBodyGolssiness1", &ConfigInfo::carBodyGolssiness1);
               c.Field("carBodyGolssiness2", &ConfigInfo::carBodyGolssiness2);
               c.Field("carWheelsCorlor", &ConfigInfo::carWheelsCorlor);
               c.Field("carGlassCorlor", &ConfigInfo::carGlassCorlor); c.Field("sPlateTxt", &ConfigInfo::sPlateTxt);
               c.Field("carNeonCorlor", &ConfigInfo::carNeonCorlor); c.Field("PartType1", &ConfigInfo::PartType1);
               c.Field("PartType2", &ConfigInfo::PartType2); c.Field("PartType3", &ConfigInfo::PartType3);
               c.Field("PartType4", &ConfigInfo::PartType4); c.Field("PartType5", &ConfigInfo::PartType5);
               c.Field("PartType6", &ConfigInfo::PartType6); c.Field("PartType7", &ConfigInfo::PartType7))

int32_t& ConfigInfo::PartType(int group) {
  // Groups count from 1 and the table from 0, so group 3 gives parts[2], PartType3. A group
  // outside 1..7 gives PartType1 instead of reading past the table, so a write through such a
  // reference changes group 1.
  int32_t* parts[7] = {&PartType1, &PartType2, &PartType3, &PartType4, &PartType5, &PartType6, &PartType7};
  return *parts[(group >= 1 && group <= 7 ? group : 1) - 1];
}

namespace {

bool Blank(const std::string& s) {
  for (unsigned char ch : s)
    if (!std::isspace(ch)) return false;
  return true;
}

std::string ColourLine(const char* head, const Color& c) {
  return head + FloatText(c.r) + " G:" + FloatText(c.g) + " B:" + FloatText(c.b);
}

// The twelve colour floats, in their stored order, each with default 1.
void ReadColours(const Prefs& prefs, ConfigInfo& info) {
  // Paired by position with CarKeys::kColour, so both lists must keep the same order; entries 3
  // and 4 are metallic and gloss, which the loop below picks out by number.
  float* into[12] = {&info.carBodyCorlor.r,   &info.carBodyCorlor.g,   &info.carBodyCorlor.b,
                     &info.carBodyGolssiness1, &info.carBodyGolssiness2, &info.carWheelsCorlor.r,
                     &info.carWheelsCorlor.g, &info.carWheelsCorlor.b, &info.carGlassCorlor.r,
                     &info.carGlassCorlor.g,  &info.carGlassCorlor.b,  &info.carGlassCorlor.a};
  for (int i = 0; i < 12; ++i) {
    // Metallic and gloss outside 0..1 are skipped when dressing, so they are
    // read as stored; the colour channels are kept drawable.
    *into[i] = (i == 3 || i == 4) ? prefs.GetFloat(CarKeys::kColour[i], 1) : ReadUnitFloat(prefs, CarKeys::kColour[i], 1);
  }
}

// What else was saved with the car: the neon colour (black when never
// saved), the plate ("Racer") and the fitted parts (-1: leave as built).
void ReadExtras(const Prefs& prefs, ConfigInfo& info, const InitCar* rig) {
  // Alpha has no key and stays 0 here; ReadConfig sets it to 1 once it knows the rig has a neon
  // material.
  info.carNeonCorlor = {ReadUnitFloat(prefs, CarKeys::NeonR, 0), ReadUnitFloat(prefs, CarKeys::NeonG, 0),
                        ReadUnitFloat(prefs, CarKeys::NeonB, 0), 0};
  bool changed = false;
  const std::string stored = prefs.GetString(CarKeys::Plate, ConfigInfo::defPlateTxt);
  info.sPlateTxt = CleanPlateText(stored, &changed);
  if (changed)
    Log::Error("存储的车牌文字无效（" + std::to_string(stored.size()) + " 字节），已去掉控制字符并截为 " +
               std::to_string(kPlateMaxChars) + " 个字符");
  if (!rig) return;
  for (int g = 1; g <= 7; ++g) {
    const std::string key = CarKeys::Part(g, info.carIndex);
    // A missing key reads as -1 and passes the check. With 4 parts in a group, -1 to 4 are
    // accepted, while 5 is logged and the group keeps its initial -1.
    const int32_t part = prefs.GetInt(key, -1);
    // The count itself is a stored choice: no part of the group fitted.
    if (part < -1 || part > rig->GetPartsCount(g)) {
      Log::Error("存储的配件编号无效：" + key + " = " + std::to_string(part));
      continue;
    }
    info.PartType(g) = part;
  }
}

}  // namespace

InitCar* ConfigManager::RigOf(GameObject* car) {
  if (!car) return nullptr;
  if (auto* r = car->GetComponent<InitCar>()) return r;
  return car->GetComponentInChildren<InitCar>(true);
}

void ConfigManager::ReadConfig(int32_t& index, const CarList& Cars) {
  if (Cars.empty()) return;
  Engine& engine = Engine::Get();
  Prefs& prefs = engine.prefs();
  ConfigInfo info;
  const int count = static_cast<int>(Cars.size());
  // Worked out in a copy, so that index changes only once the position is settled. A caller
  // passing -1 gets back the position actually used.
  int32_t resolved = index;
  if (resolved == -1) {
    resolved = prefs.GetInt(CarKeys::CurrentCar, 0);
    if (resolved < 0 || resolved >= count)
      Log::Error("存储的当前车辆无效：" + std::string(CarKeys::CurrentCar) + " = " + std::to_string(resolved) +
                 "（共 " + std::to_string(count) + " 辆）");
  }
  // The last car is never drawn here (a range that excludes count - 1).
  if (resolved < 0) resolved = engine.random().Range(0, count - 1);
  // A position past the end becomes the first car, while a negative one was drawn at random above:
  // with 3 cars, a stored 5 gives 0 and a stored -2 gives 0 or 1.
  if (resolved >= count) resolved = 0;
  if (resolved != index) index = resolved;
  info.carIndex = resolved;

  try {
    // If this throws, the colours already read are kept, the rest stay 0, and the car is still
    // dressed below.
    ReadColours(prefs, info);
  } catch (const std::exception& e) {
    Log::Error(std::string("读取配置异常！") + e.what());
  }

  GameObject* selected = nullptr;
  int n = 0;
  for (const Ref<GameObject>& entry : Cars) {
    GameObject* car = entry.get();
    if (!car) continue;
    car->SetActive(n == resolved);
    if (n == resolved) selected = car;
    ++n;
  }
  InitCar* rig = RigOf(selected);
  // Needs info.carIndex set above, since the part keys are built from it, and the rig for the size
  // of each group.
  ReadExtras(prefs, info, rig);

  Log::Info(ColourLine("读取颜色 R:", info.carBodyCorlor));
  if (selected && rig) {
    if (rig->BodyMaterial) rig->BodyMaterial->SetColor(Color(info.carBodyCorlor.r, info.carBodyCorlor.g, info.carBodyCorlor.b, 0));
    if (rig->WheelsMaterial)
      rig->WheelsMaterial->SetColor(Color(info.carWheelsCorlor.r, info.carWheelsCorlor.g, info.carWheelsCorlor.b, 0));
    if (rig->GlassMaterial) rig->GlassMaterial->SetColor(info.carGlassCorlor);
    if (rig->NeonMaterial) {
      info.carNeonCorlor.a = 1;
      rig->NeonMaterial->SetColor(info.carNeonCorlor);
    }
    const float metallic = info.carBodyGolssiness1, gloss = info.carBodyGolssiness2;
    // These two were read unchecked, so the range is tested here. A value outside it, or a NaN,
    // for which both comparisons fail, leaves the material's own finish and the rig's field as
    // they were.
    if (metallic >= 0 && metallic <= 1) {
      rig->BodyGlossColorVal = metallic;
      if (rig->BodyMaterial) rig->BodyMaterial->SetColor("_ReflectionColor", Color(metallic, metallic, metallic, 1));
    }
    if (gloss >= 0 && gloss <= 1) {
      rig->BodyGlossReflection = gloss;
      if (rig->BodyMaterial) rig->BodyMaterial->SetFloat("_ReflectionStrength", gloss);
    }
    // A blank plate leaves the text the car already has.
    if (rig->plateText && !Blank(info.sPlateTxt)) rig->plateText->text = info.sPlateTxt;
    for (int g = 1; g <= 7; ++g) rig->ShowParts(g, info.PartType(g));
  }
  Log::Info("车辆配置完成");
}

void ConfigManager::SaveParts(int32_t index, const InitCar& rig) {
  Prefs& prefs = Engine::Get().prefs();
  for (int g = 1; g <= 7; ++g) {
    const int count = rig.GetPartsCount(g);
    if (count <= 0) continue;
    // Nothing fitted is a choice too: stored as the count, which fits no part.
    const int fitted = rig.GetPartsIndex(g);
    // In a group of 3 parts, nothing fitted is stored as 3, which ReadExtras accepts; a stored -1
    // would read as never saved.
    prefs.SetInt(CarKeys::Part(g, index), fitted < 0 ? count : fitted);
  }
}

// Checks the entry and its rig before the first write, so a save that fails these checks leaves
// the stored current car and its parts untouched. The twelve shared colours are not written here.
void ConfigManager::SaveConfig(int32_t index, const CarList& Cars) {
  if (index < 0 || index >= static_cast<int32_t>(Cars.size()) || !Cars[index]) {
    Log::Error("保存配置失败，无效车辆！" + std::to_string(index));
    return;
  }
  InitCar* rig = RigOf(Cars[index].get());
  if (!rig) {
    Log::Error("保存配置失败，车辆未挂载脚本！" + std::to_string(index));
    return;
  }
  ConfigInfo info;
  info.carIndex = index;
  if (rig->BodyMaterial) info.carBodyCorlor = rig->BodyMaterial->color();
  if (rig->WheelsMaterial) info.carWheelsCorlor = rig->WheelsMaterial->color();
  if (rig->GlassMaterial) info.carGlassCorlor = rig->GlassMaterial->color();
  if (rig->NeonMaterial) {
    info.carNeonCorlor = rig->NeonMaterial->color();
    info.carNeonCorlor.a = 1;
  }
  if (rig->BodyMaterial) {
    info.carBodyGolssiness1 = rig->BodyMaterial->GetColor("_ReflectionColor").r;
    info.carBodyGolssiness2 = rig->BodyMaterial->GetFloat("_ReflectionStrength");
  }
  Log::Info(ColourLine("保存颜色R:", info.carBodyCorlor));
  for (int g = 1; g <= 7; ++g) info.PartType(g) = rig->GetPartsIndex(g);
  if (rig->plateText) info.sPlateTxt = rig->plateText->text;

  Prefs& prefs = Engine::Get().prefs();
  prefs.SetInt(CarKeys::CurrentCar, index);
  // What the player chose beyond the shared colours, so that the next read
  // shows it again. Like the car number, made durable by the next flush.
  SaveParts(index, *rig);
  if (rig->NeonMaterial) {
    prefs.SetFloat(CarKeys::NeonR, info.carNeonCorlor.r);
    prefs.SetFloat(CarKeys::NeonG, info.carNeonCorlor.g);
    prefs.SetFloat(CarKeys::NeonB, info.carNeonCorlor.b);
  }
  // Cleaned before storing, so the next read finds nothing to drop and logs no error.
  if (rig->plateText) prefs.SetString(CarKeys::Plate, CleanPlateText(info.sPlateTxt));
}

}  // namespace racer
