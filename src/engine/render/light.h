// Lights: the sun.
#pragma once
#include "engine/gameobject.h"

namespace racer {

enum class LightType { Directional = 1 };
RACER_ENUM(LightType, {{1, "Directional"}})

// The sun: it shines along its transform's forward direction.
class Light : public Component {
  RACER_CLASS(Light, Component)
  Light();
  ~Light() override;
  LightType type = LightType::Directional;
  Color color = Color::White();
  float intensity = 1;
  Vec3 direction() const;  // the way the light travels
  // The brightest enabled directional light on an active object; null when
  // none. The renderer asks for it for every program of every camera, so it
  // looks through the lights that exist, not through the scene.
  static Light* Main();
};

}  // namespace racer
