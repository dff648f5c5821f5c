/*
 * Turns focus settings in metres into the shader's 0..1 depth units and draws the blur pass. The
 * material is made on the first rendered frame, and again after OnDisable has dropped it.
 */
#include "effects/depth_of_field.h"

#include <algorithm>

#include "effects/effect_shaders.h"

namespace racer {

RACER_REGISTER(DepthOfField, c.Field("focusDistance", &DepthOfField::focusDistance);
               c.Field("focusRange", &DepthOfField::focusRange); c.Field("blurSize", &DepthOfField::blurSize))

void DepthOfField::OnRenderImage(RenderTexture* src, RenderTexture* dst) {
  if (!material_) {
    RegisterEffectShaders();
    material_ = Material::Create("Effects/DepthOfField", "DepthOfField (hidden)");
  }
  auto* cam = GetComponent<Camera>();
  // The depth texture counts from the near to the far plane as 0..1.
  const float span = cam ? std::max(cam->farClipPlane - cam->nearClipPlane, 1e-3f) : 1000.0f;
  const float near = cam ? cam->nearClipPlane : 0;
  // With planes at 1 and 101, a focus at 26 m gives (26 - 1) / 100 = 0.25. The -1 bypasses the
  // clamp because the shader reads a negative depth as "use the centre".
  material_->SetFloat("_FocusDepth", focusDistance < 0 ? -1.0f : std::clamp((focusDistance - near) / span, 0.0f, 1.0f));
  material_->SetFloat("_FocusRange", std::max(focusRange, 0.01f) / span);
  material_->SetFloat("_BlurSize", std::clamp(blurSize, 0.0f, 32.0f));
  Graphics::Blit(src, dst, material_.get());
}

}  // namespace racer
