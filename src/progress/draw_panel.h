// The lucky draw: tickets from a watched video (five at a time), one ticket
// per draw, the prize shown when the running light stops.
#pragma once
#include <array>
#include <functional>
#include <string>

#include "bridge/ad_show.h"
#include "engine/ui.h"
#include "progress/go_lucky_draw.h"
#include "shell/ui_manager.h"

namespace racer {

class DrawPanel : public BasePanel {
  RACER_CLASS(DrawPanel, BasePanel)
  DrawPanel() : BasePanel({AdShow::AdInGame, AdShow::AdHome}) {}
  Ref<Button> closeBtn;
  Ref<Button> drawBtn;
  Ref<Button> getCountBtn;
  Ref<::racer::goLuckyDraw> goLuckyDraw;  // the running light on this screen
  Ref<Text> numTxt;
  Ref<GameObject> finalCountText;
  std::string drawCountPPName = "OndrelLotteryDrawCount";
  std::string finalRewardPPName = "OndrelFinalReward";

  static constexpr std::array<int32_t, 9> kCoins{500, 200, 500, 1000, 500, 800, 500, 200, 800};

  void Init() override;

  void AddDrawCount();
  void InitDrawCount();
  void GetRewardDraw(int32_t id);
};

}  // namespace racer
