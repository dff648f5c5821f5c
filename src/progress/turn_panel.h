// The prize wheel: a spin for 500 coins, or five spins in a row after a
// watched video. A spin counts as finished when the player collects its
// prize from the popup: that sets `Drawflag`, which gives the buttons back
// and lets the five-spin run go on.
#pragma once
#include <array>
#include <functional>

#include "bridge/ad_show.h"
#include "engine/sequence.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "shell/ui_manager.h"

namespace racer {

class TurnPanel : public BasePanel {
  RACER_CLASS(TurnPanel, BasePanel)
  TurnPanel() : BasePanel({AdShow::AdInGame, AdShow::AdHome}) {}
  Ref<RectTransform> turnTable;
  Ref<Button> adDrawBtn;
  Ref<Button> coinDrawBtn;
  Ref<Button> closeBtn;
  Ref<Text> price;
  int32_t drawPrice = 500;
  TweenPtr sequence;  // the running spin, or none
  int32_t dwId = 0;
  bool Drawflag = false;

  // Sector dwId (1..8): 100 coins, 1 brawn, 200 coins, 2 brawns, ...
  static constexpr std::array<int32_t, 8> kPrizes{100, 1, 200, 2, 300, 3, 400, 4};
  static constexpr double kResultPause = 1.0;  // real seconds the landed wheel shows before its prize
  static bool IsCoins(int32_t sector) { return sector % 2 == 1; }
  // The turn that brings sector `sector` to rest after `turns` + 1 turns.
  static float SpinAngle(int32_t turns, int32_t sector, float z0) {
    return turns * 360.0f + 360.0f - 45.0f * (sector - 1) + z0;
  }

  void Init() override;

  void PlayTurn();
  void AdPlayTurn();
  void PlayDraw();
  void OnTurnUpdate();
  void OnTurnFinished();

  // A prize whose popup went away without its collect (another prize took
  // the popup over) still ends its spin, so the buttons come back.
  void Update() override;

 private:
  Task PlayFiveDraw();
  Task ShowPrizeAfterPause(int type, int32_t amount);
  bool SpinUnderWay() const;
  void SetButtons(bool interactable);
  void SpinCollected();
  bool awaitingCollect_ = false;  // a prize is on the popup
  bool showingResult_ = false;    // landed; the popup follows after kResultPause
};

}  // namespace racer
