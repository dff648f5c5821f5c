// "Lucky bag rain": a start page, then 20 seconds of falling bags; tapping
// enough of them closes the event and asks for a video that pays a small
// prize. The game world is paused while the event is open.
#pragma once
#include <functional>

#include "engine/ui.h"
#include "shell/ui_manager.h"

namespace racer {

class RainAnime;

class FDYPanel : public BasePanel {
  RACER_CLASS(FDYPanel, BasePanel)
  Ref<RainAnime> rainAnime;
  Ref<RectTransform> fdItem;  // the bag picture of the start page
  Ref<Button> closeBtn;
  Ref<Button> openBtn;
  Ref<Button> formBtn;
  Ref<GameObject> OpenForm;
  Ref<GameObject> FDYForm;  // the rain page, which holds rainAnime
  int32_t btnNum = 0;
  int32_t btnMax = 5;
  int32_t closeBtnTime = 5;

  void Init() override;
  void ShowPanel() override;
  void HidePanel(std::function<void()> cellBack) override;

  void OnBtnClick();
  void onDele();
  // Runs from the video's answer, when the panel is long gone.
  static void GetReward();

 private:
  void OpenRain();
};

}  // namespace racer
