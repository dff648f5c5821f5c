// The character-skin shop: skins for coins, one of them in use.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/ui.h"
#include "progress/shop_items.h"
#include "shell/ui_manager.h"

namespace racer {

class SkinShopPanel : public BasePanel {
  RACER_CLASS(SkinShopPanel, BasePanel)
  Ref<Text> coins;
  Ref<Button> CloseBtn;
  Ref<Button> GetCoinsBtn;
  std::vector<Ref<SkinItem>> skinItems;
  std::string SaveSkinName = "KorvoItemSkin";
  std::string SaveCurrentSkinName = "CurrentKorvoSkinNum";

  void Init() override;
  void ShowPanel() override;
  void HidePanel(std::function<void()> cellBack) override;

  void Buy(int32_t id);
  void Use(int32_t id);
  void RefItem();
  void ChangeCoins();
};

}  // namespace racer
