// The brawn offer: 2 brawns for a watched video, with no ceiling. The level
// screens open it when brawns run out.
#pragma once
#include <functional>

#include "engine/ui.h"
#include "shell/ui_manager.h"

namespace racer {

class BrawnPanel : public BasePanel {
  RACER_CLASS(BrawnPanel, BasePanel)
  Ref<Button> noBtn;
  Ref<Button> freeBtn;

  void Init() override;
  void ShowPanel() override;
  void HidePanel(std::function<void()> cellBack) override;
  void GetBrawn();
};

}  // namespace racer
