// The lucky draw's running light: draws a box by weight (the tenth draw of
// an installation is the guaranteed box 8), runs the highlight frame round
// the nine boxes and hands the prize to the panel when it stops.
#pragma once
#include <string>
#include <vector>

#include "engine/sequence.h"
#include "engine/ui.h"

namespace racer {

class goLuckyDraw : public Component {
  RACER_CLASS(goLuckyDraw, Component)
  Ref<Image> transparentBox;
  std::vector<Ref<RectTransform>> boxList;  // in running order
  Ref<RectTransform> chooseBox;
  int32_t index = 0;  // where the highlight stopped last
  int32_t num = 0;    // tickets
  int32_t finalCount = 0;
  bool finalReward = false;
  std::string drawCountPPName = "OndrelLotteryDrawCount";
  std::string finalCountPPName = "OndrelFinalCount";
  std::string finalRewardPPName = "OndrelFinalReward";
  std::vector<int32_t> AA;  // draw weights

  static constexpr const char* kWeights = "20-10-4-10-10-10-20-6-10";
  // The first box whose running weight sum is greater than r (1..100);
  // box 0 when none is (r = 100).
  static int32_t PickByWeight(const std::vector<int32_t>& weights, int32_t r);
  static std::vector<int32_t> ParseWeights(const std::string& text);

  void Awake() override;
  // The screen closing cuts a running light short: its prize, already paid
  // for with a ticket, is granted without the popup.
  void OnDisable() override;
  void StartLuckyDraw();

 private:
  Task RunLight(int32_t box);
  void MoveTo(int32_t i);
  std::vector<int32_t> pending_;  // boxes whose light is still running
};

}  // namespace racer
