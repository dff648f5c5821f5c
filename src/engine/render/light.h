// Lights: the sun.
#pragma once
#include "engine/gameobject.h"

namespace racer {

enum class LightType { Directional = 1 };
RACER_ENUM(LightType, {{1, "Directional"}})

// The sun: it shines along its transform's forward direction.
class Light : public Component {
  RACER_CLASS(Light, Component)
  LightType type = LightType::Directional;
  Color color = Color::White();
  float intensity = 1;
  Vec3 direction() const;  // the way the light travels
  // The brightest enabled directional light; null when none.
  static Light* Main();
};

}  // namespace racer
