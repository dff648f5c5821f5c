// Photo mode's lens: what is nearer or farther than the focus blurs, more so
// the farther from it. Reads the depth a RenderDepth on the same camera
// publishes; without one the picture passes through sharp.
#pragma once
#include "engine/render.h"

namespace racer {

class DepthOfField : public ImageEffect {
  RACER_CLASS(DepthOfField, ImageEffect)
  float focusDistance = -1;  // metres from the camera; below 0: whatever is at the centre
  float focusRange = 8;      // metres from the focus to full blur
  float blurSize = 5;        // pixels of the widest blur
  void OnRenderImage(RenderTexture* src, RenderTexture* dst) override;
  void OnDisable() override { material_.reset(); }

 private:
  MaterialPtr material_;
};

}  // namespace racer
