#include "progress/offer_panel.h"

#include <string>

#include "progress/panel_calls.h"

namespace racer {

RACER_REGISTER(OfferPanel)

void OfferPanel::RequestReward() {
  // The grant does not need the offer: it is paid even if the offer has
  // gone meanwhile.
  auto grant = offer_.grant;
  std::string cls = GetClass().name;
  RequestRewardVideo(
      offer_.video,
      [grant, cls] {
        grant(BrawnManager::Instance());
        UIManager::Instance().HidePanel(cls);
      },
      offer_.messages);
}

void OfferPanel::WireButtons(const Ref<Button>& closeButton, const Ref<Button>& videoButton) {
  if (Button* b = closeButton.get()) b->onClick.AddListener([cls = GetClass().name] {
    UIManager::Instance().HidePanel(cls);
    PlayButtonSound();
  });
  if (Button* b = videoButton.get()) b->onClick.AddListener(IfAlive(this, [](OfferPanel& p) {
    if (p.offer_.soundFirst) PlayButtonSound();
    p.RequestReward();
    if (!p.offer_.soundFirst) PlayButtonSound();
  }));
}

}  // namespace racer
