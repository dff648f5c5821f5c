/*
 * Spends a lottery ticket, picks a box and runs a light around the boxes until it stops there. The
 * result is settled at the start, in StartLuckyDraw; RunLight only shows it and then hands the box
 * to DrawPanel. Between the two the box waits in pending_, from which OnDisable pays draws that
 * were cut short. The ticket count, the draw count and the one-time final reward persist in the
 * prefs.
 */
#include "progress/go_lucky_draw.h"

#include <algorithm>
#include <charconv>

#include "bridge/ad_show.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/tween.h"
#include "progress/brawn_manager.h"
#include "progress/draw_panel.h"
#include "progress/panel_calls.h"
#include "shell/ui_manager.h"

namespace racer {

RACER_REGISTER(goLuckyDraw, c.Field("transparentBox", &goLuckyDraw::transparentBox);
               c.Field("boxList", &goLuckyDraw::boxList); c.Field("chooseBox", &goLuckyDraw::chooseBox);
               c.Field("index", &goLuckyDraw::index); c.Field("num", &goLuckyDraw::num);
               c.Field("finalCount", &goLuckyDraw::finalCount); c.Field("finalReward", &goLuckyDraw::finalReward);
               c.Field("drawCountPPName", &goLuckyDraw::drawCountPPName);
               c.Field("finalCountPPName", &goLuckyDraw::finalCountPPName);
               c.Field("finalRewardPPName", &goLuckyDraw::finalRewardPPName); c.Field("AA", &goLuckyDraw::AA))

namespace {
Prefs& Store() { return Engine::Get().prefs(); }
constexpr double kStep = 0.1;  // seconds per box
}  // namespace

// "10-20" gives 10 and 20. The <= in the loop lets an empty last piece be parsed, so "" and "5-"
// throw instead of passing.
std::vector<int32_t> goLuckyDraw::ParseWeights(const std::string& text) {
  std::vector<int32_t> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('-', start);
    if (end == std::string::npos) end = text.size();
    int32_t v = 0;
    auto [p, ec] = std::from_chars(text.data() + start, text.data() + end, v);
    if (ec != std::errc() || p != text.data() + end) throw GameError("bad draw weight in \"" + text + "\"");
    out.push_back(v);
    start = end + 1;
  }
  return out;
}

// Returns the first index whose running sum exceeds r: for weights 10 and 20, r = 10 gives index
// 1, since 10 is not above 10. If no sum exceeds r the result is 0.
int32_t goLuckyDraw::PickByWeight(const std::vector<int32_t>& weights, int32_t r) {
  int32_t sum = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    sum += weights[i];
    if (sum > r) return static_cast<int32_t>(i);
  }
  return 0;
}

void goLuckyDraw::Awake() {
  num = Store().GetInt(drawCountPPName, 0);
  finalReward = Store().GetInt(finalRewardPPName, 0) != 0;
  finalCount = Store().GetInt(finalCountPPName, 0);
  if (transparentBox) transparentBox->gameObject()->SetActive(false);
}

void goLuckyDraw::StartLuckyDraw() {
  num = Store().GetInt(drawCountPPName, 0);
  if (num <= 0) {  // a negative count in the store is no ticket either
    AdShow::AdAlert("抽奖卷不足!无法抽奖!", "Insufficient lottery tickets! Unable to draw!");
    return;
  }
  // Parsed before anything is stored, so a bad weight string throws without costing a ticket.
  AA = ParseWeights(kWeights);
  finalCount += 1;
  Store().SetInt(finalCountPPName, finalCount);

  int32_t box;
  // Until the final reward has been given, the tenth counted draw ignores the weights and takes
  // box 8; the stored flag keeps this from happening again.
  if (finalCount >= 10 && !finalReward) {
    box = 8;
    Store().SetInt(finalCountPPName, 0);
    finalCount = 0;
    Store().SetInt(finalRewardPPName, 1);
    finalReward = true;
  } else {
    int32_t r = Engine::Get().random().Range(1, 101);
    box = PickByWeight(AA, r);
  }

  if (box < static_cast<int32_t>(boxList.size())) chooseBox = boxList[box];
  if (transparentBox) transparentBox->gameObject()->SetActive(true);
  pending_.push_back(box);
  StartSequence(RunLight(box));

  num = std::max(0, num - 1);
  Store().SetInt(drawCountPPName, num);
  Store().Save();
  if (DrawPanel* panel = UIManager::Instance().GetPanel<DrawPanel>()) panel->InitDrawCount();
}

void goLuckyDraw::MoveTo(int32_t i) {
  if (!transparentBox || i < 0 || i >= static_cast<int32_t>(boxList.size()) || !boxList[i]) return;
  Vec3 p = boxList[i]->localPosition();
  Tweens::LocalMove(transparentBox->transform(), {p.x, p.y - 50, 0}, static_cast<float>(kStep))->SetUpdate(true);
}

// Each step waits 0.1 s: with 9 boxes, a last stop at 4 and a new box 2, the 5 + 18 + 3 steps take
// 2.6 s.
Task goLuckyDraw::RunLight(int32_t box) {
  const int32_t n = static_cast<int32_t>(boxList.size());
  // From where the last draw stopped to the last box,
  for (int32_t i = index; i < n; ++i) {
    MoveTo(i);
    co_await WaitRealSeconds(kStep);
  }
  // Set only now because the run above starts at the previous stop; the last pass ends at this
  // value.
  index = box;
  // two full passes,
  for (int pass = 0; pass < 2; ++pass)
    for (int32_t i = 0; i < n; ++i) {
      MoveTo(i);
      co_await WaitRealSeconds(kStep);
    }
  // and a third that stops on the chosen box.
  for (int32_t i = 0; i < n; ++i) {
    MoveTo(i);
    co_await WaitRealSeconds(kStep);
    if (i == index) break;
  }
  // Removed before the reward is handed over, so that OnDisable does not pay the same draw again;
  // only one entry goes, as two draws may share a box.
  if (auto it = std::find(pending_.begin(), pending_.end(), box); it != pending_.end()) pending_.erase(it);
  if (DrawPanel* panel = UIManager::Instance().GetPanel<DrawPanel>()) {
    panel->InitDrawCount();
    panel->GetRewardDraw(box);
  }
}

void goLuckyDraw::OnDisable() {
  // Moving the list out first leaves pending_ empty, so a second disable does not pay these draws
  // again.
  std::vector<int32_t> cut = std::move(pending_);
  pending_.clear();
  for (int32_t box : cut) {
    if (box < 0 || box >= static_cast<int32_t>(DrawPanel::kCoins.size())) continue;
    BrawnManager::Instance().AddCoins(DrawPanel::kCoins[box]);
    Log::Info("抽奖未停即关闭, 奖励直接发放: " + std::to_string(DrawPanel::kCoins[box]));
  }
}

}  // namespace racer
