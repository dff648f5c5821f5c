// A touchable element that hands its pointer events to handlers wired by the
// driving scene: the on-screen pedals and steering hold a car control from
// pointer down to pointer up.
#pragma once
#include "engine/gameobject.h"
#include "engine/signal.h"
#include "engine/ui.h"

namespace racer {

class GameButton : public Component, public PointerHandler {
  RACER_CLASS(GameButton, Component)
  Signal<> onPointerDown;
  Signal<> onPointerUp;
  Signal<> onPointerEnter;

  void OnPointerDown(const PointerEvent&) override { onPointerDown.Invoke(); }
  void OnPointerUp(const PointerEvent&) override { onPointerUp.Invoke(); }
  void OnPointerEnter(const PointerEvent&) override { onPointerEnter.Invoke(); }
  int HandledEvents() const override { return kDown | kUp | kEnter; }
};

// Holds the dashboard's power button and its hint, and the pedal and
// steering controls; the scene wires them, this keeps them together.
class KeyDown : public Component {
  RACER_CLASS(KeyDown, Component)
  Ref<Button> power;
  Ref<GameObject> powerTips;
  Ref<GameButton> up, down, left, right, stop;
};

}  // namespace racer
