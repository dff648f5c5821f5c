/*
 * Shows the lost panel with its sound and fills in the reason.
 */
#include "driving/lost_panel.h"

namespace racer {

RACER_REGISTER(LostPanel)

void LostPanel::ShowPanel() { ShowWithSound("Sounds/Lost"); }

void LostPanel::SetReason(const std::string& text) {
  if (message) message->text = text;
}

}  // namespace racer
