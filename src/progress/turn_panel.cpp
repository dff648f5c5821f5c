#include "progress/turn_panel.h"

#include "bridge/ad_show.h"
#include "engine/engine.h"
#include "progress/brawn_manager.h"
#include "progress/get_coins_panel.h"
#include "progress/panel_calls.h"
#include "progress/reward_video.h"
#include "shell/tips_panel.h"

namespace racer {

RACER_REGISTER(TurnPanel, c.Field("turnTable", &TurnPanel::turnTable); c.Field("adDrawBtn", &TurnPanel::adDrawBtn);
               c.Field("coinDrawBtn", &TurnPanel::coinDrawBtn); c.Field("closeBtn", &TurnPanel::closeBtn);
               c.Field("price", &TurnPanel::price); c.Field("drawPrice", &TurnPanel::drawPrice);
               c.Field("dwId", &TurnPanel::dwId); c.Field("Drawflag", &TurnPanel::Drawflag))

void TurnPanel::Init() {
  if (price) price->text = "X" + std::to_string(drawPrice);
  ClickCalls(coinDrawBtn, this, &TurnPanel::PlayTurn);
  ClickCalls(adDrawBtn, this, &TurnPanel::AdPlayTurn);
  HidesPanel<TurnPanel>(closeBtn);
}

void TurnPanel::SetButtons(bool interactable) {
  for (Button* b : {adDrawBtn.get(), coinDrawBtn.get(), closeBtn.get()})
    if (b) b->interactable = interactable;
}

void TurnPanel::PlayTurn() {
  if (SpinUnderWay()) return;  // one spin at a time
  BrawnManager& ledger = BrawnManager::Instance();
  if (ledger.Coins() >= drawPrice) {
    ledger.DelCoins(drawPrice);
    Drawflag = false;  // a spin is under way until its prize is collected
    PlayDraw();
  } else {
    GetCoinsPanel::OpenFor(drawPrice);
  }
}

void TurnPanel::AdPlayTurn() {
  RequestRewardVideo(
      "Draws", IfAlive(this, [](TurnPanel& p) { p.StartSequence(p.PlayFiveDraw()); }),
      {"", "", "抽奖失败!", "Lottery failed!"});
}

void TurnPanel::PlayDraw() {
  SetButtons(Drawflag);
  if (sequence) sequence->Kill();
  Random& random = Engine::Get().random();
  int32_t turns = random.Range(4, 6);
  dwId = random.Range(1, 8);  // sector 8 is never drawn
  if (!turnTable) throw GameError("TurnPanel: no wheel");
  float z0 = turnTable->localEulerAngles().z;
  float angle = SpinAngle(turns, dwId, z0);
  sequence = Tweens::LocalRotateBy(turnTable.get(), {0, 0, -angle}, 4.0f)
                 ->SetEase(Ease::InOutCubic)
                 ->OnUpdate(IfAlive(this, &TurnPanel::OnTurnUpdate))
                 ->OnComplete(IfAlive(this, &TurnPanel::OnTurnFinished));
}

void TurnPanel::OnTurnUpdate() { Drawflag = false; }

void TurnPanel::OnTurnFinished() {
  sequence.reset();
  int32_t amount = kPrizes[dwId - 1];
  bool coins = IsCoins(dwId);
  if (coins) BrawnManager::Instance().AddCoins(amount);
  else BrawnManager::Instance().AddBrawns(amount);
  // The popup would cover the sector the wheel landed on: the player sees
  // where it stopped for a moment first (the buttons stay off meanwhile).
  showingResult_ = true;
  StartSequence(ShowPrizeAfterPause(coins ? 1 : 2, amount));
}

Task TurnPanel::ShowPrizeAfterPause(int type, int32_t amount) {
  co_await WaitRealSeconds(kResultPause);
  showingResult_ = false;
  awaitingCollect_ = true;
  ShowRewardPopup(type, amount, IfAlive(this, &TurnPanel::SpinCollected));
}

void TurnPanel::SpinCollected() {
  if (!awaitingCollect_) return;
  awaitingCollect_ = false;
  Drawflag = true;  // collected: the spin is over
  if (adDrawBtn) adDrawBtn->interactable = true;
  if (coinDrawBtn) coinDrawBtn->interactable = Drawflag;
  if (closeBtn) closeBtn->interactable = Drawflag;
}

void TurnPanel::Update() {
  if (awaitingCollect_ && !UIManager::Instance().GetPanel<TipsPanel>()) SpinCollected();
}

bool TurnPanel::SpinUnderWay() const { return sequence || showingResult_ || awaitingCollect_; }

Task TurnPanel::PlayFiveDraw() {
  for (int i = 0; i < 5; ++i) {
    // A spin already under way (a coin spin started while the video was
    // asked for, or between two spins of the run) finishes first: starting
    // over it would stop it and lose its prize.
    co_await WaitUntil([this] { return !SpinUnderWay(); });
    Drawflag = false;
    PlayDraw();
    co_await WaitUntil([this] { return Drawflag; });
  }
}

}  // namespace racer
