/*
 * Shows a reward and hands it over on the button click, which runs GetAction, hides the panel and
 * plays the button sound. One UpdateContext sets the amount, picture and action; the other sets
 * only a name and picture.
 */
#include "shell/tips_panel.h"

#include "bridge/ad_show.h"
#include "shell/bk_music.h"

namespace racer {

RACER_REGISTER(TipsPanel,
               c.Field("image", &TipsPanel::image);
               c.Field("countText", &TipsPanel::countText);
               c.Field("getBtn", &TipsPanel::getBtn);
               c.Field("sprites", &TipsPanel::sprites);
               c.Field("GetAction", &TipsPanel::GetAction))

void TipsPanel::Init() {
  getBtn->onClick.AddListener([this] {
    // Cleared before the call: the reward is granted at most once.
    auto action = std::move(GetAction);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    GetAction = nullptr;
    if (action) action();
    UIManager::Instance().HidePanel<TipsPanel>();
    BKMusic::PlayIfAny("Sounds/Button");
  });
}

void TipsPanel::UpdateContext(int type, int count, std::function<void()> cellBack) {
  countText->text = std::to_string(count);
  size_t which = type == 2 ? 1 : 0;
  if (which >= sprites.size())
    throw GameError("TipsPanel: no picture " + std::to_string(which) + " in sprites");
  image->sprite = sprites[which];
  image->SetNativeSize();
  GetAction = std::move(cellBack);
}

// GetAction is left alone, so an action set earlier still runs on the click.
void TipsPanel::UpdateContext(const std::string& name, SpritePtr img) {
  countText->text = name;
  image->sprite = std::move(img);
}

}  // namespace racer
