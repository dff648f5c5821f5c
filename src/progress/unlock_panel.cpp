/*
 * Supplies the offer's reward and messages to OfferPanel; the reward moves the ledger on to the
 * next level.
 */
#include "progress/unlock_panel.h"

namespace racer {

RACER_REGISTER(UnlockPanel, c.Field("unLockBtn", &UnlockPanel::unLockBtn); c.Field("closeBtn", &UnlockPanel::closeBtn))

UnlockPanel::UnlockPanel()
    : OfferPanel({"unLock", true, [](BrawnManager& ledger) { ledger.NextLevel(); },
                  {"恭喜成功解锁下一关卡!", "Congratulations on successfully unlocking the next level!", "解锁关卡失败!",
                   "Unlock level failed!"}}) {}

}  // namespace racer
