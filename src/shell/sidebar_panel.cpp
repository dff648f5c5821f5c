/*
 * Offers the side-bar card: the OK button sends the request to the host and then hides the panel,
 * while the close button only hides it. Both play the button sound.
 */
#include "shell/sidebar_panel.h"

#include "bridge/ad_show.h"
#include "shell/bk_music.h"

namespace racer {

RACER_REGISTER(SidebarPanel, c.Field("okBtm", &SidebarPanel::okBtm); c.Field("closeBtn", &SidebarPanel::closeBtn))

void SidebarPanel::Init() {
  okBtm->onClick.AddListener([] {
    AdShow::AdSideBar();
    BKMusic::PlayIfAny("Sounds/Button");
    UIManager::Instance().HidePanel<SidebarPanel>();
  });
  closeBtn->onClick.AddListener([] {
    BKMusic::PlayIfAny("Sounds/Button");
    UIManager::Instance().HidePanel<SidebarPanel>();
  });
}

}  // namespace racer
