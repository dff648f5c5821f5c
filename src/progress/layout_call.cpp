/*
 * Turns a button click into a call of a screen operation found by class and method name. Screens
 * fill one shared table through Register; Awake only hooks the button, and Invoke looks up
 * operation and target anew at each click.
 */
#include "progress/layout_call.h"

#include <map>
#include <utility>

#include "engine/log.h"
#include "engine/ui.h"
#include "shell/ui_manager.h"

namespace racer {

RACER_REGISTER(LayoutCall, c.Field("target", &LayoutCall::target); c.Field("method", &LayoutCall::method);
               c.Field("argument", &LayoutCall::argument))

namespace {
std::map<std::pair<std::string, std::string>, LayoutCall::Operation>& Operations() {
  // Built on first use, because Register is called from static initializers of other files, whose
  // order is not fixed.
  static std::map<std::pair<std::string, std::string>, LayoutCall::Operation> ops;
  return ops;
}

Component* FindTarget(Transform* from, const std::string& cls) {
  const ClassInfo* info = ClassInfo::Find(cls);
  if (!info) return nullptr;
  // The search starts at the object itself, so the nearest carrier wins over a registered panel.
  for (Transform* t = from; t; t = t->parent())
    if (Component* c = t->gameObject()->GetComponent(*info)) return c;
  return UIManager::Instance().GetPanel(cls);
}
}  // namespace

void LayoutCall::Register(const std::string& cls, const std::string& method, Operation op) {
  // Registering the same pair again replaces the earlier operation.
  Operations()[{cls, method}] = std::move(op);
}

void LayoutCall::Awake() {
  auto* button = GetComponent<Button>();
  if (!button) {
    Log::Error(gameObject()->transform()->Path() + ": LayoutCall " + method + " needs a Button");
    return;
  }
  button->onClick.AddListener(IfAlive(this, &LayoutCall::Invoke));
}

void LayoutCall::Invoke() {
  auto it = Operations().find({target, method});
  if (it == Operations().end()) throw GameError("no layout operation " + target + "." + method);
  Component* c = FindTarget(transform(), target);
  if (!c) throw GameError("layout call " + target + "." + method + ": no " + target + " here");
  it->second(c, argument);
}

}  // namespace racer
