/*
 * Runs a tapping event while timeScale is 0, which is why the waits and tweens here run on real
 * time. Showing the panel picks one of four variants and freezes the game; taps raise btnNum while
 * the Drain sequence lowers it. At btnMax the panel asks for a video and hides itself, and hiding
 * unfreezes the game. The prize comes later, from the video's answer.
 */
#include "progress/fd_panel.h"

#include <algorithm>

#include "bridge/ad_show.h"
#include "bridge/client_ide.h"
#include "engine/engine.h"
#include "engine/tween.h"
#include "progress/event_prize.h"
#include "progress/panel_calls.h"

namespace racer {

RACER_REGISTER(FDPanel, c.Field("FdTypeObj", &FDPanel::FdTypeObj); c.Field("closeBtn", &FDPanel::closeBtn);
               c.Field("openBtn", &FDPanel::openBtn); c.Field("fdBtnText", &FDPanel::fdBtnText);
               c.Field("fdContext", &FDPanel::fdContext); c.Field("fdSlider", &FDPanel::fdSlider);
               c.Field("btnNum", &FDPanel::btnNum); c.Field("btnMax", &FDPanel::btnMax);
               c.Field("closeBtnTime", &FDPanel::closeBtnTime); c.Field("fdIndex", &FDPanel::fdIndex))

namespace {
struct Variant {
  const char *contextCh, *contextEn, *buttonCh, *buttonEn;
};
// Row order must match FdTypeObj, because fdIndex selects both the picture and its texts.
constexpr Variant kVariants[4] = {
    {"连续点击助力打开福袋!", "Quick click to help open the lucky bag!", "打开福袋", "OPEN"},
    {"连续点击助力打开礼盒!", "Quickly click to help open the treasure chest!", "打开礼盒", "OPEN"},
    {"连续点击给气球充气领取道具!", "Quickly inflate the balloon to get items!", "充 气", "OPEN"},
    {"连续点击摇一摇抽取神秘道具!", "Quickly click to get items!", "摇一摇", "OPEN"},
};
}  // namespace

void AnimateEventPicture(Transform* picture) {
  if (!picture) return;
  picture->SetLocalScale({0, 0, 0});
  // The tween may finish after the picture is destroyed, so the callback holds a Ref and checks
  // it.
  Ref<Transform> ref(picture);
  Tweens::Scale(picture, {1, 1, 1}, 0.3f)
      ->SetEase(Ease::InOutBack)
      ->SetDelay(0.1f)
      ->SetUpdate(true)
      ->OnComplete([ref] {
        if (Transform* t = ref.get())
          Tweens::LocalRotate(t, {0, 0, 20}, 0.3f)->SetEase(Ease::Linear)->SetLoops(-1, LoopType::Yoyo)->SetUpdate(true);
      });
}

Task DelayCloseButton(Ref<Button> closeBtn, float seconds, float popTime) {
  if (!closeBtn) co_return;
  closeBtn->gameObject()->SetActive(true);
  closeBtn->transform()->SetLocalScale({0, 0, 0});
  co_await WaitRealSeconds(seconds);
  // The button may have been destroyed during the wait, hence the second check.
  if (closeBtn) Tweens::Scale(closeBtn->transform(), {1, 1, 1}, popTime)->SetEase(Ease::OutBounce)->SetUpdate(true);
}

void FDPanel::Init() {
  btnMax = Engine::Get().random().Range(3, 8);
  StartSequence(DelayCloseButton(closeBtn, static_cast<float>(closeBtnTime), fadeTime));
  StartSequence(Drain());
  HidesPanel<FDPanel>(closeBtn);
  if (openBtn) openBtn->onClick.AddListener(IfAlive(this, &FDPanel::onBtn));
}

void FDPanel::ShowPanel() {
  BasePanel::ShowPanel();
  for (auto& obj : FdTypeObj) SetShown(obj.get(), false);
  // The upper bound is exclusive, giving 0 to 3, which keeps the kVariants lookup in range.
  fdIndex = Engine::Get().random().Range(0, 4);
  if (fdIndex < static_cast<int32_t>(FdTypeObj.size()) && FdTypeObj[fdIndex]) {
    GameObject* variant = FdTypeObj[fdIndex].get();
    variant->SetActive(true);
    AnimateEventPicture(variant->transform()->GetChild(0));
  }
  const Variant& v = kVariants[fdIndex];
  if (fdContext) fdContext->text = AdShow::AdFanYi(v.contextCh, v.contextEn);
  if (fdBtnText) fdBtnText->text = AdShow::AdFanYi(v.buttonCh, v.buttonEn);
  Engine::Get().time().timeScale = 0;
}

void FDPanel::HidePanel(std::function<void()> cellBack) {
  BasePanel::HidePanel(std::move(cellBack));
  if (GameObject* event = Engine::Get().FindWithTag("FD")) Engine::Get().Destroy(event);
  Engine::Get().time().timeScale = 1;
}

Task FDPanel::Drain() {
  while (btnNum < btnMax) {
    // Each real 0.1 s takes 0.1 off, not below zero: with btnMax 5, a count of 2 becomes 1.9 and
    // the bar 0.38.
    co_await WaitRealSeconds(0.1);
    btnNum = std::max(0.0f, btnNum - 0.1f);
    if (fdSlider) fdSlider->SetValue(btnNum / btnMax);
  }
}

// With btnMax 3, two taps and half a second of drain leave 1.5; a third tap gives 2.5, and a
// fourth gives 3.5 and reaches the goal.
void FDPanel::onBtn() {
  btnNum += 1;
  AdShow::AdVibShort();
  PlayProgressSound("Sounds/FDBtn");
  if (fdSlider) fdSlider->SetValue(btnNum / btnMax);
  if (btnNum >= btnMax) {
    if (fdSlider) fdSlider->SetValue(1);
    btnNum = 0;
    // The lambda captures nothing, since onDele hides the panel without waiting for the answer.
    ClientIdeSystem::Control(ClientIde::Video, ZantOperate::RP, VideoCallback([](bool watched) {
                               if (watched) FDPanel::GetReward();
                             }));
    onDele();
  }
}

void FDPanel::onDele() { UIManager::Instance().HidePanel<FDPanel>(); }

void FDPanel::GetReward() {
  GrantEventPrize([] { UIManager::Instance().HidePanel<FDPanel>(); });
}

}  // namespace racer
