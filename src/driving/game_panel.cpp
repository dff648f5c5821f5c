/*
 * Wires the pause and settings buttons, each opening its panel and then playing the click sound,
 * and switches the panel's object on or off directly.
 */
#include "driving/game_panel.h"

#include "driving/pause_panel.h"
#include "shell/bk_music.h"
#include "shell/setting_panel.h"

namespace racer {

RACER_REGISTER(GamePanel, c.Field("pauseBtn", &GamePanel::pauseBtn); c.Field("settingBtn", &GamePanel::settingBtn))

void GamePanel::Init() {
  if (pauseBtn)
    pauseBtn->onClick.AddListener([] {
      UIManager::Instance().ShowPanel<PausePanel>();
      BKMusic::PlayIfAny("Sounds/Button");
    });
  if (settingBtn)
    settingBtn->onClick.AddListener([] {
      UIManager::Instance().ShowPanel<SettingPanel>();
      BKMusic::PlayIfAny("Sounds/Button");
    });
}

void GamePanel::ShowPanel() { gameObject()->SetActive(true); }

void GamePanel::HidePanel(std::function<void()> cellBack) {
  // The object is already inactive when the base class receives the callback.
  gameObject()->SetActive(false);
  BasePanel::HidePanel(std::move(cellBack));
}

}  // namespace racer
