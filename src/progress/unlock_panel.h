// The level-unlock offer: the next level for a watched video. The level
// list opens it; the free-skin shop opens it too, and then its layout offers
// the skin's video instead (see PanelSwitch).
#pragma once
#include "progress/offer_panel.h"

namespace racer {

class UnlockPanel : public OfferPanel {
  RACER_CLASS(UnlockPanel, OfferPanel)
  UnlockPanel();
  Ref<Button> unLockBtn;
  Ref<Button> closeBtn;

  void Init() override { WireButtons(closeBtn, unLockBtn); }
  void UnLockLevel() { RequestReward(); }
};

}  // namespace racer
