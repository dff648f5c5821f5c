/*
 * Keeps the existing lights in a shared registry and picks the strongest usable directional one as
 * the main light.
 */
#include "engine/render/light.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/render/registry.h"

namespace racer {

RACER_REGISTER(Light,
               c.Field("type", &Light::type);
               c.Field("color", &Light::color);
               c.Field("intensity", &Light::intensity))

Light::Light() { Registry().lights.push_back(this); }
Light::~Light() {
  auto& lights = Registry().lights;
  lights.erase(std::remove(lights.begin(), lights.end(), this), lights.end());
}

Vec3 Light::direction() const { return transform()->forward().Normalized(); }

Light* Light::Main() {
  if (!Engine::Exists()) return nullptr;
  Light* best = nullptr;
  // Starts below zero so that a light of zero intensity can still be chosen.
  float bestPower = -1;
  for (Light* l : Registry().lights) {
    if (!l->IsActiveAndEnabled() || l->gameObject()->destroying() || l->type != LightType::Directional) continue;
    // Brightness weighs the colour channels: white at intensity 1 scores 1.0 and beats pure green
    // at 1.5, which scores 0.885. On a tie the earlier registered light stays.
    float power = l->intensity * (0.3f * l->color.r + 0.59f * l->color.g + 0.11f * l->color.b);
    if (power > bestPower) best = l, bestPower = power;
  }
  return best;
}

}  // namespace racer
