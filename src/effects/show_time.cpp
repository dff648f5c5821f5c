#include "effects/show_time.h"

#include <cstdio>

#include "engine/engine.h"

namespace racer {

RACER_REGISTER(ShowTime, c.Field("txt", &ShowTime::txt); c.Field("lastTick", &ShowTime::lastTick))

void ShowTime::Awake() {
  if (txt) txt->text = "";
}

void ShowTime::Update() { Tick(Engine::Get().time().deltaTime); }

void ShowTime::Tick(float frameTime) {
  lastTick += frameTime;
  if (lastTick < 1) return;
  // A long frame carries its surplus over, so the next frame shows the time again.
  lastTick -= 1;
  if (txt) txt->text = Format(Engine::Get().clock().LocalNow());
}

std::string ShowTime::Format(const DateTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
  return buf;
}

}  // namespace racer
