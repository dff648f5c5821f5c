/*
 * Asks the player to confirm a logout: "no" hides the panel, while "yes" sends the request to the
 * host and leaves the panel showing. Both play the button sound.
 */
#include "shell/logout_panel.h"

#include "bridge/ad_show.h"
#include "shell/bk_music.h"

namespace racer {

RACER_REGISTER(LogoutPanel, c.Field("noBtn", &LogoutPanel::noBtn); c.Field("yesBtn", &LogoutPanel::yesBtn))

void LogoutPanel::Init() {
  noBtn->onClick.AddListener([] {
    UIManager::Instance().HidePanel<LogoutPanel>();
    BKMusic::PlayIfAny("Sounds/Button");
  });
  yesBtn->onClick.AddListener([] {
    LogoutGame();
    BKMusic::PlayIfAny("Sounds/Button");
  });
}

void LogoutPanel::LogoutGame() { AdShow::AdLogout(); }

}  // namespace racer
