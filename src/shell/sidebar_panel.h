// An invitation to the host's side-bar card. Nothing in the game opens it;
// it is there for ShowPanel<SidebarPanel>().
#pragma once
#include "bridge/ad_show.h"
#include "engine/ui.h"
#include "shell/ui_manager.h"

namespace racer {

class SidebarPanel : public BasePanel {
  RACER_CLASS(SidebarPanel, BasePanel)
  SidebarPanel() : BasePanel({AdShow::AdInGame, nullptr}) {}
  Ref<Button> okBtm;
  Ref<Button> closeBtn;

  void Init() override;
};

}  // namespace racer
