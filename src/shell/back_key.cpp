#include "shell/back_key.h"

#include <array>
#include <string_view>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "shell/exit_panel.h"
#include "shell/ui_manager.h"

namespace racer {

RACER_REGISTER(BackKey)

namespace {
// The names the templates give the one control that closes a panel.
constexpr std::array<std::string_view, 4> kCloseNames{"Close", "Back", "No", "Ok"};

Button* FindClose(Transform* t) {
  for (int i = 0; i < t->childCount(); ++i) {
    Transform* child = t->GetChild(i);
    if (!child->gameObject()->activeSelf()) continue;
    for (std::string_view name : kCloseNames)
      if (child->gameObject()->name == name)
        if (auto* b = child->gameObject()->GetComponent<Button>()) return b;
    if (Button* b = FindClose(child)) return b;
  }
  return nullptr;
}
}  // namespace

void BackKey::Update() {
  Engine& engine = Engine::Get();
  if (!engine.input().GetKeyDown("Escape")) return;
  // Escape in a text field ends the typing; it is not a back press too
  // (whichever of the two sees the key first).
  if (typing_ || engine.events().focusedInput()) return;
  Back();
}

void BackKey::LateUpdate() { typing_ = Engine::Get().events().focusedInput() != nullptr; }

BasePanel* BackKey::TopPanel() {
  Transform* canvas = UIManager::Instance().canvasTrans.get();
  if (!canvas) return nullptr;
  for (int i = canvas->childCount() - 1; i >= 0; --i) {
    GameObject* go = canvas->GetChild(i)->gameObject();
    auto* panel = go->GetComponent<BasePanel>();
    if (!panel || !go->activeInHierarchy() || panel->closing) continue;
    CanvasGroup* group = panel->panelCanvasGroup.get();
    if (group && !group->blocksRaycasts && group->alpha <= 0) continue;  // waiting unseen
    return panel;
  }
  return nullptr;
}

Button* BackKey::CloseControlOf(BasePanel& panel) { return FindClose(panel.transform()); }

void BackKey::Back() {
  BasePanel* top = TopPanel();
  if (!top) return;
  if (Button* close = CloseControlOf(*top)) {
    // A close that is switched off (the wheel while it spins) stays shut.
    if (close->interactable && close->gameObject()->activeInHierarchy()) close->Press();
    return;
  }
  if (top->GetClass().name == "MainPanel") {
    Log::Info("返回键: 退出游戏?");
    UIManager::Instance().ShowPanel<ExitPanel>();
  }
}

}  // namespace racer
