/*
 * Runs the shop whose skins are earned by video. UnLock notes the chosen skin in tempId and opens
 * UnlockPanel; a layout call then reaches UnLockSkin, which asks for the video and, on success,
 * marks the skin owned. Use and RefItem work through ShopLine as in the coin shops.
 */
#include "progress/unlock_skin_shop_panel.h"

#include "progress/brawn_manager.h"

#include "bridge/ad_show.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "progress/layout_call.h"
#include "progress/panel_calls.h"
#include "progress/reward_video.h"
#include "progress/shop_line.h"
#include "progress/unlock_panel.h"

namespace racer {

RACER_REGISTER(UnlockSkinShopPanel, c.Field("CloseBtn", &UnlockSkinShopPanel::CloseBtn);
               c.Field("skinItems", &UnlockSkinShopPanel::skinItems);
               c.Field("SaveSkinName", &UnlockSkinShopPanel::SaveSkinName);
               c.Field("SaveCurrentSkinName", &UnlockSkinShopPanel::SaveCurrentSkinName);
               c.Field("tempId", &UnlockSkinShopPanel::tempId))

namespace {
const bool kLayoutOps = [] {
  // The number is dropped: the skin was already chosen by UnLock and waits in tempId.
  LayoutCall::Register("UnlockSkinShopPanel", "UnLockSkin",
                       [](Component* c, int32_t) { static_cast<UnlockSkinShopPanel*>(c)->UnLockSkin(); });
  LayoutCall::Register("UnlockSkinShopPanel", "Use",
                       [](Component* c, int32_t n) { static_cast<UnlockSkinShopPanel*>(c)->Use(n); });
  return true;
}();
}  // namespace

void UnlockSkinShopPanel::Init() {
  HidesPanel<UnlockSkinShopPanel>(CloseBtn);
  ShopLine{SaveSkinName, SaveCurrentSkinName}.GiveFirstItem();
  RefItem();
}

void UnlockSkinShopPanel::UnLock(int32_t id) {
  tempId = id;
  UIManager::Instance().ShowPanel<UnlockPanel>();
}

void UnlockSkinShopPanel::UnLockSkin() {
  Ref<UnlockSkinShopPanel> self(this);  // the skin is given even if the shop has gone
  ShopLine line{SaveSkinName, SaveCurrentSkinName};
  // The callback takes copies of the id and the key names, so it can finish without the panel, and
  // a later UnLock cannot change which skin is given.
  int32_t id = tempId;
  RequestRewardVideo(
      "unlockSkin",
      [self, line, id] {
        line.SetState(id, 1);
        // SetState neither saves nor notifies, so both are done here, as ShopLine::Buy does.
        Engine::Get().prefs().Save();
        BrawnManager::Instance().itemsChanged.Invoke();
        // The redraw is the one step that needs the shop itself, which may have closed during the
        // video.
        if (UnlockSkinShopPanel* p = self.get()) p->RefItem();
        UIManager::Instance().HidePanel<UnlockPanel>();
      },
      {"恭喜成功获得新皮肤!", "Congratulations on successfully obtaining a new skin!", "领取皮肤失败!",
       "Failed to claim skin!"});
}

void UnlockSkinShopPanel::Use(int32_t id) {
  PlayButtonSound();
  if (id < 0 || id >= static_cast<int32_t>(skinItems.size())) throw GameError("no skin " + std::to_string(id));
  ShopLine{SaveSkinName, SaveCurrentSkinName}.Use(id, static_cast<int32_t>(skinItems.size()));
  RefItem();
}

void UnlockSkinShopPanel::RefItem() {
  ShopLine line{SaveSkinName, SaveCurrentSkinName};
  for (auto& item : skinItems)
    if (item) item->UpdateState(line.State(item->id));
}

}  // namespace racer
