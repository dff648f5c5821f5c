// The lucky-bag events' prize: a draw of 0 to 5 from the table below (the
// seventh entry, 400 coins, is never drawn), granted through the ledger and
// shown in the reward popup.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

namespace racer {

struct EventPrize {
  int32_t type;    // popup type: 1 coins, 2 brawns
  int32_t amount;
};

inline constexpr std::array<EventPrize, 7> kEventPrizes{
    {{1, 100}, {2, 1}, {1, 200}, {2, 2}, {1, 300}, {2, 3}, {1, 400}}};

// Draws and grants the prize, resumes the game's time, runs `beforePopup`
// (the random-props event hides its panel there) and shows the popup.
void GrantEventPrize(const std::function<void()>& beforePopup = nullptr);

}  // namespace racer
