// Game controllers through SDL's game-controller API, fed into the engine's
// input model under the source "gamepad": the left stick and the d-pad
// steer ("Horizontal"), the right trigger drives and the left trigger
// brakes ("Vertical", as does the left stick), A holds "Handbrake", X or
// the right shoulder "Nitrogen", Y toggles "Engine". Controllers plugged in
// or out while the game runs are picked up.
#pragma once
#include <vector>

struct _SDL_GameController;

namespace racer {

class Input;

class Gamepads {
 public:
  Gamepads();
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // After SDL's events are pumped: opens new controllers, drops gone ones,
  // and writes the first live controller's state to `input`.
  void Update(Input& input);
  int count() const { return static_cast<int>(open_.size()); }

  static constexpr float kDeadZone = 0.15f;

 private:
  bool ready_ = false;
  std::vector<_SDL_GameController*> open_;
};

}  // namespace racer
