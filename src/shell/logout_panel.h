// "Log out of your account?"
#pragma once
#include "engine/ui.h"
#include "shell/ui_manager.h"

namespace racer {

class LogoutPanel : public BasePanel {
  RACER_CLASS(LogoutPanel, BasePanel)
  Ref<Button> noBtn;
  Ref<Button> yesBtn;

  void Init() override;
  void ShowPanel() override;
  void HidePanel(std::function<void()> cellBack) override;
  static void LogoutGame();
};

}  // namespace racer
