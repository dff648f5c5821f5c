// "MainMenu" (build index 1): the menu and the showroom. The scene script
// and the showroom come with the menu's own work; until then the scene is
// empty and the panels on the persistent canvas are what the player sees.
#include "content/scenes.h"

#include "platform/engine.h"

namespace racer {

void BuildMainMenuScene(Engine& engine) { (void)engine; }

}  // namespace racer
