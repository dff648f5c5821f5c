/*
 * Finds a component by its class name and calls one of its methods by name with a single string
 * argument, throwing GameError when the target or method is missing.
 */
#include "bridge/bridge_targets.h"

#include "engine/engine.h"

namespace racer {

Component* FindBridgeTarget(const std::string& className) {
  const ClassInfo* cls = ClassInfo::Find(className);
  if (!cls) return nullptr;
  Engine& engine = Engine::Get();
  // An object found with false wins; the search with true is only a fallback.
  if (Component* c = engine.FindObjectOfType(*cls, false)) return c;
  return engine.FindObjectOfType(*cls, true);
}

// The target must not be null; CallBridgeTarget checks that first.
void CallBridgeMethod(Component* target, const std::string& method, const std::string& arg) {
  const MethodInfo* m = target->GetClass().FindMethod(method);
  if (!m) throw GameError(target->GetClass().name + " has no method " + method);
  m->call(target, arg);
}

void CallBridgeTarget(const std::string& className, const std::string& method, const std::string& arg) {
  Component* target = FindBridgeTarget(className);
  if (!target) throw GameError("no " + className + " in the scene for " + className + "." + method);
  CallBridgeMethod(target, method, arg);
}

}  // namespace racer
