// The in-game panel: the HUD over the drive. Pause and settings buttons;
// it appears and goes at once (no fade), since it is the drive's frame.
#pragma once
#include "bridge/ad_show.h"
#include "engine/ui.h"
#include "shell/ui_manager.h"

namespace racer {

class GamePanel : public BasePanel {
  RACER_CLASS(GamePanel, BasePanel)
  Ref<Button> pauseBtn;
  Ref<Button> settingBtn;

  void Init() override;
  void ShowPanel() override;
  void HidePanel(std::function<void()> cellBack) override;
};

}  // namespace racer
