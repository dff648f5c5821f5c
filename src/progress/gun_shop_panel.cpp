/*
 * Shows one weapon at a time and sells it for coins. GetGun is the centre: opening the panel, a
 * layout call and a finished purchase all go through it, and it rewrites the name, price, bars and
 * buy button. Ownership lives in the preferences under saveGunName plus the id, so a purchase must
 * store that flag before GetGun reads it back. The balance is read from and spent through
 * BrawnManager, whose coinsChanged keeps the label current.
 */
#include "progress/gun_shop_panel.h"

#include <algorithm>
#include <cmath>

#include "bridge/ad_show.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "progress/brawn_manager.h"
#include "progress/get_coins_panel.h"
#include "progress/layout_call.h"
#include "progress/panel_calls.h"
#include "shell/msg_panel.h"

namespace racer {

RACER_REGISTER(GunShopPanel, c.Field("gunsItems", &GunShopPanel::gunsItems); c.Field("buyBtn", &GunShopPanel::buyBtn);
               c.Field("GunName", &GunShopPanel::GunName); c.Field("GunPrice", &GunShopPanel::GunPrice);
               c.Field("damageBar", &GunShopPanel::damageBar); c.Field("accuracyBar", &GunShopPanel::accuracyBar);
               c.Field("fireRateBar", &GunShopPanel::fireRateBar);
               c.Field("portablityBar", &GunShopPanel::portablityBar);
               c.Field("bulletsBar", &GunShopPanel::bulletsBar); c.Field("coins", &GunShopPanel::coins);
               c.Field("coinsBtn", &GunShopPanel::coinsBtn); c.Field("closeBtn", &GunShopPanel::closeBtn);
               c.Field("saveGunName", &GunShopPanel::saveGunName); c.Field("selectGunId", &GunShopPanel::selectGunId);
               c.Message("ChangeCoins", &GunShopPanel::ChangeCoins))

namespace {
// The constant exists for its side effect: its initializer runs at static initialization and
// enters GetGun in the layout table. The cast relies on LayoutCall having found the component by
// this same class name.
const bool kLayoutOps = [] {
  LayoutCall::Register("GunShopPanel", "GetGun", [](Component* c, int32_t n) { static_cast<GunShopPanel*>(c)->GetGun(n); });
  return true;
}();
Prefs& Store() { return Engine::Get().prefs(); }
}  // namespace

void GunShopPanel::Init() {
  // The layout must hold an item with id 0: GetGun throws otherwise, before any button below is
  // wired.
  GetGun(0);
  ChangeCoins();
  WhileOpen(BrawnManager::Instance().coinsChanged, &GunShopPanel::ChangeCoins);
  ShowsPanel<GetCoinsPanel>(coinsBtn);
  HidesPanel<GunShopPanel>(closeBtn);
  if (buyBtn) buyBtn->onClick.AddListener(IfAlive(this, [](GunShopPanel& p) {
    // selectGunId is read at the click, not at wiring, so the button buys the weapon on view.
    p.BuyGun(p.selectGunId);
    PlayButtonSound();
  }));
}

void GunShopPanel::ShowPanel() {
  BasePanel::ShowPanel();
  GetGun(0);
  ChangeCoins();
}

// Null entries are skipped and the first match wins.
GunsItem* GunShopPanel::Find(int32_t id) const {
  for (auto& g : gunsItems)
    if (g && g->id == id) return g.get();
  return nullptr;
}

void GunShopPanel::GetGun(int32_t id) {
  GunsItem* gun = Find(id);
  // Thrown before anything is changed, so the former selection stays on screen.
  if (!gun) throw GameError("no weapon " + std::to_string(id));
  selectGunId = id;
  for (auto& g : gunsItems)
    if (g) g->gameObject()->SetActive(g->id == id);
  if (GunName) GunName->text = AdShow::AdFanYi(gun->nameCh, gun->name);
  // Must come before the SetFiller calls: after them it would stop the new fills too.
  StopAllSequences();  // a bar still filling for the last weapon
  SetFiller(damageBar.get(), gun->Damage);
  SetFiller(accuracyBar.get(), gun->Accuracy);
  SetFiller(fireRateBar.get(), gun->FireRate);
  SetFiller(portablityBar.get(), gun->Portablity);
  SetFiller(bulletsBar.get(), gun->Bullets);
  std::string key = saveGunName + std::to_string(id);
  // Weapon 0 gets its flag here, ahead of the read below, so it is found owned even on a first
  // start. For other weapons a missing key reads as 0, not owned.
  if (id == 0) {
    Store().SetInt(key, 1);
    Store().Save();
  }
  gun->state = Store().GetInt(key, 0);
  if (gun->state == 1) {
    if (GunPrice) GunPrice->text = AdShow::AdFanYi("已拥有", "Owned");
    SetShown(buyBtn.get(), false);
  } else {
    if (GunPrice) GunPrice->text = std::to_string(gun->price) + AdShow::AdFanYi(" 金币", " Coins");
    SetShown(buyBtn.get(), true);
  }
}

void GunShopPanel::SetFiller(Image* image, float amount) {
  if (!image) return;
  // Each bar restarts from empty; with an amount of 0 Fill ends at once and the bar stays empty.
  image->SetFillAmount(0);
  StartSequence(Fill(Ref<Image>(image), amount));
}

Task GunShopPanel::Fill(Ref<Image> image, float amount) {
  // 0.01 for every 0.01 s of real time, however long a frame lasts.
  const Time& time = Engine::Get().time();
  const double start = time.realtimeSinceStartup;
  while (image && image->fillAmount < amount) {
    co_await WaitRealSeconds(0.01);
    // The image can be destroyed during the wait, so it is tested again before use.
    if (!image) co_return;
    // Steps come from the total elapsed time, so slow frames catch up: 0.035 s gives 3 steps and
    // 0.03, 0.25 s gives 0.25 in one go. The 1e-6 keeps a time rounded just under a whole step
    // from losing that step. The min below lands on the exact amount, which ends the loop.
    double steps = std::floor((time.realtimeSinceStartup - start) / 0.01 + 1e-6);
    image->SetFillAmount(std::min(amount, static_cast<float>(steps * 0.01)));
  }
}

void GunShopPanel::BuyGun(int32_t id) {
  GunsItem* gun = Find(id);
  if (!gun) throw GameError("no weapon " + std::to_string(id));
  BrawnManager& ledger = BrawnManager::Instance();
  // A balance equal to the price is enough. A shorter one opens the coins offer for that price and
  // leaves coins and ownership untouched.
  if (ledger.Coins() < gun->price) {
    GetCoinsPanel::OpenFor(gun->price);
    return;
  }
  ledger.DelCoins(gun->price);
  Store().SetInt(saveGunName + std::to_string(id), 1);
  Store().Save();
  ledger.itemsChanged.Invoke();
  GetGun(id);
  if (MsgPanel* msg = UIManager::Instance().ShowPanel<MsgPanel>())
    if (msg->message) msg->message->text = AdShow::AdFanYi("购买商品成功!", "Buy item successful!");
}

void GunShopPanel::ChangeCoins() {
  if (coins) coins->text = std::to_string(BrawnManager::Instance().Coins());
}

}  // namespace racer
