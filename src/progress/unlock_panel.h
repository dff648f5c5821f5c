// The level-unlock offer: the next level for a watched video. The level
// list opens it; the free-skin shop opens it too, and then its layout offers
// the skin's video instead (see PanelSwitch).
#pragma once
#include <functional>

#include "engine/ui.h"
#include "shell/ui_manager.h"

namespace racer {

class UnlockPanel : public BasePanel {
  RACER_CLASS(UnlockPanel, BasePanel)
  Ref<Button> unLockBtn;
  Ref<Button> closeBtn;

  void Init() override;
  void ShowPanel() override;
  void HidePanel(std::function<void()> cellBack) override;
  void UnLockLevel();
};

}  // namespace racer
