// The weapon shop: pick a weapon to see its five stat bars, buy it with
// coins. Weapon 0 is always owned.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/sequence.h"
#include "bridge/ad_show.h"
#include "engine/ui.h"
#include "progress/shop_items.h"
#include "shell/ui_manager.h"

namespace racer {

class GunShopPanel : public BasePanel {
  RACER_CLASS(GunShopPanel, BasePanel)
  GunShopPanel() : BasePanel({AdShow::AdCom, AdShow::AdHome}) {}
  std::vector<Ref<GunsItem>> gunsItems;
  Ref<Button> buyBtn;
  Ref<Text> GunName;
  Ref<Text> GunPrice;
  Ref<Image> damageBar;
  Ref<Image> accuracyBar;
  Ref<Image> fireRateBar;
  Ref<Image> portablityBar;
  Ref<Image> bulletsBar;
  Ref<Text> coins;
  Ref<Button> coinsBtn;
  Ref<Button> closeBtn;
  std::string saveGunName = "BrakkGun";
  int32_t selectGunId = 0;

  void Init() override;
  void ShowPanel() override;

  void GetGun(int32_t id);
  void BuyGun(int32_t id);
  void SetFiller(Image* image, float amount);
  void ChangeCoins();

 private:
  GunsItem* Find(int32_t id) const;
  Task Fill(Ref<Image> image, float amount);
};

}  // namespace racer
