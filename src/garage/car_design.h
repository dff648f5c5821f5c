// The cars as data (assets/Cars/cars.json): identity, price and stats, the
// default paint, the body's dimensions and silhouette, and which parts each
// of the seven part groups offers. The car builder turns one into a car.
#pragma once
#include <string>
#include <vector>

#include "engine/math.h"

namespace racer {

class Resources;

struct CarCabin {
  float yBase = 0.96f, yRoof = 1.36f;   // belt line and roof height
  float wBase = 0.80f, wRoof = 0.64f;   // half widths at the belt and the roof
  float zFront = 0.85f, zRear = -1.50f; // where the windscreen and rear window meet the body
  float zRoofFront = 0.02f, zRoofRear = -0.92f;
};

struct CarShape {
  float halfWidth = 0.88f;
  float wheelRadius = 0.34f, wheelHalfWidth = 0.13f;
  float wheelX = 0.80f, wheelFront = 1.35f, wheelRear = -1.35f;
  float archRadius = 0.41f;
  float sill = 0.26f;
  std::vector<Vec2> profile;  // (z, y), nose bottom over the top to the tail bottom
  CarCabin cabin;
  float bedFront = 0, bedRear = 0;  // an open load bed between these z (pickups); equal: none
  float headY0 = 0.5f, headY1 = 0.62f, headX0 = 0.46f, headX1 = 0.80f;  // head lamps on the nose
  float tailY0 = 0.65f, tailY1 = 0.75f, tailX0 = 0.47f, tailX1 = 0.79f;  // tail lamps
  float noseZ() const;  // the front-most and rear-most points of the profile
  float tailZ() const;
  // Height of the top of the silhouette at z (the highest crossing).
  float TopAt(float z) const;
};

// Part groups by number: 1 spoilers, 2 bumpers, 3 hoods, 4 wheels, 5 skirts,
// 6 roof items, 7 exhausts. Each entry names a kind the builder knows.
inline constexpr int kPartGroups = 7;
const char* PartGroupName(int group);  // "spoiler", "bumper", ...

struct CarDesign {
  int id = 0;
  std::string name;
  int price = 0;
  int HorsePower = 50, Torque = 50, BrakePower = 50;
  Color body = Color::Hex(0xD7262E);
  Color rims = Color::Hex(0xC9CDD2);
  Color glass = Color(0.10f, 0.13f, 0.17f, 0.6f);
  Color neon = Color::Hex(0x19E3FF);
  float metallic = 0.35f, gloss = 0.7f;
  CarShape shape;
  std::vector<std::string> parts[kPartGroups + 1];  // [1..7]
};

// Reads "Cars/cars.json". A car that cannot be read is logged and left out;
// ids are the cars' positions in the file's list (a different id is logged
// and replaced), as every car list relies on.
std::vector<CarDesign> LoadCarDesigns(const Resources& resources);
std::vector<CarDesign> ParseCarDesigns(const std::string& json, const std::string& file);

}  // namespace racer
