/*
 * Asks the host for the channel settings when each view starts and shows or hides menu controls
 * from the reply. AdShowView changes its own controls and also wires two of its buttons, while the
 * icon and side-bar views share one helper whose reply sets every object of their class.
 * AdShowNotBtnView reads no settings and only sends its request for an icon ad.
 */
#include "ads/channel_views.h"

#include "bridge/ad_show.h"
#include "bridge/client_ide.h"
#include "engine/engine.h"
#include "shell/bk_music.h"

namespace racer {

RACER_REGISTER(AdShowView, c.Field("policyButton", &AdShowView::policyButton);
               c.Field("moreButton", &AdShowView::moreButton); c.Field("resButton", &AdShowView::resButton);
               c.Field("emailText", &AdShowView::emailText);
               c.Message("OnClickPolicyButton", &AdShowView::OnClickPolicyButton);
               c.Message("OnClickMoreButton", &AdShowView::OnClickMoreButton))
RACER_REGISTER(AdShowIcon)
RACER_REGISTER(AdShowSideBar)
RACER_REGISTER(AdShowNotBtnView)

namespace {

// An unset reference is passed over, so a layout may leave out any of these controls.
template <class B> void ShowIf(const Ref<B>& b, bool show) {
  if (b) b->gameObject()->SetActive(show);
}

// One reply handler per class: it sets every such object in the scene.
template <class View> void FollowChannel(bool (ChannelObj::*flag)() const) {
  // The handler captures only the flag, not the component that asked, so it does not depend on
  // that one still existing. The search takes in inactive objects (`true`), because one hidden by
  // an earlier reply must still be found to be shown again.
  ClientIdeSystem::Control(ClientIde::ChannelInfo, ChannelCallback([flag](const ChannelObj& channel) {
                             for (View* v : Engine::Get().FindObjectsOfType<View>(true))
                               v->ChengeShow((channel.*flag)());
                           }));
}

}  // namespace

void AdShowView::Start() {
  ClientIdeSystem::Control(ClientIde::ChannelInfo, IfAlive(this, [](AdShowView& v, const ChannelObj& channel) {
                             ShowIf(v.policyButton, channel.ysclBtn());
                             ShowIf(v.moreButton, channel.moreGames());
                             ShowIf(v.resButton, channel.showLogout());
                             ShowIf(v.emailText, channel.showMail());
                             if (v.emailText)
                               v.emailText->text = AdShow::AdFanYi("客服邮箱:", "Email:") + channel.mail();
                           }));
  // Only these two buttons get a listener here; for `resButton` the view sets nothing but its
  // visibility.
  if (policyButton) policyButton->onClick.AddListener(IfAlive(this, &AdShowView::OnClickPolicyButton));
  if (moreButton) moreButton->onClick.AddListener(IfAlive(this, &AdShowView::OnClickMoreButton));
}

void AdShowView::OnClickPolicyButton() {
  AdShow::AdYscl();
  BKMusic::PlayIfAny("Sounds/Button");
}

void AdShowView::OnClickMoreButton() {
  AdShow::AdMore();
  BKMusic::PlayIfAny("Sounds/Button");
}

void AdShowIcon::Start() { FollowChannel<AdShowIcon>(&ChannelObj::showAdIcon); }
void AdShowIcon::ChengeShow(bool show) { gameObject()->SetActive(show); }
void AdShowSideBar::Start() { FollowChannel<AdShowSideBar>(&ChannelObj::showSideCard); }
void AdShowSideBar::ChengeShow(bool show) { gameObject()->SetActive(show); }

void AdShowNotBtnView::Start() { ClientIdeSystem::Control(ClientIde::iconNative, "0_100"); }

}  // namespace racer
