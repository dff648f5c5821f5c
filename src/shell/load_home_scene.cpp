/*
 * Heads for the main menu through the loading panel as soon as it starts.
 */
#include "shell/load_home_scene.h"

namespace racer {

RACER_REGISTER(LoadHomeScene)

void LoadHomeScene::Start() { EnterLoadingScene("MainMenu"); }

}  // namespace racer
