// The first screen: a background and a loading bar that leads to the menu.
#pragma once
#include <vector>

#include "engine/ui.h"
#include "shell/ui_manager.h"

namespace racer {

class StartPanel : public BasePanel {
  RACER_CLASS(StartPanel, BasePanel)
  Ref<Slider> slider;
  Ref<Image> bgImg;
  std::vector<SpritePtr> sprites;
  float speed = 0.1f;

  void Init() override;
  void ShowPanel() override;  // no fade: the start screen is there at once
  // The end step: on to the main menu.
  void GoMain();
};

// Sets `bgImg` to one of `sprites` chosen at random; keeps the template's
// picture when there are none.
void PickBackground(const Ref<Image>& bgImg, const std::vector<SpritePtr>& sprites);

}  // namespace racer
