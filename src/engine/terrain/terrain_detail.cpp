#include "terrain_detail.h"

#include <algorithm>

#include "engine/render/settings.h"

namespace racer {

TerrainDetail TerrainDetailFor(int level) {
  // "Very Low" keeps a software-rendered frame smooth; "Ultra" shows the
  // forest to the fog line and grass well beyond the car.
  static const TerrainDetail kLevels[6] = {
      {50, 0.35f, 0.3f, 0.3f, 0.05f, false}, {70, 0.5f, 0.45f, 0.45f, 0.1f, false}, {90, 0.65f, 0.6f, 0.6f, 0.15f, true},
      {120, 0.8f, 0.8f, 0.75f, 0.25f, true}, {160, 1, 1, 1, 0.35f, true},              {220, 1.25f, 1, 1.2f, 0.5f, true},
  };
  return kLevels[std::clamp(level, 0, 5)];
}

TerrainDetail CurrentTerrainDetail() { return TerrainDetailFor(QualitySettings::GetQualityLevel()); }

}  // namespace racer
