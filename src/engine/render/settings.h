// Render settings (ambient light, sky, fog) and quality levels.
#pragma once
#include <string>
#include <vector>

#include "engine/render/material.h"

namespace racer {

struct RenderSettings {
  static Color ambientLight;
  // The sky when a camera clears to it and no skybox material is set; also
  // what shiny surfaces reflect and the ambient light above and below.
  static Color skyTopColor;
  static Color skyHorizonColor;
  static Color skyBottomColor;
  static MaterialPtr skybox;
  static bool fog;
  static Color fogColor;
  static float fogStartDistance;
  static float fogEndDistance;
  static void Reset();
};

// What one quality level draws. General knobs only: each facility reads the
// ones that concern it from QualitySettings::current() when it draws or
// builds, so a change takes effect at the next frame or build.
struct QualityLevel {
  std::string name;
  int pixelLightCount = 1;      // 0: lighting per vertex
  int antiAliasing = 0;         // samples for cameras that clear: 0, 2, 4 or 8
  float renderScale = 1;        // 3-D view's pixels per screen pixel along each side (0.5..1)
  float minRenderScale = 1;     // the lowest dynamic resolution may take it to (engine/render/dynamic_resolution.h)
  int shadowQuality = 0;        // 0 none, 1 simple (blob), 2 soft
  int shadowMapSize = 0;        // pixels a side of a shadow map, where one is drawn
  int reflectionSize = 256;     // pixels a side of a mirror or reflection texture
  float particleDensity = 1;    // fraction of the particles an emitter asks for
  float foliageDensity = 1;     // fraction of trees and grass placed
  float drawDistance = 500;     // metres: farthest detail (foliage, props) drawn
};

struct QualitySettings {
  static const std::vector<QualityLevel>& levels();
  static std::vector<std::string> names();
  static int GetQualityLevel();
  // Out-of-range levels are clamped (and logged).
  static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
  static const QualityLevel& current();
  // Of the current level; may be changed for a while (the mirror turns it off).
  static int pixelLightCount;
  static void Reset();
};

}  // namespace racer
