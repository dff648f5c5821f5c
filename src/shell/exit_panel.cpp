#include "shell/exit_panel.h"

#include "bridge/ad_show.h"
#include "shell/bk_music.h"

namespace racer {

RACER_REGISTER(ExitPanel, c.Field("noBtn", &ExitPanel::noBtn); c.Field("yesBtn", &ExitPanel::yesBtn))

void ExitPanel::Init() {
  noBtn->onClick.AddListener([] {
    UIManager::Instance().HidePanel<ExitPanel>();
    BKMusic::PlayIfAny("Sounds/Button");
  });
  yesBtn->onClick.AddListener([] {
    ExitGame();
    BKMusic::PlayIfAny("Sounds/Button");
  });
}

// The panel waits, unseen and letting touches through (its template starts
// at alpha 0 and not blocking), until the channel says the game may ask; on
// other channels the host's own quit dialog takes over and it never appears.
// Then it leaves the registry at once: the player may cancel the host's
// dialog, and the next exit request must ask again rather than find this
// invisible panel still registered.
void ExitPanel::ShowPanel() {
  AdShow::AdQuitFrom(IfAlive(this,
                             [](ExitPanel& p) {
                               if (p.panelCanvasGroup) p.panelCanvasGroup->blocksRaycasts = true;
                               AdShow::AdCom();
                               p.BasePanel::ShowPanel();
                             }),
                     IfAlive(this, [](ExitPanel& p) { UIManager::Instance().Remove(&p); }));
}

void ExitPanel::ExitGame() { AdShow::AdQuit(); }

}  // namespace racer
