// The effects' own shaders, registered with their GLSL:
//   "Effects/OldFilm"       full-screen: sepia, jumping grain, vignette (OldCameraEffect)
//   "Effects/DepthOfField"  full-screen: blur growing with the distance from the focus,
//                           read from "_GlobalDepthTexture" (RenderDepth)
//   "Effects/Sprite"        unlit, see-through both ways, for sprite sheets and cloud sheets
// Properties and defaults are listed in docs/effects.md.
#pragma once

namespace racer {

// Into the running engine's registry; ones already there are kept.
void RegisterEffectShaders();

}  // namespace racer
