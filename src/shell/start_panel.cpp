/*
 * Fills a bar on the first screen and then loads the main menu. ShowPanel zeroes the slider before
 * Init starts the fill, and GoMain runs when the bar is full.
 */
#include "shell/start_panel.h"

#include "bridge/ad_show.h"
#include "engine/engine.h"
#include "shell/loading_bar.h"

namespace racer {

RACER_REGISTER(StartPanel,
               c.Field("slider", &StartPanel::slider);
               c.Field("bgImg", &StartPanel::bgImg);
               c.Field("sprites", &StartPanel::sprites);
               c.Field("speed", &StartPanel::speed))

void PickBackground(const Ref<Image>& bgImg, const std::vector<SpritePtr>& sprites) {
  if (sprites.empty() || !bgImg) return;
  // Relies on Range leaving out its upper bound: with 3 sprites, index 3 would be past the end.
  bgImg->sprite = sprites[Engine::Get().random().Range(0, static_cast<int>(sprites.size()))];
}

void StartPanel::ShowPanel() {
  gameObject()->SetActive(true);
  slider->SetValue(0);
}

void StartPanel::Init() {
  AdShow::AdLoad();
  StartSequence(FillBar(slider, speed, [this] { GoMain(); }));
  PickBackground(bgImg, sprites);
}

void StartPanel::GoMain() {
  Engine::Get().LoadScene("MainMenu");
  UIManager::Instance().HidePanel<StartPanel>();
  AdShow::AdLoadEnd();
}

}  // namespace racer
