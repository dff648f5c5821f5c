#include "garage/showroom/showroom_door.h"

#include "engine/engine.h"
#include "engine/ui.h"
#include "progress/main_panel.h"
#include "progress/panel_calls.h"
#include "shell/ui_manager.h"

namespace racer {

RACER_REGISTER(ShowroomDoor, c.Field("sceneName", &ShowroomDoor::sceneName))

void ShowroomDoor::Awake() {
  auto* button = gameObject()->GetComponent<Button>();
  if (!button) return;
  button->onClick.AddListener(IfAlive(this, [](ShowroomDoor& door) {
    PlayButtonSound();
    // The panels live on the root canvas across scenes; the showroom has
    // screens of its own. The menu scene shows its panel again on return.
    UIManager::Instance().HidePanel<MainPanel>();
    Engine::Get().LoadScene(door.sceneName);
  }));
}

}  // namespace racer
