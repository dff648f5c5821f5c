// The store: a small hub from the main menu to the screens that no other
// screen opens (the skin, outfit, free-skin and weapon shops and the prize
// wheel). It only opens them; each keeps its own behaviour.
#pragma once
#include <functional>

#include "bridge/ad_show.h"
#include "engine/ui.h"
#include "shell/ui_manager.h"

namespace racer {

class StorePanel : public BasePanel {
  RACER_CLASS(StorePanel, BasePanel)
  StorePanel() : BasePanel({AdShow::AdCom, AdShow::AdHome}) {}
  Ref<Button> closeBtn;
  Ref<Button> skinShopBtn;
  Ref<Button> shopBtn;
  Ref<Button> unlockSkinShopBtn;
  Ref<Button> gunShopBtn;
  Ref<Button> turnBtn;

  void Init() override;
};

}  // namespace racer
