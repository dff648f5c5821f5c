/*
 * Connects the hub's six buttons in Init: closeBtn hides this panel and the other five each show
 * one panel. Adding a destination takes a button field, its entry in the registration and a
 * ShowsPanel line in Init.
 */
#include "progress/store_panel.h"

#include "bridge/ad_show.h"
#include "progress/gun_shop_panel.h"
#include "progress/panel_calls.h"
#include "progress/shop_panel.h"
#include "progress/skin_shop_panel.h"
#include "progress/turn_panel.h"
#include "progress/unlock_skin_shop_panel.h"

namespace racer {

RACER_REGISTER(StorePanel, c.Field("closeBtn", &StorePanel::closeBtn); c.Field("skinShopBtn", &StorePanel::skinShopBtn);
               c.Field("shopBtn", &StorePanel::shopBtn); c.Field("unlockSkinShopBtn", &StorePanel::unlockSkinShopBtn);
               c.Field("gunShopBtn", &StorePanel::gunShopBtn); c.Field("turnBtn", &StorePanel::turnBtn))

void StorePanel::Init() {
  HidesPanel<StorePanel>(closeBtn);
  ShowsPanel<SkinShopPanel>(skinShopBtn);
  ShowsPanel<ShopPanel>(shopBtn);
  ShowsPanel<UnlockSkinShopPanel>(unlockSkinShopBtn);
  ShowsPanel<GunShopPanel>(gunShopBtn);
  ShowsPanel<TurnPanel>(turnBtn);
}

}  // namespace racer
