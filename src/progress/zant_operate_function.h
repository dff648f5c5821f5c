// The operations handler: the host may start a lucky-bag event at any
// moment ("Lucky bag rain" or "Random props"). Each event is a template
// whose small scene script shows its panel.
#pragma once
#include <string>

#include "engine/gameobject.h"

namespace racer {

class Engine;

class ZantOperateFunction : public Component {
  RACER_CLASS(ZantOperateFunction, Component)
  std::string LBR = "Events/LuckyBagRain";  // template of the bag-rain event
  std::string RP = "Events/RandomProps";    // template of the random-props event

  // Reached by name from the host bridge (a message-style method).
  void AcceptOperate(const std::string& type);
};

// Puts the operations handler into the scene being built.
void AddZantOperateFunction(Engine& engine);

// The events' scene scripts: each shows its panel when its template starts.
class FDScene : public Component {
  RACER_CLASS(FDScene, Component)
  void Start() override;
};

class FDYScene : public Component {
  RACER_CLASS(FDYScene, Component)
  void Start() override;
};

}  // namespace racer
