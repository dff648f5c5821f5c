#include "progress/get_coins_panel.h"

#include "bridge/ad_show.h"
#include "progress/brawn_manager.h"
#include "progress/panel_calls.h"
#include "progress/reward_video.h"

namespace racer {

RACER_REGISTER(GetCoinsPanel, c.Field("noBtn", &GetCoinsPanel::noBtn); c.Field("freeBtn", &GetCoinsPanel::freeBtn))

void GetCoinsPanel::Init() {
  HidesPanel<GetCoinsPanel>(noBtn);
  Ref<GetCoinsPanel> self(this);
  if (freeBtn) freeBtn->onClick.AddListener([self] {
    if (self) self->GetCoins();
    PlayButtonSound();
  });
}

void GetCoinsPanel::ShowPanel() {
  BasePanel::ShowPanel();
  AdShow::AdCom();
}

void GetCoinsPanel::HidePanel(std::function<void()> cellBack) {
  BasePanel::HidePanel(std::move(cellBack));
  AdShow::AdHome();
}

void GetCoinsPanel::GetCoins() {
  RequestRewardVideo(
      "Coins",
      [] {
        BrawnManager::Instance().AddCoins(5000);
        RefreshMainCoins();
        CallPanel("GaragePanel", "ChangeCoins");
        UIManager::Instance().HidePanel<GetCoinsPanel>();
      },
      {"恭喜成功领取5000金币!", "Congratulations on successfully get 5000 coins!", "领取金币失败!",
       "Failed to collect coins!"});
}

}  // namespace racer
