/*
 * Item views of the shops: they show their state and pass taps, with the item's id, to a shop
 * panel looked up at the click. They neither spend coins nor save anything; that is left to the
 * shop, and UpdateState only switches the look. GunsItem has no behaviour here, just registered
 * data.
 */
#include "progress/shop_items.h"

#include "progress/panel_calls.h"
#include "progress/shop_panel.h"
#include "progress/skin_shop_panel.h"
#include "progress/unlock_skin_shop_panel.h"
#include "shell/ui_manager.h"

namespace racer {

RACER_REGISTER(ShopItemView, c.Field("id", &ShopItemView::id); c.Field("price", &ShopItemView::price);
               c.Field("state", &ShopItemView::state); c.Field("priceObj", &ShopItemView::priceObj);
               c.Field("priceText", &ShopItemView::priceText); c.Field("buyBtn", &ShopItemView::buyBtn);
               c.Field("UseBtn", &ShopItemView::UseBtn); c.Field("UsedBtn", &ShopItemView::UsedBtn))
RACER_REGISTER(SkinItem)
RACER_REGISTER(WearItem)
RACER_REGISTER(UnlockSkinItem, c.Field("id", &UnlockSkinItem::id); c.Field("state", &UnlockSkinItem::state);
               c.Field("unlockBtn", &UnlockSkinItem::unlockBtn); c.Field("unlockedBtn", &UnlockSkinItem::unlockedBtn);
               c.Field("usedMark", &UnlockSkinItem::usedMark))
RACER_REGISTER(GunsItem, c.Field("id", &GunsItem::id); c.Field("name", &GunsItem::name);
               c.Field("nameCh", &GunsItem::nameCh); c.Field("price", &GunsItem::price);
               c.Field("state", &GunsItem::state); c.Field("Damage", &GunsItem::Damage);
               c.Field("Accuracy", &GunsItem::Accuracy); c.Field("FireRate", &GunsItem::FireRate);
               c.Field("Portablity", &GunsItem::Portablity); c.Field("Bullets", &GunsItem::Bullets))

void ShopItemView::UpdateState(int32_t s) {
  state = s;
  // A value outside 0 to 2 is stored but leaves the visible controls as they were.
  if (s < 0 || s > 2) return;
  // State 0 shows the price and the buy button, 1 the use button, 2 the used button; exactly one
  // group is visible.
  SetShown(priceObj.get(), s == 0);
  SetShown(buyBtn.get(), s == 0);
  SetShown(UseBtn.get(), s == 1);
  SetShown(UsedBtn.get(), s == 2);
}

namespace {
// The skin shop of this item. A skin item of the outfit shop (whose layout
// binds its own calls) must not buy in a skin shop that happens to be open
// too, or one tap would pay twice.
SkinShopPanel* OwningSkinShop(Transform* item) {
  SkinShopPanel* shop = UIManager::Instance().GetPanel<SkinShopPanel>();
  // Null both when no skin shop is registered and when the item sits outside it; the tap then does
  // nothing.
  return shop && item->IsChildOf(shop->transform()) ? shop : nullptr;
}
}  // namespace

void SkinItem::Awake() {
  if (priceText) priceText->text = "X" + std::to_string(price);
  // Copied at Awake, so a later change of id does not reach the two buttons.
  int32_t item = id;
  // IfAlive is needed because the handler reads the item's own transform to find its shop.
  if (buyBtn) buyBtn->onClick.AddListener(IfAlive(this, [item](SkinItem& self) {
    if (SkinShopPanel* shop = OwningSkinShop(self.transform())) shop->Buy(item);
  }));
  if (UseBtn) UseBtn->onClick.AddListener(IfAlive(this, [item](SkinItem& self) {
    if (SkinShopPanel* shop = OwningSkinShop(self.transform())) shop->Use(item);
  }));
}

void WearItem::Awake() {
  if (priceText) priceText->text = std::to_string(price);
  int32_t item = id;
  // Only the id is captured, so no IfAlive guard is needed. Unlike SkinItem, the tap goes to the
  // registered ShopPanel without a check that the item sits inside it.
  if (buyBtn) buyBtn->onClick.AddListener([item] {
    if (ShopPanel* shop = UIManager::Instance().GetPanel<ShopPanel>()) shop->BuyWear(item);
  });
  if (UseBtn) UseBtn->onClick.AddListener([item] {
    if (ShopPanel* shop = UIManager::Instance().GetPanel<ShopPanel>()) shop->UseWear(item);
  });
}

void UnlockSkinItem::Awake() {
  int32_t item = id;
  if (unlockBtn) unlockBtn->onClick.AddListener([item] {
    if (UnlockSkinShopPanel* shop = UIManager::Instance().GetPanel<UnlockSkinShopPanel>()) shop->UnLock(item);
    // Plays even when no shop panel was found.
    PlayButtonSound();
  });
}

void UnlockSkinItem::UpdateState(int32_t s) {
  state = s;
  // As in ShopItemView, an unknown state is kept without touching the controls.
  if (s < 0 || s > 2) return;
  // This item has no price: 0 offers the unlock button, 1 shows the unlocked button, 2 only the
  // used mark.
  SetShown(unlockBtn.get(), s == 0);
  SetShown(unlockedBtn.get(), s == 1);
  SetShown(usedMark.get(), s == 2);
}

}  // namespace racer
