// The pause panel: the game stands still (time scale 0) while it is open.
// Resume closes it; restart (one brawn) goes through the loading scene,
// home through the loading scene back to the menu.
#pragma once
#include "bridge/ad_show.h"
#include "engine/ui.h"
#include "shell/ui_manager.h"

namespace racer {

class PausePanel : public BasePanel {
  RACER_CLASS(PausePanel, BasePanel)
  PausePanel() : BasePanel({AdShow::AdPause, AdShow::AdInGame}) {}
  Ref<Button> restartBtn;
  Ref<Button> homeBtn;
  Ref<Button> resumeBtn;

  void Init() override;
  void ShowPanel() override;
  void HidePanel(std::function<void()> cellBack) override;

  void Restart();
  void GoHome();
  void Resume();
};

}  // namespace racer
