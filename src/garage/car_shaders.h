// The car's own shaders, registered by the game with their GLSL:
//   "Racer/CarPaint"  painted body under a clear coat
//   "Racer/Glass"     tinted windows, more mirror at grazing angles
//   "Racer/Neon"      additive light under the car, fading with vertex alpha
// Properties and defaults are listed in docs/rendering.md.
#pragma once

namespace racer {

class Engine;

// Into the running engine's shader registry; shaders already registered
// under these names are kept, so calling it again does no harm. Call it
// before making car materials (scene set-up does).
void RegisterCarShaders(Engine& engine);

}  // namespace racer
