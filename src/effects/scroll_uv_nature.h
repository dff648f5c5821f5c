// Scrolls a renderer's main texture with game time (water, clouds).
#pragma once
#include "engine/render.h"

namespace racer {

class ScrollUV_Nature : public Component {
  RACER_CLASS(ScrollUV_Nature, Component)
  float scrollSpeed_X = 0.5f;  // texture widths per second
  float scrollSpeed_Y = 0.5f;
  void Update() override;
};

}  // namespace racer
