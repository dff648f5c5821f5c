/*
 * Polls SDL's controllers on each Update and turns the first open one into two axes and four
 * buttons. Update first drops handles whose device is gone, then opens devices not yet held, then
 * reads; this order lets a second controller take over in the same call. When none is left, zero
 * and released are written, so the source does not stay at its last values. If SDL's subsystem did
 * not start, Update does nothing.
 */
#include "backends/gamepad.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/input.h"
#include "engine/log.h"

namespace racer {
namespace {

constexpr const char* kSource = "gamepad";

// The raw range is -32768 to 32767, so the lowest value falls just past -1 and is clamped.
// Example: 0.575 becomes (0.575 - 0.15) / 0.85 = 0.5.
float Stick(SDL_GameController* c, SDL_GameControllerAxis a) {
  float v = SDL_GameControllerGetAxis(c, a) / 32767.0f;
  v = std::clamp(v, -1.0f, 1.0f);
  if (std::fabs(v) < Gamepads::kDeadZone) return 0;
  // The dead zone taken out, so that the stick still reaches 1.
  return (v - std::copysign(Gamepads::kDeadZone, v)) / (1 - Gamepads::kDeadZone);
}

bool Held(SDL_GameController* c, SDL_GameControllerButton b) { return SDL_GameControllerGetButton(c, b) != 0; }

// Keeps the sign of the stronger input; on a tie the first wins, so Larger(-1, 1) is -1.
float Larger(float a, float b) { return std::fabs(a) >= std::fabs(b) ? a : b; }

}  // namespace

Gamepads::Gamepads() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Info(std::string("no game controllers: ") + SDL_GetError());
    return;
  }
  ready_ = true;
}

Gamepads::~Gamepads() {
  // Handles have to be closed while the subsystem still runs.
  for (SDL_GameController* c : open_) SDL_GameControllerClose(c);
  if (ready_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::Update(Input& input) {
  if (!ready_) return;
  SDL_GameControllerUpdate();
  std::erase_if(open_, [](SDL_GameController* c) {
    if (SDL_GameControllerGetAttached(c)) return false;
    Log::Info(std::string("game controller gone: ") + (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?"));
    SDL_GameControllerClose(c);
    return true;
  });
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    // Device indices shift as controllers come and go; the instance id does not, so it tells
    // whether this one is already open.
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
    bool known = std::any_of(open_.begin(), open_.end(), [id](SDL_GameController* c) {
      return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id;
    });
    if (known) continue;
    if (SDL_GameController* c = SDL_GameControllerOpen(i)) {
      open_.push_back(c);
      Log::Info(std::string("game controller: ") + (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?"));
    }
  }

  float horizontal = 0, vertical = 0;
  bool handbrake = false, nitrogen = false, engine = false, onFoot = false;
  if (!open_.empty()) {
    SDL_GameController* c = open_.front();
    float pad = (Held(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) ? 1.0f : 0.0f) -
                (Held(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT) ? 1.0f : 0.0f);
    horizontal = Larger(Stick(c, SDL_CONTROLLER_AXIS_LEFTX), pad);
    // Both triggers fully pressed cancel to 0.
    float triggers = Stick(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) - Stick(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    float padV = (Held(c, SDL_CONTROLLER_BUTTON_DPAD_UP) ? 1.0f : 0.0f) -
                 (Held(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN) ? 1.0f : 0.0f);
    // SDL's stick y grows downwards; "Vertical" is positive forwards.
    vertical = Larger(Larger(triggers, -Stick(c, SDL_CONTROLLER_AXIS_LEFTY)), padV);
    handbrake = Held(c, SDL_CONTROLLER_BUTTON_A);
    nitrogen = Held(c, SDL_CONTROLLER_BUTTON_X) || Held(c, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    engine = Held(c, SDL_CONTROLLER_BUTTON_Y);
    onFoot = Held(c, SDL_CONTROLLER_BUTTON_B);
  }
  input.SetAxis("Horizontal", horizontal, kSource);
  input.SetAxis("Vertical", vertical, kSource);
  input.SetButton("Handbrake", handbrake, kSource);
  input.SetButton("Nitrogen", nitrogen, kSource);
  input.SetButton("Engine", engine, kSource);
  input.SetButton("OnFoot", onFoot, kSource);
}

}  // namespace racer
