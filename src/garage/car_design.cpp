/*
 * Reads car designs from JSON and answers questions about a car's shape and part groups.
 * LoadCarDesigns fetches the text and ParseCarDesigns walks its "cars" array, with ReadCar turning
 * each entry into a CarDesign. ReadCar and its helpers report bad data by throwing, and
 * ParseCarDesigns catches that per car, so one broken entry costs only itself. Optional values
 * that are absent keep the defaults of the design.
 */
#include "garage/car_design.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/resources.h"

namespace racer {

namespace {

// Indexed by group number, with an unused entry at 0. The names are also the keys under "parts" in
// the file, so the order ties the file to the numbers BuildCar tests for, such as 4 for wheels and
// 7 for exhausts.
const char* const kGroupNames[kPartGroups + 1] = {"", "spoiler", "bumper", "hood", "wheels", "skirts", "roof", "exhaust"};

// Accepts hex text with or without "#", or an array of three or four numbers with alpha 1 when the
// fourth is absent. Text that is not hex or an array that is too short throws and drops the whole
// car.
Color ReadColour(const nlohmann::json& j, const char* key, Color def) {
  if (!j.contains(key)) return def;
  const auto& v = j.at(key);
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    return Color::Hex(static_cast<uint32_t>(std::stoul(s, nullptr, 16)));
  }
  return Color(v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>(), v.size() > 3 ? v.at(3).get<float>() : 1.0f);
}

// An absent key leaves `out` as it was, so the default stands; a value of the wrong type throws.
void Read(const nlohmann::json& j, const char* key, float& out) {
  if (j.contains(key)) out = j.at(key).get<float>();
}
void Read(const nlohmann::json& j, const char* key, int& out) {
  if (j.contains(key)) out = j.at(key).get<int>();
}

// Whatever is fetched with at() is required: name, shape, profile, cabin and parts.
CarDesign ReadCar(const nlohmann::json& c) {
  CarDesign s;
  s.name = c.at("name").get<std::string>();
  Read(c, "price", s.price);
  Read(c, "HorsePower", s.HorsePower);
  Read(c, "Torque", s.Torque);
  Read(c, "BrakePower", s.BrakePower);
  s.price = std::max(0, s.price);
  s.body = ReadColour(c, "body", s.body);
  s.rims = ReadColour(c, "rims", s.rims);
  s.glass = ReadColour(c, "glass", s.glass);
  s.neon = ReadColour(c, "neon", s.neon);
  Read(c, "metallic", s.metallic);
  Read(c, "gloss", s.gloss);
  const auto& sh = c.at("shape");
  CarShape& d = s.shape;
  Read(sh, "halfWidth", d.halfWidth);
  Read(sh, "wheelRadius", d.wheelRadius);
  Read(sh, "wheelHalfWidth", d.wheelHalfWidth);
  Read(sh, "wheelX", d.wheelX);
  Read(sh, "wheelFront", d.wheelFront);
  Read(sh, "wheelRear", d.wheelRear);
  Read(sh, "archRadius", d.archRadius);
  Read(sh, "sill", d.sill);
  // Points are (z, y) and must run from nose to tail over the top, the order BodyOutline in
  // car_body.cpp builds on.
  for (const auto& p : sh.at("profile")) d.profile.push_back({p.at(0).get<float>(), p.at(1).get<float>()});
  if (d.profile.size() < 4) throw std::runtime_error("profile needs at least 4 points");
  const auto& cab = sh.at("cabin");
  Read(cab, "yBase", d.cabin.yBase);
  Read(cab, "yRoof", d.cabin.yRoof);
  Read(cab, "wBase", d.cabin.wBase);
  Read(cab, "wRoof", d.cabin.wRoof);
  Read(cab, "zFront", d.cabin.zFront);
  Read(cab, "zRear", d.cabin.zRear);
  Read(cab, "zRoofFront", d.cabin.zRoofFront);
  Read(cab, "zRoofRear", d.cabin.zRoofRear);
  if (sh.contains("bed")) {
    d.bedFront = sh.at("bed").at(0).get<float>();
    d.bedRear = sh.at("bed").at(1).get<float>();
  }
  if (sh.contains("head")) {
    const auto& h = sh.at("head");
    d.headY0 = h.at(0), d.headY1 = h.at(1), d.headX0 = h.at(2), d.headX1 = h.at(3);
  }
  if (sh.contains("tail")) {
    const auto& t = sh.at("tail");
    d.tailY0 = t.at(0), d.tailY1 = t.at(1), d.tailX0 = t.at(2), d.tailX1 = t.at(3);
  }
  const auto& parts = c.at("parts");
  // A missing group stays empty and unknown keys are ignored. File order is kept, and BuildCar
  // fits the first kind of each group.
  for (int g = 1; g <= kPartGroups; ++g)
    if (parts.contains(kGroupNames[g]))
      for (const auto& k : parts.at(kGroupNames[g])) s.parts[g].push_back(k.get<std::string>());
  return s;
}

}  // namespace

const char* PartGroupName(int group) { return group >= 1 && group <= kPartGroups ? kGroupNames[group] : ""; }

float CarShape::noseZ() const {
  float z = profile.empty() ? 2 : profile[0].x;
  for (Vec2 p : profile) z = std::max(z, p.x);
  return z;
}

float CarShape::tailZ() const {
  float z = profile.empty() ? -2 : profile[0].x;
  for (Vec2 p : profile) z = std::min(z, p.x);
  return z;
}

float CarShape::TopAt(float z) const {
  float best = 0;
  for (size_t i = 0; i + 1 < profile.size(); ++i) {
    Vec2 a = profile[i], b = profile[i + 1];
    // A positive product means both ends lie on the same side of z. Zero passes, so a z exactly on
    // a point still counts.
    if ((z - a.x) * (z - b.x) > 0) continue;
    float t = std::fabs(b.x - a.x) < 1e-5f ? 0 : (z - a.x) / (b.x - a.x);
    best = std::max(best, a.y + (b.y - a.y) * t);
  }
  return best;
}

std::vector<CarDesign> ParseCarDesigns(const std::string& text, const std::string& file) {
  std::vector<CarDesign> out;
  // The last argument turns parse exceptions off; bad text gives a discarded value, tested next.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.contains("cars") || !j.at("cars").is_array()) {
    Log::Error(file + ": 不是车辆列表");
    return out;
  }
  // Counts all entries for the error message, while ids count only the cars kept. If entry 1
  // fails, entry 2 gets id 1.
  int n = 0;
  for (const auto& c : j.at("cars")) {
    try {
      CarDesign s = ReadCar(c);
      // Ids are positions: the catalogue stores an id where the store reads a position.
      s.id = static_cast<int>(out.size());
      if (c.contains("id") && c.at("id").get<int>() != s.id)
        Log::Error(file + ": 车辆 " + s.name + " 的 id " + std::to_string(c.at("id").get<int>()) + " 不等于其位置 " +
                   std::to_string(s.id) + "，改用位置");
      out.push_back(std::move(s));
    } catch (const std::exception& e) {
      Log::Error(file + ": 第 " + std::to_string(n) + " 辆车无法读取：" + e.what());
    }
    ++n;
  }
  return out;
}

std::vector<CarDesign> LoadCarDesigns(const Resources& resources) {
  std::string text;
  if (!resources.ReadText("Cars/cars.json", text)) {
    Log::Error("找不到车辆列表 Cars/cars.json");
    return {};
  }
  return ParseCarDesigns(text, "Cars/cars.json");
}

}  // namespace racer
