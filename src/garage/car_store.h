// The car's stored values: the keys, and the reads that keep a damaged or
// older installation drawable (a colour that is not a number, a plate of
// thousands of characters or with control characters).
#pragma once
#include <string>

#include "engine/math.h"

namespace racer {

class Prefs;

namespace CarKeys {
inline constexpr const char* CurrentCar = "CurrentCarNum";
inline constexpr const char* Collect = "CollectCars";  // + id: 0 not owned, 1 owned, 2 in use
// The twelve colour keys, shared by every car, in their stored order.
inline constexpr const char* kColour[12] = {
    "CarBodyColorR",   "CarBodyColorG",   "CarBodyColorB",   "CarBodyColorColorVal",
    "CarBodyColorReflection", "CarWheelsColorR", "CarWheelsColorG", "CarWheelsColorB",
    "CarGlassColorR",  "CarGlassColorG",  "CarGlassColorB",  "CarGlassColorA"};
// Beside them, so that a paid-for save keeps what the player chose.
inline constexpr const char* NeonR = "CarNeonColorR";
inline constexpr const char* NeonG = "CarNeonColorG";
inline constexpr const char* NeonB = "CarNeonColorB";
inline constexpr const char* Plate = "CarPlateText";
// "CarPartsType<group>Car<car position>": the fitted part's index, per car.
std::string Part(int group, int carIndex);
}  // namespace CarKeys

// A stored colour channel or finish value in 0..1. A value that is not a
// finite number reads as `def`; one outside 0..1 is clamped. Either is one
// error line naming the key.
float ReadUnitFloat(const Prefs& prefs, const std::string& key, float def);

// At most this many characters on a plate.
inline constexpr size_t kPlateMaxChars = 12;
// The plate as it may be drawn: control characters (and broken UTF-8)
// dropped, cut to kPlateMaxChars characters. `changed` tells whether
// anything was dropped.
std::string CleanPlateText(const std::string& text, bool* changed = nullptr);

// A float in the platform's default decimal form ("1", "0.5", "0.2").
std::string FloatText(float v);

}  // namespace racer
