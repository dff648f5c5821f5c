// The coin offer: 5000 coins for a watched video. Buyers open it when the
// balance does not cover a price.
#pragma once
#include <functional>

#include "engine/ui.h"
#include "shell/ui_manager.h"

namespace racer {

class GetCoinsPanel : public BasePanel {
  RACER_CLASS(GetCoinsPanel, BasePanel)
  Ref<Button> noBtn;
  Ref<Button> freeBtn;

  void Init() override;
  void ShowPanel() override;
  void HidePanel(std::function<void()> cellBack) override;
  void GetCoins();
};

}  // namespace racer
