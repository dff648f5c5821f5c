/*
 * Draws one lucky-bag prize, books it as coins or brawns, and only then lets the caller act and
 * shows the popup with the same type and amount.
 */
#include "progress/event_prize.h"

#include "engine/engine.h"
#include "progress/brawn_manager.h"
#include "progress/panel_calls.h"

namespace racer {

void GrantEventPrize(const std::function<void()>& beforePopup) {
  const EventPrize prize = kEventPrizes[Engine::Get().random().Range(0, 6)];
  if (prize.type == 1) BrawnManager::Instance().AddCoins(prize.amount);
  else BrawnManager::Instance().AddBrawns(prize.amount);
  Engine::Get().time().timeScale = 1;
  if (beforePopup) beforePopup();
  ShowRewardPopup(prize.type, prize.amount, nullptr);
}

}  // namespace racer
