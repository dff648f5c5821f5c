// The small pictures the effects use, drawn in code (seeded, so the same
// every run): film grain, a vignette, a bird's wing beat as a 6 x 1 sheet,
// a sheet of clouds and water ripples. Each is made once per call; keep it.
#pragma once
#include "engine/resources.h"

namespace racer {

TexturePtr GrainTexture(int size = 128);
TexturePtr VignetteTexture(int size = 128);
// Six frames of a bird seen from below, wings up to wings down and back.
TexturePtr BirdSheetTexture(int frameSize = 64);
TexturePtr CloudTexture(int size = 256);   // white with alpha, tiles seamlessly
TexturePtr RippleTexture(int size = 64);   // light ripples on white, tiles seamlessly
// A square button picture in the given colour with a light rim.
TexturePtr ButtonTexture(unsigned rgb, int size = 64);

}  // namespace racer
