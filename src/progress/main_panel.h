// The main menu screen: the coin balance, brawns against the maximum and
// the time since the last refill; the hub that opens every other screen.
// It runs the ledger's first-start set-up and, every frame while shown, the
// refill of brawns by time. Its labels follow the ledger while it is open.
#pragma once
#include <functional>

#include "bridge/ad_show.h"
#include "engine/ui.h"
#include "progress/brawn_manager.h"
#include "shell/ui_manager.h"

namespace racer {

class MainPanel : public BasePanel {
  RACER_CLASS(MainPanel, BasePanel)
  MainPanel() : BasePanel({AdShow::AdHome, nullptr}) {}
  Ref<Text> coins;
  Ref<Text> brawns;
  Ref<Text> brawnsTime;
  Ref<Button> playBtn;
  Ref<Button> privacyBtn;
  Ref<Button> moveBtn;
  Ref<Button> settingBtn;
  Ref<Button> coinsBtn;
  Ref<Button> brawnBtn;
  Ref<Button> signBtn;
  Ref<Button> shopBtn;
  Ref<Button> turnBtn;
  Ref<Button> girdBtn;
  Ref<Button> debugBtn;
  TimeSpan timeSpan;  // the elapsed time of the last refill check
  // A button of our own, beside the menu's: opens the store (item, skin and
  // weapon shops, the prize wheel), which no other screen reaches.
  Ref<Button> storeBtn;

  void Init() override;
  void ShowPanel() override;  // at once, without the panels' fade
  void HidePanel(std::function<void()> cellBack) override;

  void ChangeCoins();
  void ChangeBrawn();
  void GetBrawn();

  void Update() override { GetBrawn(); }
};

}  // namespace racer
