// Layout logic for a screen that serves two callers: while the panel of
// class `panel` is registered, `whenPresent` is shown and `whenAbsent`
// hidden; otherwise the reverse. The unlock offer uses it to offer the
// skin's video when the free-skin shop opened it.
#pragma once
#include <string>

#include "engine/gameobject.h"

namespace racer {

class PanelSwitch : public Component {
  RACER_CLASS(PanelSwitch, Component)
  std::string panel;
  Ref<GameObject> whenPresent;
  Ref<GameObject> whenAbsent;

  void Start() override { Apply(); }
  void Update() override { Apply(); }
  void Apply();
};

}  // namespace racer
