#include "progress/brawn_panel.h"

#include "bridge/ad_show.h"
#include "progress/brawn_manager.h"
#include "progress/panel_calls.h"
#include "progress/reward_video.h"
#include "progress/shop_panel.h"

namespace racer {

RACER_REGISTER(BrawnPanel, c.Field("noBtn", &BrawnPanel::noBtn); c.Field("freeBtn", &BrawnPanel::freeBtn))

void BrawnPanel::Init() {
  HidesPanel<BrawnPanel>(noBtn);
  Ref<BrawnPanel> self(this);
  if (freeBtn) freeBtn->onClick.AddListener([self] {
    if (self) self->GetBrawn();
    PlayButtonSound();
  });
}

void BrawnPanel::ShowPanel() {
  BasePanel::ShowPanel();
  AdShow::AdCom();
}

void BrawnPanel::HidePanel(std::function<void()> cellBack) {
  BasePanel::HidePanel(std::move(cellBack));
  AdShow::AdHome();
}

void BrawnPanel::GetBrawn() {
  RequestRewardVideo(
      "Brawns",
      [] {
        BrawnManager::Instance().AddBrawns(2);
        RefreshMainBrawns();
        if (ShopPanel* shop = UIManager::Instance().GetPanel<ShopPanel>()) shop->ChangeBrawn();
        UIManager::Instance().HidePanel<BrawnPanel>();
      },
      {"恭喜成功领取2体力!", "Congratulations on successfully get 2 brawns!", "领取体力失败!",
       "Failed to collect brawns!"});
}

}  // namespace racer
