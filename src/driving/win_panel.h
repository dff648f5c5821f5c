// The result of a won level: on to the next level, the same level again
// (each one brawn) or home.
#pragma once
#include <string>

#include "driving/result_panel.h"

namespace racer {

class WinPanel : public ResultPanel {
  RACER_CLASS(WinPanel, ResultPanel)
  WinPanel() : ResultPanel({AdShow::AdWin, AdShow::AdInGame}) {}
  Ref<Button> nextBtn;

  void Init() override;
  void ShowPanel() override;
  void Next();
  // The line under the title ("Time left 0:35"); written by the drive.
  void SetSummary(const std::string& text);
};

}  // namespace racer
