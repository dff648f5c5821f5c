// Settings: music on/off, logout, exit and the customer-service address.
#pragma once
#include <vector>

#include "bridge/ad_show.h"
#include "engine/ui.h"
#include "shell/ui_manager.h"

namespace racer {

class SettingPanel : public BasePanel {
  RACER_CLASS(SettingPanel, BasePanel)
  SettingPanel() : BasePanel({AdShow::AdCom, AdShow::AdHome}) {}
  Ref<Button> closeBtn;
  Ref<Button> musicOpenBtn;   // shown while music is on; a click turns it off
  Ref<Button> musicCloseBtn;  // shown while music is off; a click turns it on
  Ref<Button> soundOpenBtn;
  Ref<Button> soundCloseBtn;
  Ref<Button> logoutBtn;
  Ref<Button> exitBtn;
  Ref<Text> email;
  // The rows' pictures, [0] on and [1] off: they follow the state, so a
  // row switched off does not keep the picture of "on".
  Ref<Image> musicIcon;
  Ref<Image> soundIcon;
  std::vector<SpritePtr> musicSprites;
  std::vector<SpritePtr> soundSprites;

  void Init() override;
  void ShowPanel() override;

 private:
  void MusicOff();
  void MusicOn();
  void ShowIcons();
};

}  // namespace racer
