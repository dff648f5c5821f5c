// "Random props": tap fast enough to fill the bar (it drains by one tap per
// second) and open a lucky bag, a gift box, a balloon or a shaker; reaching
// the goal closes the event and asks for a video that pays a small prize.
// The game world is paused while the event is open.
#pragma once
#include <functional>
#include <vector>

#include "engine/sequence.h"
#include "engine/ui.h"
#include "shell/ui_manager.h"

namespace racer {

class FDPanel : public BasePanel {
  RACER_CLASS(FDPanel, BasePanel)
  std::vector<Ref<GameObject>> FdTypeObj;  // the four variants' pictures
  Ref<Button> closeBtn;
  Ref<Button> openBtn;
  Ref<Text> fdBtnText;
  Ref<Text> fdContext;
  Ref<Slider> fdSlider;
  float btnNum = 0;
  int32_t btnMax = 5;
  int32_t closeBtnTime = 5;
  int32_t fdIndex = 0;

  void Init() override;
  void ShowPanel() override;
  void HidePanel(std::function<void()> cellBack) override;

  void onBtn();
  void onDele();
  // Runs from the video's answer, when the panel is long gone.
  static void GetReward();

 private:
  Task Drain();
};

// Shared by both events: the picture pops in after 0.1 s and then rocks
// back and forth, all on real time.
void AnimateEventPicture(Transform* picture);
// The close button appears after `seconds` of real time.
Task DelayCloseButton(Ref<Button> closeBtn, float seconds, float popTime);

}  // namespace racer
