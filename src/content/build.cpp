#include "content/build.h"

#include "platform/engine.h"

namespace racer {

void SetUpGame(Engine& engine) {
  // Index 0 is the start scene; the rest follow in docs/scenes.md order.
  engine.RegisterScene({"StartScene", 0, [](Engine&) {}});
  engine.LoadScene(0);
}

}  // namespace racer
