// "Leave the game?" — shown only where the channel lets the game ask itself.
#pragma once
#include "bridge/ad_show.h"
#include "engine/ui.h"
#include "shell/ui_manager.h"

namespace racer {

class ExitPanel : public BasePanel {
  RACER_CLASS(ExitPanel, BasePanel)
  ExitPanel() : BasePanel({nullptr, AdShow::AdHome}) {}
  Ref<Button> noBtn;
  Ref<Button> yesBtn;

  void Init() override;
  void ShowPanel() override;
  static void ExitGame();
};

}  // namespace racer
