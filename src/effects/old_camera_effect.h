// The old-film look on a camera: grain that jumps every frame, a vignette,
// and (monochrome) a sepia picture, in one full-screen pass.
#pragma once
#include <random>

#include "engine/render.h"

namespace racer {

class OldCameraEffect : public ImageEffect {
  RACER_CLASS(OldCameraEffect, ImageEffect)

  bool monochrome = true;
  float grainIntensityMin = 0.5f;  // [0, 5]
  float grainIntensityMax = 1;     // [0, 5]
  float grainSize = 1;             // [0.1, 50]: grain texels per screen texel
  TexturePtr grainTexture;
  TexturePtr Vignette;
  ShaderPtr OldCameraEffectShader;
  float OffsetR = 0.7f;  // "_Scale": how strongly the vignette darkens

  void Awake() override;
  void OnRenderImage(RenderTexture* src, RenderTexture* dst) override;
  void OnDisable() override;

  // Made on first use from OldCameraEffectShader; null until then.
  const MaterialPtr& material() const { return material_; }
  // Clamps the grain settings to their ranges, in the fields themselves.
  void ClampSettings();

 private:
  Material* GetMaterial();
  MaterialPtr material_;
  std::mt19937 random_;  // seeded from the engine's seed on wake
};

}  // namespace racer
