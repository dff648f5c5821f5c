// A message with one button; callers show it, then set `message`'s text.
#pragma once
#include "bridge/ad_show.h"
#include "engine/ui.h"
#include "shell/ui_manager.h"

namespace racer {

class MsgPanel : public BasePanel {
  RACER_CLASS(MsgPanel, BasePanel)
  MsgPanel() : BasePanel({AdShow::AdInGame, nullptr}) {}
  Ref<Text> message;
  Ref<Button> okBtm;

  void Init() override;
};

}  // namespace racer
