/*
 * Holds the button wiring, the opening sound and the two exits that derived panels such as
 * WinPanel build on. Both exits restore the time scale before requesting a scene, then hide the
 * panel and call the ad.
 */
#include "driving/result_panel.h"

#include "driving/level_panel.h"
#include "engine/engine.h"
#include "progress/panel_calls.h"

namespace racer {

RACER_REGISTER(ResultPanel, c.Field("restartBtn", &ResultPanel::restartBtn); c.Field("homeBtn", &ResultPanel::homeBtn);
               c.Field("message", &ResultPanel::message))

void ResultPanel::WireButtons() {
  ClickCalls(restartBtn, this, &ResultPanel::Restart);
  ClickCalls(homeBtn, this, &ResultPanel::GoHome);
}

void ResultPanel::ShowWithSound(const char* sound) {
  BasePanel::ShowPanel();
  PlayProgressSound(sound);
}

// Hides by the runtime class name, so a derived panel closes under its own name.
void ResultPanel::HideSelf() { UIManager::Instance().HidePanel(GetClass().name); }

void ResultPanel::Restart() {
  Engine::Get().time().timeScale = 1;
  // A refused spend leaves the panel open and loads nothing.
  if (!SpendBrawnForDrive()) return;
  // tempLevelId is left as it is: the same level starts again.
  Engine::Get().LoadScene("LoadScene");
  HideSelf();
  AdShow::AdInGame();
}

void ResultPanel::GoHome() {
  Engine::Get().time().timeScale = 1;
  Engine::Get().LoadScene("MainMenu");
  HideSelf();
  AdShow::AdHome();
}

}  // namespace racer
