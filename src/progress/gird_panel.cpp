/*
 * Draws boxes of a nine-grid at random from dwIds, the ids still closed, and records each opened
 * box in the prefs so that it stays open at later showings. Init rebuilds cells, pictures and
 * dwIds from that store. The free and the video button both lead to OpenRandomBox, which has
 * OnDraw credit and save the prize before the cover comes off; the popup follows after a pause.
 */
#include "progress/gird_panel.h"

#include <algorithm>

#include "bridge/ad_show.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "progress/brawn_manager.h"
#include "progress/panel_calls.h"
#include "progress/reward_video.h"

namespace racer {

RACER_REGISTER(GirdPanel, c.Field("closeBtn", &GirdPanel::closeBtn); c.Field("openBtn", &GirdPanel::openBtn);
               c.Field("freeBtn", &GirdPanel::freeBtn); c.Field("Items", &GirdPanel::Items);
               c.Field("imgs", &GirdPanel::imgs); c.Field("sprites", &GirdPanel::sprites);
               c.Field("dwIds", &GirdPanel::dwIds); c.Field("drawCount", &GirdPanel::drawCount);
               c.Field("drawLimitCount", &GirdPanel::drawLimitCount))

namespace {
std::string BoxKey(int32_t id) { return "GirdBox" + std::to_string(id); }
Prefs& Store() { return Engine::Get().prefs(); }
}  // namespace

SpritePtr GirdPanel::GetImg(int32_t type) const {
  size_t i = type == 2 ? 1 : 0;
  return i < sprites.size() ? sprites[i] : nullptr;
}

void GirdPanel::Init() {
  for (auto& item : Items) {
    if (!item) continue;
    item->UpdateState(Store().GetInt(BoxKey(item->id), 0));
    // Opened boxes leave the pool, so no later draw can pick them.
    if (item->state == 1) std::erase(dwIds, item->id);
  }
  for (auto& img : imgs) {
    if (!img) continue;
    img->type = GetDrawType(img->id);
    img->state = Store().GetInt(BoxKey(img->id), 0);
    img->InitItem();
  }
  HidesPanel<GirdPanel>(closeBtn);
  ClickCalls(freeBtn, this, &GirdPanel::DrawBox);
  ClickCalls(openBtn, this, &GirdPanel::AdDrawBox);
  SetShown(openBtn.get(), false);
  // Two opened boxes leave 7 of 9, and from there the video button replaces the free one.
  if (dwIds.size() <= 7) {
    SetShown(openBtn.get(), true);
    SetShown(freeBtn.get(), false);
  }
}

void GirdPanel::OpenRandomBox() {
  // AdDrawBox does not check for an empty pool itself, and the lookup below needs at least one
  // entry.
  if (dwIds.empty()) return;
  int32_t id = dwIds[Engine::Get().random().Range(0, static_cast<int>(dwIds.size()))];
  OnDraw(id);
  for (auto& item : Items)
    if (item && item->id == id) SetShown(item->box.get(), false);
  for (auto& img : imgs)
    if (img && img->id == id) img->ShowImg();
}

void GirdPanel::DrawBox() {
  if (dwIds.empty()) {
    AdShow::AdAlert("恭喜已领取完全部九宫格奖励!", "Congratulations on receiving all the Nine Palaces rewards!");
    return;
  }
  drawCount += 1;
  if (drawCount <= drawLimitCount) OpenRandomBox();
  if (drawCount == 2) {
    SetShown(openBtn.get(), true);
    SetShown(freeBtn.get(), false);
  }
}

void GirdPanel::AdDrawBox() {
  // The video's answer may come after the panel has gone, so the draw is bound through IfAlive.
  RequestRewardVideo(
      "GirdDraw", IfAlive(this, &GirdPanel::OpenRandomBox),
      {"", "", "进行抽奖失败!", "Failed to draw lottery!"});
}

// Odd ids pay brawns and even ids coins: id 3 gives 2 brawns, id 8 gives 2000 coins. An id outside
// the table throws before anything is credited.
void GirdPanel::OnDraw(int32_t dwId) {
  if (dwId < 0 || dwId >= static_cast<int32_t>(kPrizes.size())) throw GameError("no nine-grid box " + std::to_string(dwId));
  int32_t type = GetDrawType(dwId);
  int32_t amount = kPrizes[dwId];
  if (type == 1) BrawnManager::Instance().AddCoins(amount);
  else BrawnManager::Instance().AddBrawns(amount);
  Store().SetInt(BoxKey(dwId), 1);
  Store().Save();
  std::erase(dwIds, dwId);
  // The popup would cover the box just opened: the prize shows in its box
  // for a moment first.
  StartSequence(PopupAfterPause(type, amount));
}

Task GirdPanel::PopupAfterPause(int32_t type, int32_t amount) {
  co_await WaitRealSeconds(kResultPause);
  ShowRewardPopup(type, amount, nullptr);
}

}  // namespace racer
