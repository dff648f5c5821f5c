// The result of a lost level: the same level again (one brawn) or home.
#pragma once
#include <string>

#include "driving/result_panel.h"

namespace racer {

class LostPanel : public ResultPanel {
  RACER_CLASS(LostPanel, ResultPanel)
  LostPanel() : ResultPanel({AdShow::AdLost, AdShow::AdInGame}) {}

  void Init() override { WireButtons(); }
  void ShowPanel() override;
  // Why the level was lost ("Time is up!"); written by the drive.
  void SetReason(const std::string& text);
};

}  // namespace racer
