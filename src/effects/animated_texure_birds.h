// Sprite-sheet animation on a renderer: the main texture is a sheet of
// tileX x tileY frames, shown one after another at framesPerSecond (the
// flock's wing beats).
#pragma once
#include "engine/render.h"

namespace racer {

class Animated_Texure_birds : public Component {
  RACER_CLASS(Animated_Texure_birds, Component)
  int uvAnimationTileX = 6;
  int uvAnimationTileY = 1;
  float framesPerSecond = 1;
  void Update() override;

  struct Frame {
    int index, u, v;
    Vec2 offset, scale;
  };
  // The frame shown at `time` seconds; a sheet without tiles shows frame 0 whole.
  static Frame FrameAt(double time, int tileX, int tileY, float fps);
};

}  // namespace racer
