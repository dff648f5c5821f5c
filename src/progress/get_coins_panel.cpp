#include "progress/get_coins_panel.h"

namespace racer {

RACER_REGISTER(GetCoinsPanel, c.Field("noBtn", &GetCoinsPanel::noBtn); c.Field("freeBtn", &GetCoinsPanel::freeBtn))

GetCoinsPanel::GetCoinsPanel()
    : OfferPanel({"Coins", false, [](BrawnManager& ledger) { ledger.AddCoins(5000); },
                  {"恭喜成功领取5000金币!", "Congratulations on successfully get 5000 coins!", "领取金币失败!",
                   "Failed to collect coins!"}}) {}

}  // namespace racer
