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

  // For a price the balance does not cover: first a notice of how many
  // coins are missing ("还差 300 金币" / "300 more coins needed"), then the
  // offer, so the player knows what the video is for.
  static GetCoinsPanel* OpenFor(int32_t price);
};

}  // namespace racer
