/*
 * Forwards the chosen quality level unchanged to the engine's QualitySettings.
 */
#include "garage/showroom/quality.h"

#include "engine/render.h"

namespace racer {

void ApplyQualityLevel(int level) { QualitySettings::SetQualityLevel(level, true); }

}  // namespace racer
