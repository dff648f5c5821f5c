#include "driving/pause_panel.h"

#include "driving/level_panel.h"
#include "engine/engine.h"
#include "progress/panel_calls.h"

namespace racer {

RACER_REGISTER(PausePanel, c.Field("restartBtn", &PausePanel::restartBtn); c.Field("homeBtn", &PausePanel::homeBtn);
               c.Field("resumeBtn", &PausePanel::resumeBtn))

void PausePanel::Init() {
  ClickCalls(restartBtn, this, &PausePanel::Restart);
  ClickCalls(homeBtn, this, &PausePanel::GoHome);
  ClickCalls(resumeBtn, this, &PausePanel::Resume);
}

void PausePanel::ShowPanel() {
  // The fade-in runs on real time, so it completes while the game stands.
  BasePanel::ShowPanel();
  Engine::Get().time().timeScale = 0;
}

void PausePanel::HidePanel(std::function<void()> cellBack) {
  BasePanel::HidePanel(std::move(cellBack));
  Engine::Get().time().timeScale = 1;
}

void PausePanel::Restart() {
  Engine::Get().time().timeScale = 1;
  // With no brawn the offer opens over this panel, which stays while time runs.
  if (!SpendBrawnForDrive()) return;
  // The loading scene removes this panel.
  Engine::Get().LoadScene("LoadScene");
  AdShow::AdInGame();
}

void PausePanel::GoHome() {
  Engine::Get().time().timeScale = 1;
  Engine::Get().LoadScene("LoadHomeScene");
  AdShow::AdHome();
}

void PausePanel::Resume() { UIManager::Instance().HidePanel<PausePanel>(); }

}  // namespace racer
