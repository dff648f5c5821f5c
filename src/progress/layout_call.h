// A control bound in the layout: its click calls an operation of a screen
// by name, with the whole-number argument written in the template, e.g. a
// day entry's {"class": "LayoutCall", "target": "SignPanel", "method": "Sign",
// "argument": 3}. The target is the nearest ancestor carrying that class,
// else the registered panel of that class.
#pragma once
#include <functional>
#include <string>

#include "engine/gameobject.h"

namespace racer {

class LayoutCall : public Component {
  RACER_CLASS(LayoutCall, Component)
  std::string target;
  std::string method;
  int32_t argument = 0;

  using Operation = std::function<void(Component* target, int32_t argument)>;
  // Each screen lists the operations its layout may call.
  static void Register(const std::string& cls, const std::string& method, Operation op);

  void Awake() override;  // wires the button on this object
  void Invoke();
};

}  // namespace racer
