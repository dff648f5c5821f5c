#include "shell/button_click.h"

#include "engine/ui.h"

namespace racer {

RACER_REGISTER(ButtonClick, c.Field("index", &ButtonClick::index); c.Field("fun", &ButtonClick::fun))

void ButtonClick::AddClickListener(int i, std::function<void(int)> f) {
  index = i;
  fun = std::move(f);
  auto* button = GetComponent<Button>();
  if (!button) throw GameError("ButtonClick on " + name() + " without a Button");
  Ref<ButtonClick> self(this);
  button->onClick.AddListener([self] {
    if (ButtonClick* b = self.get(); b && b->fun) b->fun(b->index);
  });
}

}  // namespace racer
