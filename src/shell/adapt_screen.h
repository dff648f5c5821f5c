// The unsafe-area inset for an element that is not a panel.
#pragma once
#include "engine/gameobject.h"

namespace racer {

class AdaptScreen : public Component {
  RACER_CLASS(AdaptScreen, Component)
  Ref<RectTransform> formTransForm;
  bool IsPortrait = false;
  int32_t hight = 0;
  int32_t width = 0;

  void Start() override;
};

}  // namespace racer
