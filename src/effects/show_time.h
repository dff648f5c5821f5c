// A clock on a 3-D text: the local date and time ("yyyy-MM-dd HH:mm"),
// refreshed once a second of game time, first after one second.
#pragma once
#include <string>

#include "engine/device.h"
#include "engine/text/text_mesh.h"

namespace racer {

class ShowTime : public Component {
  RACER_CLASS(ShowTime, Component)
  Ref<TextMesh> txt;
  float lastTick = 0;
  void Awake() override;
  void Update() override;
  // One frame of `frameTime` seconds.
  void Tick(float frameTime);
  static std::string Format(const DateTime& t);  // "yyyy-MM-dd HH:mm"
};

}  // namespace racer
