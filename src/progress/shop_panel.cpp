/*
 * Runs the two-tab outfit shop over two ShopLine values, one for skins and one for wear. Init
 * wires the buttons, gives the first skin and then draws both lists. After that a purchase or a
 * choice goes through ShopLine, which writes the store, and the matching RefItem or RefWearItem
 * reads the states back into the views. Coins follow a separate path: the ledger's coinsChanged
 * event redraws the balance.
 */
#include "progress/shop_panel.h"

#include "bridge/ad_show.h"
#include "progress/brawn_manager.h"
#include "progress/get_coins_panel.h"
#include "progress/layout_call.h"
#include "progress/panel_calls.h"
#include "progress/shop_line.h"

namespace racer {

RACER_REGISTER(ShopPanel, c.Field("coins", &ShopPanel::coins); c.Field("CloseBtn", &ShopPanel::CloseBtn);
               c.Field("RoleBtn", &ShopPanel::RoleBtn); c.Field("WearBtn", &ShopPanel::WearBtn);
               c.Field("GetCoinsBtn", &ShopPanel::GetCoinsBtn); c.Field("RoleForm", &ShopPanel::RoleForm);
               c.Field("WearForm", &ShopPanel::WearForm); c.Field("skinItems", &ShopPanel::skinItems);
               c.Field("wearItems", &ShopPanel::wearItems); c.Field("SaveSkinName", &ShopPanel::SaveSkinName);
               c.Field("SaveWearName", &ShopPanel::SaveWearName); c.Message("ChangeCoins", &ShopPanel::ChangeCoins);
               c.Message("ChangeBrawn", &ShopPanel::ChangeBrawn))

namespace {
const bool kLayoutOps = [] {
  // The cast is unchecked, so the name given here must match the class of the component the call
  // is made on.
  LayoutCall::Register("ShopPanel", "Buy", [](Component* c, int32_t n) { static_cast<ShopPanel*>(c)->Buy(n); });
  LayoutCall::Register("ShopPanel", "Use", [](Component* c, int32_t n) { static_cast<ShopPanel*>(c)->Use(n); });
  return true;
}();

template <class T>
T* ItemAt(const std::vector<Ref<T>>& items, int32_t id, const char* what) {
  // Rejects an index outside the list as well as an empty slot, so callers can use the result
  // without a null test.
  if (id < 0 || id >= static_cast<int32_t>(items.size()) || !items[id])
    throw GameError(std::string("no ") + what + " " + std::to_string(id));
  return items[id].get();
}
}  // namespace

void ShopPanel::Init() {
  ChangeCoins();
  WhileOpen(BrawnManager::Instance().coinsChanged, &ShopPanel::ChangeCoins);
  HidesPanel<ShopPanel>(CloseBtn);
  ShowsPanel<GetCoinsPanel>(GetCoinsBtn);
  ClickCalls(RoleBtn, this, &ShopPanel::ChangeRoleForm);
  ClickCalls(WearBtn, this, &ShopPanel::ChangeWearForm);
  // Must come before RefItem, or a new player would first see skin 0 as not owned. The wear line
  // gets no such gift, so its items start at state 0.
  ShopLine{SaveSkinName, kCurrentSkin}.GiveFirstItem();
  RefItem();
  RefWearItem();
}

void ShopPanel::Buy(int32_t id) {
  PlayButtonSound();
  SkinItem* item = ItemAt(skinItems, id, "skin");
  if (!ShopLine{SaveSkinName, kCurrentSkin}.Buy(id, item->price)) return;
  RefItem();
}

void ShopPanel::Use(int32_t id) {
  PlayButtonSound();
  // Called for its check alone: a bad id throws before ShopLine writes anything.
  ItemAt(skinItems, id, "skin");
  ShopLine{SaveSkinName, kCurrentSkin}.Use(id, static_cast<int32_t>(skinItems.size()));
  RefItem();
}

void ShopPanel::BuyWear(int32_t id) {
  WearItem* item = ItemAt(wearItems, id, "wear");
  if (!ShopLine{SaveWearName, kCurrentWear}.Buy(id, item->price)) return;
  RefWearItem();
}

void ShopPanel::UseWear(int32_t id) {
  ItemAt(wearItems, id, "wear");
  ShopLine{SaveWearName, kCurrentWear}.Use(id, static_cast<int32_t>(wearItems.size()));
  RefWearItem();
}

void ShopPanel::ChangeRoleForm() {
  SetShown(RoleForm.get(), true);
  SetShown(WearForm.get(), false);
}

void ShopPanel::ChangeWearForm() {
  SetShown(RoleForm.get(), false);
  SetShown(WearForm.get(), true);
}

void ShopPanel::RefItem() {
  ShopLine line{SaveSkinName, kCurrentSkin};
  // States are looked up by the item's own id while Buy and Use index the list by position, so id
  // and position have to agree.
  for (auto& item : skinItems)
    if (item) item->UpdateState(line.State(item->id));
}

void ShopPanel::RefWearItem() {
  ShopLine line{SaveWearName, kCurrentWear};
  for (auto& item : wearItems)
    if (item) item->UpdateState(line.State(item->id));
}

void ShopPanel::ChangeCoins() {
  if (coins) coins->text = std::to_string(BrawnManager::Instance().Coins());
}

}  // namespace racer
