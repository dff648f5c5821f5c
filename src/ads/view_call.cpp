/*
 * Binds a button's tap to an operation looked up by name at the moment of the tap, walking from
 * the button's own object up to the root.
 */
#include "ads/view_call.h"

#include "engine/log.h"
#include "engine/ui.h"
#include "shell/bk_music.h"

namespace racer {

RACER_REGISTER(ViewCall, c.Field("method", &ViewCall::method); c.Field("argument", &ViewCall::argument))

void ViewCall::Start() {
  auto* button = GetComponent<Button>();
  if (!button) throw GameError("ViewCall on " + name() + " without a Button");
  button->onClick.AddListener(IfAlive(this, &ViewCall::Call));
}

void ViewCall::Call() {
  // The nearest object wins: if both the parent and the grandparent offer `method`, only the
  // parent's is called. The return ends the walk after one call.
  for (Transform* t = transform(); t; t = t->parent())
    for (Component* c : t->gameObject()->GetComponents<Component>())
      if (const MethodInfo* m = c->GetClass().FindMethod(method)) {
        m->call(c, argument);
        BKMusic::PlayIfAny("Sounds/Button");
        return;
      }
  Log::Error("ViewCall on " + name() + ": nothing above offers " + method);
}

}  // namespace racer
