/*
 * Polls the panel registry at start and every frame, and shows one of two objects to match.
 */
#include "progress/panel_switch.h"

#include "shell/ui_manager.h"

namespace racer {

RACER_REGISTER(PanelSwitch, c.Field("panel", &PanelSwitch::panel); c.Field("whenPresent", &PanelSwitch::whenPresent);
               c.Field("whenAbsent", &PanelSwitch::whenAbsent))

void PanelSwitch::Apply() {
  bool present = UIManager::Instance().GetPanel(panel) != nullptr;
  // SetActive is called only on a difference, so the polling does not repeat it.
  if (GameObject* g = whenPresent.get(); g && g->activeSelf() != present) g->SetActive(present);
  if (GameObject* g = whenAbsent.get(); g && g->activeSelf() == present) g->SetActive(!present);
}

}  // namespace racer
