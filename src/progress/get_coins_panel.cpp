/*
 * Sets up the coin offer for OfferPanel, with its ledger credit and result texts, and opens it
 * after a shortfall notice.
 */
#include "progress/get_coins_panel.h"

#include <algorithm>
#include <string>

#include "bridge/ad_show.h"
#include "progress/brawn_manager.h"

namespace racer {

RACER_REGISTER(GetCoinsPanel, c.Field("noBtn", &GetCoinsPanel::noBtn); c.Field("freeBtn", &GetCoinsPanel::freeBtn))

GetCoinsPanel::GetCoinsPanel()
    : OfferPanel({"Coins", false, [](BrawnManager& ledger) { ledger.AddCoins(5000); },
                  {"恭喜成功领取5000金币!", "Congratulations on successfully get 5000 coins!", "领取金币失败!",
                   "Failed to collect coins!"}}) {}

GetCoinsPanel* GetCoinsPanel::OpenFor(int32_t price) {
  // The subtraction is done in 64 bits and floored at zero: price 1200 with 450 coins gives 750,
  // and a covered price gives 0.
  const int64_t missing = std::max<int64_t>(0, int64_t(price) - BrawnManager::Instance().Coins());
  const std::string n = std::to_string(missing);
  AdShow::AdAlert("还差 " + n + " 金币", n + " more coins needed");
  return UIManager::Instance().ShowPanel<GetCoinsPanel>();
}

}  // namespace racer
