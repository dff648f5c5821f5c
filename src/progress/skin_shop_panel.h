// The character-skin shop: skins for coins, one of them in use.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "bridge/ad_show.h"
#include "engine/ui.h"
#include "progress/shop_items.h"
#include "shell/ui_manager.h"

namespace racer {

class SkinShopPanel : public BasePanel {
  RACER_CLASS(SkinShopPanel, BasePanel)
  SkinShopPanel() : BasePanel({AdShow::AdCom, AdShow::AdHome}) {}
  Ref<Text> coins;
  Ref<Button> CloseBtn;
  Ref<Button> GetCoinsBtn;
  // Buy and Use take a position in this list, while RefItem looks states up by each item's id, so
  // the two must agree.
  std::vector<Ref<SkinItem>> skinItems;
  // Item 3 is stored under KorvoItemSkin3; ShopLine::IsSkinLine must know this prefix for the
  // driver to wear the skins.
  std::string SaveSkinName = "KorvoItemSkin";
  std::string SaveCurrentSkinName = "CurrentKorvoSkinNum";

  void Init() override;

  void Buy(int32_t id);
  void Use(int32_t id);
  void RefItem();
  void ChangeCoins();
};

}  // namespace racer
