// "Leave the game?" — shown only where the channel lets the game ask itself.
#pragma once
#include "engine/ui.h"
#include "shell/ui_manager.h"

namespace racer {

class ExitPanel : public BasePanel {
  RACER_CLASS(ExitPanel, BasePanel)
  Ref<Button> noBtn;
  Ref<Button> yesBtn;

  void Init() override;
  void ShowPanel() override;
  void HidePanel(std::function<void()> cellBack) override;
  static void ExitGame();
};

}  // namespace racer
