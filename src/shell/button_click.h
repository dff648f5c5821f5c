// One of a list of like buttons: reports its own index when clicked.
#pragma once
#include <functional>

#include "engine/gameobject.h"

namespace racer {

class ButtonClick : public Component {
  RACER_CLASS(ButtonClick, Component)
  int32_t index = 0;
  std::function<void(int)> fun;

  // Stores both and adds a click handler to this element's button.
  void AddClickListener(int index, std::function<void(int)> fun);
};

}  // namespace racer
