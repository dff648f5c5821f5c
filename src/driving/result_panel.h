// What the win and lost panels share: restart the level (one brawn) through
// the loading scene, or go straight home to the main menu. Each hides only
// itself; the game runs at full speed again whatever the drive left.
#pragma once
#include "bridge/ad_show.h"
#include "engine/ui.h"
#include "shell/ui_manager.h"

namespace racer {

class ResultPanel : public BasePanel {
  RACER_CLASS(ResultPanel, BasePanel)
  explicit ResultPanel(HostRequests requests) : BasePanel(requests) {}

  Ref<Button> restartBtn;
  Ref<Button> homeBtn;
  Ref<Text> message;  // a line about how the level ended (optional)

  void Restart();
  void GoHome();

 protected:
  // Restart and home, each followed by the button sound.
  void WireButtons();
  // The panel's own result sound, after the base fade-in.
  void ShowWithSound(const char* sound);
  void HideSelf();
};

}  // namespace racer
