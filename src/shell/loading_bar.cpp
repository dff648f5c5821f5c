/*
 * Steps a slider to full, then calls the end step, at once if the slider is already full.
 */
#include "shell/loading_bar.h"

namespace racer {

Task FillBar(Ref<Slider> slider, float speed, std::function<void()> end) {
  while (slider->value() < 1) {
    co_await WaitRealSeconds(0.1);
    slider->SetValue(slider->value() + speed);
  }
  if (end) end();
}

}  // namespace racer
