#include "shell/load_scene.h"

#include "engine/engine.h"
#include "shell/load_panel.h"

namespace racer {

RACER_REGISTER(LoadScene)

void EnterLoadingScene(const std::string& target) {
  Engine::Get().time().timeScale = 1;
  UIManager& ui = UIManager::Instance();
  // By name: these panels belong to other parts of the game and need not
  // exist yet; one that is not registered is skipped.
  for (const char* name : {"PausePanel", "MainPanel", "LevelPanel", "GamePanel"}) ui.HidePanel(name);
  ui.ShowPanel<LoadPanel>();
  LoadPanel* panel = ui.GetPanel<LoadPanel>();
  if (!panel) throw GameError("LoadPanel is not registered");
  panel->GoMain([target] { Engine::Get().LoadScene(target); });
}

void LoadScene::Start() { EnterLoadingScene("Game"); }

}  // namespace racer
