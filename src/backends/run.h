// The windowed frame loop the desktop game runs: events, one engine frame,
// drawing, swap, until the player closes the window or the game quits.
#pragma once
#include <functional>
#include <string>

namespace racer {

class Engine;
class Window;
struct Time;

struct WindowOptions {
  int width = 1280, height = 720;
  std::string title = "Racer";
  bool fullscreen = false;
  // --screenshot FILE --after SECONDS: a PNG of the window after that much
  // real time, then the loop ends.
  std::string screenshotFile;
  double screenshotAfter = 0;
  // --uncapped: no vertical sync and no frame cap (for measuring);
  // --fps-cap N: at most N frames a second (0: the display's rate, or 60
  // where swaps do not wait for it).
  bool uncapped = false;
  int fpsCap = 0;
  // Runs after each frame is drawn and before it is shown, e.g. for an
  // automation driver that takes screenshots (Window::Screenshot).
  std::function<void(Window&)> afterRender;
};

// The frames a second the loop waits for in this frame (0: no wait of its
// own). Without vertical sync, while hidden (swaps do not wait then) or with
// --fps-cap it keeps to the cap, 60 unless set; a screen's idle rate
// (Time::idleFrameRate) holds once the player has given no input for
// Time::kIdleAfterSeconds. --uncapped waits for nothing.
int FrameRateLimit(const WindowOptions& options, const Time& time, bool vsync, bool hidden);

// Whether the 3-D view's scale may follow the frame's cost
// (DynamicResolution): not when measuring (--uncapped), not for a
// screenshot, and not with vertical sync, where a frame's wait for the
// display cannot be told from its work on every driver.
bool WantsDynamicResolution(const WindowOptions& options, bool vsync);

// Opens the window and loops until quit, then saves the preferences store.
// Exit status: 0, 1 when no window could be opened, 2 when the requested
// screenshot could not be written.
int RunWindowed(Engine& engine, const WindowOptions& options);

}  // namespace racer
