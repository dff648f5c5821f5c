// The game's graphics quality levels: what each of the six levels (0..5)
// draws, and applying one. The options panel offers 0, 1, 3 and 5; the
// level chosen is stored under "appseting_QualityLevel".
#pragma once

namespace racer {

inline constexpr const char* kQualityLevelKey = "appseting_QualityLevel";
inline constexpr int kDefaultQualityLevel = 3;

// Applies `level` (clamped to 0..5, with a log line when outside).
void ApplyQualityLevel(int level);

}  // namespace racer
