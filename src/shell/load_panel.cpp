/*
 * Shows a loading bar and runs the caller's step once it is full. GoMain starts the fill, and End
 * runs the step, hides the panel and tells the host that loading is over.
 */
#include "shell/load_panel.h"

#include "bridge/ad_show.h"
#include "engine/engine.h"
#include "shell/loading_bar.h"
#include "shell/start_panel.h"

namespace racer {

RACER_REGISTER(LoadPanel,
               c.Field("slider", &LoadPanel::slider);
               c.Field("bgImg", &LoadPanel::bgImg);
               c.Field("sprites", &LoadPanel::sprites);
               c.Field("speed", &LoadPanel::speed))

void LoadPanel::ShowPanel() { gameObject()->SetActive(true); }

void LoadPanel::Init() {
  slider->SetValue(0);
  PickBackground(bgImg, sprites);
}

void LoadPanel::GoMain(std::function<void()> action) {
  AdShow::AdLoad();
  action_ = std::move(action);
  StartSequence(FillBar(slider, speed, [this] { End(); }));
}

// The panel outlives the scene load it starts and closes itself after it.
void LoadPanel::End() {
  // Called while the panel still covers the screen; hiding comes after.
  if (action_) action_();
  UIManager::Instance().HidePanel<LoadPanel>();
  AdShow::AdLoadEnd();
}

}  // namespace racer
