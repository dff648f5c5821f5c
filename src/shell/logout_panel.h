// "Log out of your account?"
#pragma once
#include "bridge/ad_show.h"
#include "engine/ui.h"
#include "shell/ui_manager.h"

namespace racer {

// Showing and closing it also send a request to the host.
class LogoutPanel : public BasePanel {
  RACER_CLASS(LogoutPanel, BasePanel)
  LogoutPanel() : BasePanel({AdShow::AdCom, AdShow::AdHome}) {}
  Ref<Button> noBtn;
  Ref<Button> yesBtn;

  void Init() override;
  // Static, so it can be called without a panel.
  static void LogoutGame();
};

}  // namespace racer
