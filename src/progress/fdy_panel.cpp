/*
 * Moves the player from a start page to the rain page and counts taps towards a random goal, with
 * timeScale at 0 from showing to hiding. Unlike in FDPanel, the count does not drain. On reaching
 * btnMax it asks for a video, then onDele clears the rain and hides the panel; a watched video
 * grants the prize.
 */
#include "progress/fdy_panel.h"

#include "bridge/ad_show.h"
#include "bridge/client_ide.h"
#include "engine/engine.h"
#include "progress/event_prize.h"
#include "progress/fd_panel.h"
#include "progress/panel_calls.h"
#include "progress/rain_anime.h"

namespace racer {

RACER_REGISTER(FDYPanel, c.Field("rainAnime", &FDYPanel::rainAnime); c.Field("fdItem", &FDYPanel::fdItem);
               c.Field("closeBtn", &FDYPanel::closeBtn); c.Field("openBtn", &FDYPanel::openBtn);
               c.Field("formBtn", &FDYPanel::formBtn); c.Field("OpenForm", &FDYPanel::OpenForm);
               c.Field("FDYForm", &FDYPanel::FDYForm); c.Field("btnNum", &FDYPanel::btnNum);
               c.Field("btnMax", &FDYPanel::btnMax); c.Field("closeBtnTime", &FDYPanel::closeBtnTime))

void FDYPanel::Init() {
  // The upper bound is exclusive: the goal is 3 to 7 taps.
  btnMax = Engine::Get().random().Range(3, 8);
  StartSequence(DelayCloseButton(closeBtn, static_cast<float>(closeBtnTime), fadeTime));
  SetShown(OpenForm.get(), true);
  SetShown(FDYForm.get(), false);
  HidesPanel<FDYPanel>(closeBtn);
  ClickCalls(openBtn, this, &FDYPanel::OpenRain);
  ClickCalls(formBtn, this, &FDYPanel::OpenRain);
}

void FDYPanel::OpenRain() {
  SetShown(OpenForm.get(), false);
  SetShown(FDYForm.get(), true);
}

void FDYPanel::ShowPanel() {
  BasePanel::ShowPanel();
  if (fdItem) AnimateEventPicture(fdItem->transform()->GetChild(0));
  Engine::Get().time().timeScale = 0;
}

void FDYPanel::HidePanel(std::function<void()> cellBack) {
  BasePanel::HidePanel(std::move(cellBack));
  if (GameObject* event = Engine::Get().FindWithTag("FDY")) Engine::Get().Destroy(event);
  Engine::Get().time().timeScale = 1;
}

void FDYPanel::OnBtnClick() {
  btnNum += 1;
  AdShow::AdVibShort();
  PlayProgressSound("Sounds/FDBtn");
  if (btnNum >= btnMax) {
    // Zeroed so that one more tap before the panel goes does not ask for a second video.
    btnNum = 0;
    ClientIdeSystem::Control(ClientIde::Video, ZantOperate::LBR, VideoCallback([](bool watched) {
                               if (watched) FDYPanel::GetReward();
                             }));
    onDele();
  }
}

void FDYPanel::onDele() {
  if (rainAnime) rainAnime->ClearBtn();
  UIManager::Instance().HidePanel<FDYPanel>();
}

// No hide callback is passed: onDele already hid the panel when the goal was reached.
void FDYPanel::GetReward() { GrantEventPrize(); }

}  // namespace racer
