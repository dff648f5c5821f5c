// The brawn offer: 2 brawns for a watched video, with no ceiling. The level
// screens open it when brawns run out.
#pragma once
#include "progress/offer_panel.h"

namespace racer {

class BrawnPanel : public OfferPanel {
  RACER_CLASS(BrawnPanel, OfferPanel)
  BrawnPanel();
  Ref<Button> noBtn;
  Ref<Button> freeBtn;

  void Init() override { WireButtons(noBtn, freeBtn); }
  void GetBrawn() { RequestReward(); }
};

}  // namespace racer
