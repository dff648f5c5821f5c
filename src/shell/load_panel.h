// The loading screen between the menu and the drive: a bar that fills in
// about a second, then runs the caller's step (the scene load).
#pragma once
#include <functional>
#include <vector>

#include "bridge/ad_show.h"
#include "engine/ui.h"
#include "shell/ui_manager.h"

namespace racer {

class LoadPanel : public BasePanel {
  RACER_CLASS(LoadPanel, BasePanel)
  LoadPanel() : BasePanel({AdShow::AdHome, nullptr}) {}
  Ref<Slider> slider;
  Ref<Image> bgImg;
  std::vector<SpritePtr> sprites;
  float speed = 0.1f;

  void Init() override;
  void ShowPanel() override;  // no fade: the loading screen covers at once
  // Starts the bar at once (before Init) and runs `action` when it is full.
  void GoMain(std::function<void()> action);

 private:
  void End();
  std::function<void()> action_;
};

}  // namespace racer
