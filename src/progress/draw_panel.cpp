/*
 * Shows the draw tickets kept in the preferences store and lets the player draw or watch a video
 * for more. Nothing here watches the store, so InitDrawCount must run again after a change to the
 * count, as it does on opening and after a payment. GetRewardDraw turns a prize slot into coins in
 * the ledger and a popup.
 */
#include "progress/draw_panel.h"

#include "bridge/ad_show.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "progress/brawn_manager.h"
#include "progress/panel_calls.h"
#include "progress/reward_video.h"

namespace racer {

RACER_REGISTER(DrawPanel, c.Field("closeBtn", &DrawPanel::closeBtn); c.Field("drawBtn", &DrawPanel::drawBtn);
               c.Field("getCountBtn", &DrawPanel::getCountBtn); c.Field("goLuckyDraw", &DrawPanel::goLuckyDraw);
               c.Field("numTxt", &DrawPanel::numTxt); c.Field("finalCountText", &DrawPanel::finalCountText);
               c.Field("drawCountPPName", &DrawPanel::drawCountPPName);
               c.Field("finalRewardPPName", &DrawPanel::finalRewardPPName))

void DrawPanel::Init() {
  HidesPanel<DrawPanel>(closeBtn);
  if (drawBtn) drawBtn->onClick.AddListener(IfAlive(this, [](DrawPanel& p) {
    p.goLuckyDraw->StartLuckyDraw();
    PlayButtonSound();
  }));
  ClickCalls(getCountBtn, this, &DrawPanel::AddDrawCount);
  InitDrawCount();
}

void DrawPanel::InitDrawCount() {
  Prefs& store = Engine::Get().prefs();
  int32_t tickets = store.GetInt(drawCountPPName, 0);
  if (numTxt) numTxt->text = "X" + std::to_string(tickets);
  // With no tickets the video button shows and drawing is blocked; with one or more it is the
  // other way round.
  SetShown(getCountBtn.get(), tickets <= 0);
  if (drawBtn) drawBtn->interactable = tickets > 0;
  SetShown(finalCountText.get(), store.GetInt(finalRewardPPName, 0) == 0);
}

void DrawPanel::AddDrawCount() {
  std::string key = drawCountPPName;
  Ref<DrawPanel> self(this);  // the tickets are paid even if the panel has gone
  RequestRewardVideo(
      "GetDrawCount",
      [key, self] {
        Prefs& store = Engine::Get().prefs();
        // The count is read when the reward arrives, so changes made during the video are kept: 2
        // tickets become 7.
        store.SetInt(key, store.GetInt(key, 0) + 5);
        store.Save();
        if (DrawPanel* p = self.get()) p->InitDrawCount();
      },
      {"成功获得5次抽奖机会!", "Successfully obtained 5 chances of winning the lottery!", "获得抽奖次数失败!",
       "Failed to get draw count!"});
}

void DrawPanel::GetRewardDraw(int32_t id) {
  // An id outside 0 to 8 pays nothing but still opens a popup, with 0 coins.
  if (id < 0 || id >= static_cast<int32_t>(kCoins.size())) {
    ShowRewardPopup(0, 0, nullptr);
    return;
  }
  int32_t coins = kCoins[id];
  BrawnManager::Instance().AddCoins(coins);
  ShowRewardPopup(1, coins, nullptr);
}

}  // namespace racer
