/*
 * Draws the film pass with fresh random grain for each rendered frame. Awake seeds the generator
 * and switches the effect off where image effects are unsupported. OnRenderImage clamps the
 * settings, gets the material, fills in its inputs and blits; OnDisable drops the material, and
 * the next render builds it anew.
 */
#include "effects/old_camera_effect.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/log.h"

namespace racer {

RACER_REGISTER(OldCameraEffect, c.Field("monochrome", &OldCameraEffect::monochrome);
               c.Field("grainIntensityMin", &OldCameraEffect::grainIntensityMin);
               c.Field("grainIntensityMax", &OldCameraEffect::grainIntensityMax);
               c.Field("grainSize", &OldCameraEffect::grainSize); c.Field("OffsetR", &OldCameraEffect::OffsetR))

void OldCameraEffect::Awake() {
  // The grain follows the run's seed, so a seeded run films the same frames.
  random_.seed(static_cast<std::mt19937::result_type>(Engine::Get().config().seed));
  if (!SystemInfo::supportsImageEffects) {
    Log::Info("OldCameraEffect: 设备不支持屏幕特效, 已关闭");
    SetEnabled(false);
  }
}

// The minimum may still exceed the maximum afterwards; OnRenderImage sorts the two when it draws.
void OldCameraEffect::ClampSettings() {
  grainIntensityMin = std::clamp(grainIntensityMin, 0.0f, 5.0f);
  grainIntensityMax = std::clamp(grainIntensityMax, 0.0f, 5.0f);
  grainSize = std::clamp(grainSize, 0.1f, 50.0f);
}

// Returns null while no shader is set and tries again on the next call, so the shader may be
// assigned late.
Material* OldCameraEffect::GetMaterial() {
  if (!material_ && OldCameraEffectShader) {
    material_ = std::make_shared<Material>(OldCameraEffectShader);
    material_->name = "OldCameraEffect (hidden)";
  }
  return material_.get();
}

void OldCameraEffect::OnRenderImage(RenderTexture* src, RenderTexture* dst) {
  // Must come before grainSize is used as a divisor below: the clamp keeps it at 0.1 or more.
  ClampSettings();
  Material* m = GetMaterial();
  if (!m) {
    // Without its shader the picture passes through unchanged.
    Graphics::Blit(src, dst);
    return;
  }
  m->SetTexture("_GrainTex", grainTexture);
  m->SetFloat("_Scale", OffsetR);
  m->SetTexture("_Vignette", Vignette);
  m->SetFloat("_Monochrome", monochrome ? 1.0f : 0.0f);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const float r1 = unit(random_), r2 = unit(random_);
  // A missing grain texture counts as one texel.
  const float sw = static_cast<float>(Engine::Get().screen().width);
  const float sh = static_cast<float>(Engine::Get().screen().height);
  const float gw = grainTexture ? static_cast<float>(std::max(1, grainTexture->width)) : 1.0f;
  const float gh = grainTexture ? static_cast<float>(std::max(1, grainTexture->height)) : 1.0f;
  // The offset moves the grain to a random place; the scale says how often it repeats. A 1920
  // pixel wide screen with a 128 texel texture gives 15 repeats at grainSize 1 and 7.5, so coarser
  // grain, at 2.
  m->SetVector("_GrainOffsetScale", {r1, r2, sw / gw / grainSize, sh / gh / grainSize});
  // The distribution requires its lower bound first, whichever way round the fields are set.
  std::uniform_real_distribution<float> intensity(std::min(grainIntensityMin, grainIntensityMax),
                                                  std::max(grainIntensityMin, grainIntensityMax));
  m->SetFloat("_Intensity", intensity(random_));
  Graphics::Blit(src, dst, m);
}

void OldCameraEffect::OnDisable() { material_.reset(); }

}  // namespace racer
