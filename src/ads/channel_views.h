// Small views that follow the channel settings or ask the host for an ad:
// the menu's privacy / more-games / logout / e-mail controls, the ad-icon
// and side-bar buttons that exist only on channels that want them, and the
// view that asks for an icon ad.
#pragma once
#include "engine/gameobject.h"
#include "engine/ui.h"

namespace racer {

class AdShowView : public Component {
  RACER_CLASS(AdShowView, Component)
  Ref<Button> policyButton;
  Ref<Button> moreButton;
  Ref<Button> resButton;
  Ref<Text> emailText;

  void Start() override;
  void OnClickPolicyButton();
  void OnClickMoreButton();
};

// Shown exactly when the channel shows ad icons (`showAdIcon`).
class AdShowIcon : public Component {
  RACER_CLASS(AdShowIcon, Component)
  void Start() override;
  void ChengeShow(bool show);
};

// Shown exactly when the channel shows side bars (`showSideCard`).
class AdShowSideBar : public Component {
  RACER_CLASS(AdShowSideBar, Component)
  void Start() override;
  void ChengeShow(bool show);
};

// Asks the host for an icon ad when created ("showIconNavtive" "0_100").
class AdShowNotBtnView : public Component {
  RACER_CLASS(AdShowNotBtnView, Component)
  void Start() override;
};

}  // namespace racer
