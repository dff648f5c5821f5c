// The back key: Escape on the desktop, the phone's back key (which arrives
// as Escape too). It closes the topmost panel through that panel's own
// close control, as a tap on it would; on the bare main menu it asks to
// quit. Lives on the root canvas, so it works in every scene.
#pragma once
#include "engine/gameobject.h"

namespace racer {

class BasePanel;
class Button;

class BackKey : public Component {
  RACER_CLASS(BackKey, Component)
  void Update() override;
  void LateUpdate() override;

  // What the key does now, without doing it (also for tests).
  // The panel on top that takes input: the last one on the canvas that is
  // shown and not on its way out (a panel still waiting unseen, as the
  // exit panel does for the channel's answer, is not on top).
  static BasePanel* TopPanel();
  // The control that closes `panel`: its close or back button, or the
  // cancelling answer of a question ("No", a message's "Ok"). Null when it
  // has none (the popup of a prize, the drive's controls).
  static Button* CloseControlOf(BasePanel& panel);
  // Presses it, or opens the exit question on the bare main menu.
  static void Back();

 private:
  bool typing_ = false;  // a text field had focus at the end of the last frame
};

}  // namespace racer
