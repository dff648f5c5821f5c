// A button that swells under the pointer and settles back when it leaves.
#pragma once
#include "engine/gameobject.h"
#include "engine/tween.h"
#include "engine/ui.h"

namespace racer {

class ButtonAnime : public Component, public PointerHandler {
  RACER_CLASS(ButtonAnime, Component)
  float Rate = 1.15f;
  float btnTime = 0.25f;
  Vec3 BaseScale{1, 1, 1};

  void Start() override;
  void OnPointerEnter(const PointerEvent&) override { Grow(); }
  void OnPointerDown(const PointerEvent&) override { Grow(); }
  void OnPointerExit(const PointerEvent&) override { Settle(); }
  void OnPointerUp(const PointerEvent&) override { Settle(); }
  int HandledEvents() const override { return kDown | kUp | kEnter | kExit; }

 private:
  void Grow();
  void Settle();
  void ScaleTo(Vec3 to);
  TweenPtr current_;
};

}  // namespace racer
