/*
 * Adds the step to another level to the shared result panel; it pays first, then updates the
 * ledger, then loads the scene.
 */
#include "driving/win_panel.h"

#include "driving/level_panel.h"
#include "engine/engine.h"
#include "progress/brawn_manager.h"
#include "progress/panel_calls.h"

namespace racer {

RACER_REGISTER(WinPanel, c.Field("nextBtn", &WinPanel::nextBtn))

void WinPanel::Init() {
  ClickCalls(nextBtn, this, &WinPanel::Next);
  WireButtons();
}

void WinPanel::ShowPanel() { ShowWithSound("Sounds/Win"); }

void WinPanel::Next() {
  Engine::Get().time().timeScale = 1;
  // Returning here leaves the ledger and tempLevelId untouched.
  if (!SpendBrawnForDrive()) return;
  BrawnManager& ledger = BrawnManager::Instance();
  // Must come before Levels() is read, so that the choice below uses the count after this call.
  ledger.NextLevel();
  // The newest unlocked level; from ten unlocked levels on, the second.
  ledger.tempLevelId = ledger.Levels();
  if (ledger.Levels() >= 10) ledger.tempLevelId = 1;
  Engine::Get().LoadScene("LoadScene");
  HideSelf();
  AdShow::AdInGame();
}

void WinPanel::SetSummary(const std::string& text) {
  // Without a message field the text is dropped.
  if (message) message->text = text;
}

}  // namespace racer
