/*
 * Keeps shop purchases in the preferences store and pays for them through BrawnManager. A line
 * holds just two key names, so its methods read the store afresh and panels can build one on the
 * spot. SetState alone neither saves nor notifies; the other changing methods do both once they
 * have made their change.
 */
#include "progress/shop_line.h"

#include "engine/engine.h"
#include "engine/prefs.h"
#include "progress/brawn_manager.h"
#include "progress/get_coins_panel.h"

namespace racer {

namespace {
Prefs& Store() { return Engine::Get().prefs(); }
}  // namespace

int32_t ShopLine::State(int32_t id) const { return Store().GetInt(prefix + std::to_string(id), 0); }

void ShopLine::SetState(int32_t id, int32_t state) const { Store().SetInt(prefix + std::to_string(id), state); }

void ShopLine::GiveFirstItem() const {
  // A player who has since put another item in use has item 0 at state 1, so opening the shop
  // again leaves that choice alone.
  if (State(0) != 0) return;
  SetState(0, 2);
  if (!currentKey.empty()) Store().SetInt(currentKey, 0);
  Store().Save();
  BrawnManager::Instance().itemsChanged.Invoke();
}

bool ShopLine::Buy(int32_t id, int32_t price) const {
  BrawnManager& ledger = BrawnManager::Instance();
  if (ledger.Coins() < price) {
    GetCoinsPanel::OpenFor(price);
    return false;
  }
  ledger.DelCoins(price);
  SetState(id, 1);
  Store().Save();
  ledger.itemsChanged.Invoke();
  return true;
}

void ShopLine::Use(int32_t id, int32_t count) const {
  // This also clears `id` itself if it was in use, so the new state must be set after the loop.
  for (int32_t i = 0; i < count; ++i)
    if (State(i) == 2) SetState(i, 1);
  SetState(id, 2);
  if (!currentKey.empty()) Store().SetInt(currentKey, id);
  // The driver wears the skin last put in use, of whichever line.
  if (IsSkinLine(prefix)) Store().SetString(kDriverSkinLineKey, prefix);
  Store().Save();
  BrawnManager::Instance().itemsChanged.Invoke();
}

bool ShopLine::IsSkinLine(const std::string& prefix) {
  return prefix == "KorvoItemSkin" || prefix == "RunItemSkin" || prefix == "VelmItemSkin";
}

}  // namespace racer
