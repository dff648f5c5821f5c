// Wires a button to a view's operation by name, in the layout data: a tap
// calls `method` (a host-message-style operation, such as "clickNativeBtn")
// of the nearest component above that offers it. So the layouts, not the
// views, say which control does what.
#pragma once
#include <string>

#include "engine/gameobject.h"

namespace racer {

class ViewCall : public Component {
  RACER_CLASS(ViewCall, Component)
  std::string method;
  std::string argument;

  void Start() override;
  void Call();
};

}  // namespace racer
