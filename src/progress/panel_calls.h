// Small steps every screen of this folder shares: the button sound, the
// buttons that only open or close a panel, the panels of other subsystems
// (reached by class name, so this folder does not depend on the garage or
// the level list) and the reward popup. Screens that show the ledger's
// values follow its announcements (BrawnManager::coinsChanged and the like)
// rather than being refreshed from here.
#pragma once
#include <functional>
#include <string>

#include "engine/gameobject.h"
#include "engine/ui.h"
#include "shell/ui_manager.h"

namespace racer {

// "Sounds/Button" through the audio player (skipped when there is none).
void PlayButtonSound();
void PlayProgressSound(const std::string& res);

// A button (optional in the layout) that shows, or hides, the panel of class
// T and then plays the button sound.
template <class T>
void ShowsPanel(const Ref<Button>& button) {
  if (Button* b = button.get()) b->onClick.AddListener([] {
    UIManager::Instance().ShowPanel<T>();
    PlayButtonSound();
  });
}
template <class T>
void HidesPanel(const Ref<Button>& button) {
  if (Button* b = button.get()) b->onClick.AddListener([] {
    UIManager::Instance().HidePanel<T>();
    PlayButtonSound();
  });
}

// A button (optional in the layout) that calls `method` of `screen` while
// the screen lives, then plays the button sound.
template <class T>
void ClickCalls(const Ref<Button>& button, T* screen, void (T::*method)()) {
  if (Button* b = button.get()) b->onClick.AddListener(IfAlive(screen, [method](T& s) {
    (s.*method)();
    PlayButtonSound();
  }));
}

// Shows the panel of that class; an error line when the class is not part
// of this build. Returns the panel or null.
BasePanel* ShowPanelNamed(const std::string& cls);
bool PanelClassExists(const std::string& cls);
// The reward popup: type 1 coins, 2 brawns; `cellBack` runs when collected.
void ShowRewardPopup(int type, int count, std::function<void()> cellBack);

// Visibility of an optional layout object (skipped when it is missing).
inline void SetShown(GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}
inline void SetShown(Component* c, bool shown) {
  if (c) c->gameObject()->SetActive(shown);
}

}  // namespace racer
