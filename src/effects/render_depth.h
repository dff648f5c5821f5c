// A depth pre-pass on a camera: before the camera culls, the scene is drawn
// once more with a replacement shader that writes each pixel's distance, and
// the picture is published to every shader as "_GlobalDepthTexture" (with
// its size in "_GlobalDepthTextureSize"). Off where the device cannot make
// depth textures.
#pragma once
#include "engine/render.h"

namespace racer {

class RenderDepth : public CameraHook {
  RACER_CLASS(RenderDepth, CameraHook)

  ShaderPtr depthShader;           // the replacement ("Racer/Depth" writes distance)
  RenderTexturePtr renderTexture;  // this frame's, from the pool
  Ref<GameObject> shaderCamera;    // hidden "ShaderCamera", made once

  void Awake() override;
  void OnPreCull() override;
  void OnPostRender() override;
  void OnDisable() override;
};

}  // namespace racer
