// The world of the progress tests: the process-wide objects of scene 0
// (receiver, language, audio player) without the start screen, and helpers
// to open panels, answer videos and read what the store saved.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "content/scenes.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "progress/brawn_manager.h"
#include "progress/main_panel.h"
#include "shell/ui_manager.h"
#include "support/world.h"

namespace racer {

class ProgressWorld : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    SetUpShell();
  }
  void SetUpShell() {
    BuildProcessObjects(engine());
    RunFrames(1);
  }
  // A restart on the same store, at `clock`.
  void Restart(const std::string& clock, const std::string& language = "en_US.UTF-8") {
    WorldOptions o;
    o.clock = clock;
    o.language = language;
    Boot(o);
    SetUpShell();
  }

  UIManager& ui() { return UIManager::Instance(); }
  BrawnManager& ledger() { return BrawnManager::Instance(); }
  Prefs& store() { return engine().prefs(); }

  // Shows T and lets it start (Init runs before its first frame).
  template <class T> T* Open() {
    T* p = ui().ShowPanel<T>();
    RunFrames(1);
    return p;
  }
  template <class T> T* Panel() { return ui().GetPanel<T>(); }
  // Waits out a closing fade; true when the panel is gone.
  template <class T> bool GoneAfterFade() {
    RunSeconds(0.6);
    return ui().GetPanel<T>() == nullptr;
  }

  void Watched() { Deliver("callMsg", "done"); }
  void Abandoned() { Deliver("callFail", "closed"); }
  // Serves every pending channel query with `json`.
  void AnswerChannels(const std::string& json, int times = 8) {
    for (int i = 0; i < times; ++i) Deliver("callChannel", json);
  }

  std::vector<std::string> Alerts() { return host().Params("ADShowAlert"); }
  std::string LastAlert() {
    auto a = host().Params("ADShowAlert");
    return a.empty() ? std::string() : a.back();
  }
  std::vector<std::string> Videos() { return host().Params("TestADShowVideo"); }

  // What a restart would read.
  std::optional<Prefs::Value> Saved(const std::string& key) {
    auto saved = store().ReadSaved();
    auto it = saved.find(key);
    if (it == saved.end()) return std::nullopt;
    return it->second;
  }
  int32_t SavedInt(const std::string& key) {
    auto v = Saved(key);
    return v && std::holds_alternative<int32_t>(*v) ? std::get<int32_t>(*v) : -999;
  }

  static bool Shown(const GameObject* go) { return go && go->activeSelf(); }
  template <class T> static bool Shown(const Ref<T>& r) {
    if constexpr (std::is_same_v<T, GameObject>) return r && r->activeSelf();
    else return r && r->gameObject()->activeSelf();
  }
  // One-shot sounds playing now ("Sounds/Button" and the like).
  int Sounds() { return static_cast<int>(engine().FindGameObjectsWithTag("TempSounds").size()); }
};

}  // namespace racer
