#include "progress/unlock_panel.h"

#include "bridge/ad_show.h"
#include "progress/brawn_manager.h"
#include "progress/panel_calls.h"
#include "progress/reward_video.h"

namespace racer {

RACER_REGISTER(UnlockPanel, c.Field("unLockBtn", &UnlockPanel::unLockBtn); c.Field("closeBtn", &UnlockPanel::closeBtn))

void UnlockPanel::Init() {
  Ref<UnlockPanel> self(this);
  if (unLockBtn) unLockBtn->onClick.AddListener([self] {
    PlayButtonSound();
    if (self) self->UnLockLevel();
  });
  HidesPanel<UnlockPanel>(closeBtn);
}

void UnlockPanel::ShowPanel() {
  BasePanel::ShowPanel();
  AdShow::AdCom();
}

void UnlockPanel::HidePanel(std::function<void()> cellBack) {
  BasePanel::HidePanel(std::move(cellBack));
  AdShow::AdHome();
}

void UnlockPanel::UnLockLevel() {
  RequestRewardVideo(
      "unLock",
      [] {
        BrawnManager::Instance().NextLevel();
        CallPanel("LevelPanel", "SetUnLockingStatus");
        UIManager::Instance().HidePanel<UnlockPanel>();
      },
      {"恭喜成功解锁下一关卡!", "Congratulations on successfully unlocking the next level!", "解锁关卡失败!",
       "Unlock level failed!"});
}

}  // namespace racer
