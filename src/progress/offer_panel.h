// The pattern of the three offers (coins, brawns, the next level): a close
// button, and a video button whose watched video grants one reward through
// the ledger, closes the offer and congratulates; after a failed video only
// the failure is told and the offer stays. The ledger's own announcement
// refreshes whatever shows the reward. Each offer names its two buttons
// (fields of its own, as its layout binds them) and its values.
#pragma once
#include <utility>

#include "bridge/ad_show.h"
#include "engine/ui.h"
#include "progress/brawn_manager.h"
#include "progress/reward_video.h"
#include "shell/ui_manager.h"

namespace racer {

class OfferPanel : public BasePanel {
  RACER_CLASS(OfferPanel, BasePanel)
  struct Offer {
    const char* video;  // the video request's parameter
    bool soundFirst;    // the video button plays its sound before asking
    void (*grant)(BrawnManager& ledger);
    RewardMessages messages;
  };
  explicit OfferPanel(Offer offer) : BasePanel({AdShow::AdCom, AdShow::AdHome}), offer_(std::move(offer)) {}

  // The request operation: asks for the video; grants only once it was
  // watched, then hides this offer.
  void RequestReward();

 protected:
  // Each offer's Init: the close button hides the offer, then plays the
  // button sound; the video button asks, with its sound before or after.
  void WireButtons(const Ref<Button>& closeButton, const Ref<Button>& videoButton);

 private:
  Offer offer_;
};

}  // namespace racer
