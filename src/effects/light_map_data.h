// Where a renderer's light map lies: which atlas and which part of it. A
// container asset keeps these records for a whole scene, as parallel arrays.
#pragma once
#include <string>
#include <vector>

#include "engine/render.h"

namespace racer {

class LightMapData : public Component {
  RACER_CLASS(LightMapData, Component)
  struct RendererInfo {
    Ref<Renderer> renderer;
    int lightmapIndex = -1;
    Vec4 lightmapOffsetScale{1, 1, 0, 0};
  };
  RendererInfo m_RendererInfo;
  // Records the object's renderer and, when there is one, its placement.
  void GetInfo();
};

// A stored asset: records of many renderers, index for index.
struct LightMapDataContainerObject {
  std::vector<int> lightmapIndexes;
  std::vector<Vec4> lightmapOffsetScales;

  void Add(const LightMapData::RendererInfo& info);
  // As JSON: {"lightmapIndexes": [..], "lightmapOffsetScales": [[x, y, z, w], ..]}.
  std::string ToJson() const;
  // False (and `error` says why) when the text is not such an asset; the
  // container is then left as it was.
  bool FromJson(const std::string& text, std::string& error);
};

}  // namespace racer
