// A message with one button; callers show it, then set `message`'s text.
#pragma once
#include "engine/ui.h"
#include "shell/ui_manager.h"

namespace racer {

class MsgPanel : public BasePanel {
  RACER_CLASS(MsgPanel, BasePanel)
  Ref<Text> message;
  Ref<Button> okBtm;

  void Init() override;
  void ShowPanel() override;
};

}  // namespace racer
