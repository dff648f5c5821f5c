// Skins unlocked by a watched video instead of coins. An item's unlock
// button opens the unlock offer, whose layout then offers the skin's video
// (UnLockSkin) in place of the level's.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "bridge/ad_show.h"
#include "engine/ui.h"
#include "progress/shop_items.h"
#include "shell/ui_manager.h"

namespace racer {

class UnlockSkinShopPanel : public BasePanel {
  RACER_CLASS(UnlockSkinShopPanel, BasePanel)
  UnlockSkinShopPanel() : BasePanel({AdShow::AdCom, AdShow::AdHome}) {}
  Ref<Button> CloseBtn;
  std::vector<Ref<UnlockSkinItem>> skinItems;
  std::string SaveSkinName = "VelmItemSkin";
  std::string SaveCurrentSkinName = "CurrentVelmSkinNum";
  int32_t tempId = 0;  // the item waiting for its unlock video

  void Init() override;

  void UnLock(int32_t id);
  void UnLockSkin();
  void Use(int32_t id);
  void RefItem();
};

}  // namespace racer
