/*
 * Gives the shared offer panel its brawn details: the grant of 2 brawns and the success and
 * failure texts.
 */
#include "progress/brawn_panel.h"

namespace racer {

RACER_REGISTER(BrawnPanel, c.Field("noBtn", &BrawnPanel::noBtn); c.Field("freeBtn", &BrawnPanel::freeBtn))

BrawnPanel::BrawnPanel()
    : OfferPanel({"Brawns", false, [](BrawnManager& ledger) { ledger.AddBrawns(2); },
                  {"恭喜成功领取2体力!", "Congratulations on successfully get 2 brawns!", "领取体力失败!",
                   "Failed to collect brawns!"}}) {}

}  // namespace racer
