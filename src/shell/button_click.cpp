/*
 * Ties a number and a callback to the Button beside it, so one function can serve many buttons.
 */
#include "shell/button_click.h"

#include "engine/ui.h"

namespace racer {

RACER_REGISTER(ButtonClick, c.Field("index", &ButtonClick::index); c.Field("fun", &ButtonClick::fun))

void ButtonClick::AddClickListener(int i, std::function<void(int)> f) {
  index = i;
  fun = std::move(f);
  auto* button = GetComponent<Button>();
  if (!button) throw GameError("ButtonClick on " + name() + " without a Button");
  // Both fields are read at the click, so later changes count.
  button->onClick.AddListener(IfAlive(this, [](ButtonClick& b) {
    if (b.fun) b.fun(b.index);
  }));
}

}  // namespace racer
