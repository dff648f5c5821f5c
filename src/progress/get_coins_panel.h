// The coin offer: 5000 coins for a watched video. Buyers open it when the
// balance does not cover a price.
#pragma once
#include "progress/offer_panel.h"

namespace racer {

class GetCoinsPanel : public OfferPanel {
  RACER_CLASS(GetCoinsPanel, OfferPanel)
  GetCoinsPanel();
  Ref<Button> noBtn;
  Ref<Button> freeBtn;

  void Init() override { WireButtons(noBtn, freeBtn); }
  void GetCoins() { RequestReward(); }
};

}  // namespace racer
