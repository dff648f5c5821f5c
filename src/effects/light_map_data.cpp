/*
 * Copies light-map placement from a renderer into a record and keeps such records as two parallel
 * arrays that go to and from JSON. GetInfo fills the record, Add appends it to a container, and
 * ToJson and FromJson carry the container as text. An entry's position is what ties its index to
 * its scale.
 */
#include "effects/light_map_data.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace racer {

RACER_REGISTER(LightMapData, )

void LightMapData::GetInfo() {
  auto* r = GetComponent<Renderer>();
  // Stored even when null; the index and scale then keep their earlier values.
  m_RendererInfo.renderer = r;
  if (!r) return;
  m_RendererInfo.lightmapIndex = r->lightmapIndex;
  m_RendererInfo.lightmapOffsetScale = r->lightmapScaleOffset;
}

// Pushing to both arrays together keeps them equal in length, which FromJson insists on.
void LightMapDataContainerObject::Add(const LightMapData::RendererInfo& info) {
  lightmapIndexes.push_back(info.lightmapIndex);
  lightmapOffsetScales.push_back(info.lightmapOffsetScale);
}

std::string LightMapDataContainerObject::ToJson() const {
  nlohmann::json j;
  j["lightmapIndexes"] = lightmapIndexes;
  nlohmann::json scales = nlohmann::json::array();
  for (const Vec4& v : lightmapOffsetScales) scales.push_back({v.x, v.y, v.z, v.w});
  j["lightmapOffsetScales"] = scales;
  return j.dump();
}

bool LightMapDataContainerObject::FromJson(const std::string& text, std::string& error) {
  // With exceptions switched off, bad text yields a discarded value instead of a throw.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return error = "not a JSON object", false;
  const auto idx = j.find("lightmapIndexes");
  const auto sc = j.find("lightmapOffsetScales");
  if (idx == j.end() || !idx->is_array() || sc == j.end() || !sc->is_array())
    return error = "lightmapIndexes and lightmapOffsetScales must both be arrays", false;
  if (idx->size() != sc->size()) return error = "the two arrays differ in length", false;
  std::vector<int> indexes;
  std::vector<Vec4> scales;
  for (const auto& v : *idx) {
    // A number written as 1.0 is refused too, since it parses as floating point.
    if (!v.is_number_integer()) return error = "a light-map index is not an integer", false;
    indexes.push_back(v.get<int>());
  }
  for (const auto& v : *sc) {
    if (!v.is_array() || v.size() != 4) return error = "an offset-scale is not four numbers", false;
    float f[4];
    for (int i = 0; i < 4; ++i) {
      if (!v[i].is_number() || !std::isfinite(v[i].get<double>())) return error = "an offset-scale is not four numbers", false;
      f[i] = v[i].get<float>();
    }
    scales.push_back({f[0], f[1], f[2], f[3]});
  }
  // Reached once each entry has passed, so a failure above leaves the container untouched.
  lightmapIndexes = std::move(indexes);
  lightmapOffsetScales = std::move(scales);
  return true;
}

}  // namespace racer
