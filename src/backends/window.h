// The game's window: SDL2 with an OpenGL 3.3 core context (OpenGL ES 3.0
// when that is all there is), resizable, high-DPI aware, vertical sync,
// F11 / Alt+Enter for fullscreen. It feeds the engine's input model and
// draws the engine's interface model; screenshots read its back buffer.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/math.h"
#include "engine/render/frame_stats.h"
#include "backends/gl_renderer.h"
#include "backends/gamepad.h"
#include "backends/render3d.h"
#include "backends/ui_batch.h"
#include "backends/ui_renderer.h"

struct SDL_Window;
union SDL_Event;

namespace racer {

class Engine;

class Window {
 public:
  Window();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // False (and `error`) when no window or no GL context can be made.
  // vsync false: swaps never wait for the display (for measuring).
  bool Open(int width, int height, const std::string& title, std::string& error, bool vsync = true);
  bool Open(int width, int height, const std::string& title, bool vsync = true);  // logs the error
  void Close();
  bool isOpen() const { return window_ != nullptr; }

  // Moves what SDL reports into the engine's input model and screen size.
  // Pointer positions are drawable pixels, origin bottom left. False when
  // the player closes the window.
  bool PumpEvents(Engine& engine);
  // Draws one frame into the back buffer: clear, (the 3-D pass), interface,
  // and the statistics overlay when it is on (F3 toggles it).
  void Render(Engine& engine);
  // Shows the drawn frame; waits for vertical sync where there is one. The
  // frame's figures (from PumpEvents to here, and the wait for the GPU) go
  // to FrameStats.
  void Present();
  // The last shown frame's work in milliseconds: from PumpEvents until the
  // GPU had finished its picture (the swap's wait for the display and the
  // loop's pacing not included). 0 before the first.
  double lastWorkMs() const { return lastWorkMs_; }
  // Since the last call: the window was uncovered or resized, so what it
  // shows must be drawn again even when nothing in the game changed.
  bool TakeExposed() {
    bool e = exposed_;
    exposed_ = false;
    return e;
  }
  void SetOverlay(bool on) { overlay_ = on; }
  // The overlay's text: the figures and the size the 3-D view was last drawn at.
  std::string StatsLines(const FrameStatsSnapshot& s) const;
  bool overlay() const { return overlay_; }
  // Draws the current state again and writes the back buffer as a PNG.
  bool Screenshot(const std::string& pngPath, std::string& error);

  void SetFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
  int drawableWidth() const { return drawW_; }
  int drawableHeight() const { return drawH_; }
  bool vsync() const { return vsync_; }
  bool minimized() const;
  // Of the last frame drawn.
  int drawCalls() const { return gl_ ? gl_->drawCalls() : 0; }
  const UiRenderer::Stats& uiStats() const { return ui_.stats(); }
  Render3d& render3d() { return render3d_; }  // the 3-D pass (cameras, meshes)
  const GlRenderer* gl() const { return gl_.get(); }  // the interface's GPU side (null when closed)
  // Moves the whole drawn picture by this many drawable pixels (the desktop
  // host's vibration); {0, 0} puts it back.
  void SetShake(Vec2 offsetPixels) { shake_ = offsetPixels; }
  // Whether a frame may draw only the part of the screen that changed (on;
  // off draws every pixel of every frame, to compare against).
  void SetPartialRedraw(bool on) { partialRedraw_ = on; }
  // The last frame was composed in the window's own buffer, and drew this
  // part of it (not enabled: all of it, or not composed).
  bool lastFrameComposed() const { return frameHeld_; }
  const ClipRect& lastFrameDrawn() const { return lastDrawn_; }

 private:
  void UpdateDrawableSize(Engine& engine);
  Vec2 ToDrawable(float windowX, float windowY) const;
  void HandleKey(Engine& engine, const SDL_Event& e, bool down);
  void HandleFinger(Engine& engine, const SDL_Event& e);
  void UpdateTextInput(Engine& engine);
  void SetAxis(Engine& engine, const char* name, float value);
  void ShiftPicture();
  // window_memory.cpp: the memory report by kind, and giving the heap
  // back after a scene has settled.
  void ReportMemory(Engine& engine);
  void SettleHeap(Engine& engine);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool es_ = false;
  bool vsync_ = false;
  bool fullscreen_ = false;
  bool textInput_ = false;
  int drawW_ = 0, drawH_ = 0, winW_ = 0, winH_ = 0;
  Engine* lastEngine_ = nullptr;
  std::unique_ptr<GlRenderer> gl_;
  UiRenderer ui_;
  UiBatch batch_;
  Render3d render3d_;
  Gamepads gamepads_;  // the same axes and buttons as the keyboard
  // Touch fingers by SDL id -> the game's finger number (0 drives the pointer).
  std::map<int64_t, int> fingers_;
  bool mouseDown_ = false;
  // Axes as last written, so that values set by others stay until ours change.
  std::map<std::string, float> axes_;
  Vec2 shake_{};
  unsigned shakeFbo_ = 0, shakeColor_ = 0;  // a copy of the picture to shift it by
  int shakeW_ = 0, shakeH_ = 0;
  int framesUnshaken_ = 0;
  static constexpr int kShakeBufferIdleFrames = 300;
  void ReleaseShakeBuffer();
  // The composed frame: while a still camera is the screen's only one, the
  // frame is drawn into this screen-sized buffer, which keeps it, and then
  // copied to the window; a frame where little changed draws only that part.
  unsigned frameFbo_ = 0, frameColor_ = 0;
  int frameW_ = 0, frameH_ = 0;
  bool frameHeld_ = false;   // it holds the last frame as shown
  bool frameFailed_ = false; // such a buffer cannot be made at this size
  int framesUncomposed_ = 0;
  static constexpr int kFrameBufferIdleFrames = 300;
  bool partialRedraw_ = true;
  UiBatch lastBatch_;        // the interface of the last frame
  uint64_t lastAtlasGeneration_ = 0;
  ClipRect lastDrawn_;
  bool FrameBuffer();
  void ReleaseFrameBuffer();
  bool overlay_ = false;
  bool exposed_ = false;
  uint64_t frameStart_ = 0;  // performance counter at PumpEvents
  double lastWorkMs_ = 0;
  uint64_t framesShown_ = 0;
  bool keepsPictures_ = false;
  int heapScene_ = -1;         // the scene whose start was last given back
  int seenScene_ = -1;
  uint64_t sceneSeenAt_ = 0;   // framesShown_ when seenScene_ appeared
  uint64_t programsTrimmed_ = 0;  // Render3d::programsReleased() at the last give-back
};

// Opens a web address in the system's browser (SDL_OpenURL); false and why
// when there is none.
bool OpenInSystemBrowser(const std::string& url, std::string& error);

}  // namespace racer
