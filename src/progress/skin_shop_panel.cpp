/*
 * Sells the character skins and puts one in use. Buy and Use build a ShopLine from the two key
 * names, let it change the store, then call RefItem to copy the stored states into the views. The
 * coin text is refreshed by the ledger's event while the panel is open, so Buy does not touch it.
 */
#include "progress/skin_shop_panel.h"

#include "bridge/ad_show.h"
#include "progress/brawn_manager.h"
#include "progress/get_coins_panel.h"
#include "progress/panel_calls.h"
#include "progress/shop_line.h"

namespace racer {

RACER_REGISTER(SkinShopPanel, c.Field("coins", &SkinShopPanel::coins); c.Field("CloseBtn", &SkinShopPanel::CloseBtn);
               c.Field("GetCoinsBtn", &SkinShopPanel::GetCoinsBtn); c.Field("skinItems", &SkinShopPanel::skinItems);
               c.Field("SaveSkinName", &SkinShopPanel::SaveSkinName);
               c.Field("SaveCurrentSkinName", &SkinShopPanel::SaveCurrentSkinName);
               c.Message("ChangeCoins", &SkinShopPanel::ChangeCoins))

void SkinShopPanel::Init() {
  ChangeCoins();
  WhileOpen(BrawnManager::Instance().coinsChanged, &SkinShopPanel::ChangeCoins);
  HidesPanel<SkinShopPanel>(CloseBtn);
  ShowsPanel<GetCoinsPanel>(GetCoinsBtn);
  // Runs before the first RefItem so that skin 0 already shows as in use for a new player.
  ShopLine{SaveSkinName, SaveCurrentSkinName}.GiveFirstItem();
  RefItem();
}

void SkinShopPanel::Buy(int32_t id) {
  PlayButtonSound();
  if (id < 0 || id >= static_cast<int32_t>(skinItems.size()) || !skinItems[id])
    throw GameError("no skin " + std::to_string(id));
  // With too few coins ShopLine has opened the coin offer and stored nothing, so the views need no
  // redraw.
  if (!ShopLine{SaveSkinName, SaveCurrentSkinName}.Buy(id, skinItems[id]->price)) return;
  RefItem();
}

void SkinShopPanel::Use(int32_t id) {
  PlayButtonSound();
  if (id < 0 || id >= static_cast<int32_t>(skinItems.size())) throw GameError("no skin " + std::to_string(id));
  ShopLine{SaveSkinName, SaveCurrentSkinName}.Use(id, static_cast<int32_t>(skinItems.size()));
  RefItem();
}

void SkinShopPanel::RefItem() {
  ShopLine line{SaveSkinName, SaveCurrentSkinName};
  for (auto& item : skinItems)
    if (item) item->UpdateState(line.State(item->id));
}

void SkinShopPanel::ChangeCoins() {
  if (coins) coins->text = std::to_string(BrawnManager::Instance().Coins());
}

}  // namespace racer
