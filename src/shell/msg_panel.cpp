/*
 * Connects the single button so that a click hides the panel and plays the button sound.
 */
#include "shell/msg_panel.h"

#include "bridge/ad_show.h"
#include "shell/bk_music.h"

namespace racer {

RACER_REGISTER(MsgPanel, c.Field("message", &MsgPanel::message); c.Field("okBtm", &MsgPanel::okBtm))

void MsgPanel::Init() {
  okBtm->onClick.AddListener([] {
    UIManager::Instance().HidePanel<MsgPanel>();
    BKMusic::PlayIfAny("Sounds/Button");
  });
}

}  // namespace racer
