// The outfit shop: a second line of skins and the wearable items, on two
// tabs. Skin calls come from the layout (Buy, Use); wear items call
// BuyWear and UseWear themselves.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "bridge/ad_show.h"
#include "engine/ui.h"
#include "progress/shop_items.h"
#include "shell/ui_manager.h"

namespace racer {

class ShopPanel : public BasePanel {
  RACER_CLASS(ShopPanel, BasePanel)
  ShopPanel() : BasePanel({AdShow::AdCom, AdShow::AdHome}) {}
  Ref<Text> coins;
  Ref<Button> CloseBtn;
  Ref<Button> RoleBtn;
  Ref<Button> WearBtn;
  Ref<Button> GetCoinsBtn;
  Ref<GameObject> RoleForm;
  Ref<GameObject> WearForm;
  std::vector<Ref<SkinItem>> skinItems;
  std::vector<Ref<WearItem>> wearItems;
  std::string SaveSkinName = "RunItemSkin";
  std::string SaveWearName = "RunItemWear";

  static constexpr const char* kCurrentSkin = "CurrentSkinNum";
  static constexpr const char* kCurrentWear = "CurrentWearNum";

  void Init() override;

  void Buy(int32_t id);
  void Use(int32_t id);
  void BuyWear(int32_t id);
  void UseWear(int32_t id);
  void ChangeRoleForm();
  void ChangeWearForm();
  void RefItem();
  void RefWearItem();
  void ChangeCoins();
  void ChangeBrawn() {}  // the shop shows no brawns
};

}  // namespace racer
