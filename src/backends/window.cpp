#include "backends/window.h"

#include <SDL.h>
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render/frame_stats.h"
#include "engine/resources.h"
#include "backends/key_names.h"

namespace racer {

namespace {

// The usual engine scale for pointer movement axes: a tenth per point moved.
constexpr float kMouseAxisPerPoint = 0.1f;
// One wheel notch moves "Mouse ScrollWheel" by one: scroll areas multiply it
// by their sensitivity, the camera zoom reads only its sign.
constexpr float kWheelPerNotch = 1.0f;

// One row of the fallback list in Open. Depth and stencil are bit counts, and zero asks for none.
struct ContextAttempt {
  const char* name;
  int profile, major, minor, depth, stencil;
};

}  // namespace

Window::Window() = default;
// Close returns at once when the window is already closed, so an earlier explicit Close does no
// harm.
Window::~Window() { Close(); }

bool Window::Open(int width, int height, const std::string& title, bool vsync) {
  std::string error;
  if (Open(width, height, title, error, vsync)) return true;
  Log::Error("window: " + error);
  return false;
}

bool Window::Open(int width, int height, const std::string& title, std::string& error, bool vsync) {
  if (window_) return true;
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // the mouse is the pointer, not a finger
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("SDL video: ") + SDL_GetError();
    return false;
  }
  // Core 3.3 first; ES 3.0 where only that exists (phones, some drivers).
  // RACER_GLES=1 tries ES first, to check the phone's path on a desktop.
  // The window's framebuffer needs no depth: every camera draws through a
  // buffer of its own that has it (Render3d::SetScreenDepth), and a
  // screenful of depth and stencil is saved.
  std::vector<ContextAttempt> attempts = {
      {"OpenGL 3.3 core", SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, 0, 0},
      {"OpenGL 3.3 core with depth", SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, 24, 8},
      {"OpenGL ES 3.0", SDL_GL_CONTEXT_PROFILE_ES, 3, 0, 24, 8},
  };
  if (const char* es = std::getenv("RACER_GLES"); es && std::string(es) == "1")
    std::rotate(attempts.begin(), attempts.end() - 1, attempts.end());
  std::string tried;
  for (const auto& a : attempts) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) {
      tried += std::string(a.name) + ": " + SDL_GetError() + "; ";
      continue;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_) {
      es_ = a.profile == SDL_GL_CONTEXT_PROFILE_ES;
      break;
    }
    tried += std::string(a.name) + ": " + SDL_GetError() + "; ";
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (!window_) {
    error = "no OpenGL context (" + tried + ")";
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  // What the driver gave, which may be more than was asked for.
  GLint depthType = GL_NONE, depthBits = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &depthType);
  if (depthType != GL_NONE)
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
  while (glGetError() != GL_NO_ERROR) {
  }  // a driver that cannot tell leaves 0: the cameras draw through buffers with depth
  render3d_.SetScreenDepth(depthBits > 0);
  // The offscreen driver accepts a swap interval but never waits.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  vsync_ = vsync && SDL_GL_SetSwapInterval(1) == 0 && driver != "offscreen" && driver != "dummy";
  if (!vsync) SDL_GL_SetSwapInterval(0);
  // Text input events only while a text field has focus, so that typing
  // letters does not pop up an input method elsewhere.
  SDL_StopTextInput();
  textInput_ = false;

  gl_ = std::make_unique<GlRenderer>();
  // The GPU keeps the atlas's pages and the pictures; CPU copies would
  // double them.
  ui_.atlas().SetKeepPixels(false);
  if (!gl_->Init(es_, error)) {
    Close();
    return false;
  }
  Texture::SetGpuKeepsPictures(true);
  keepsPictures_ = true;
  SDL_GL_GetDrawableSize(window_, &drawW_, &drawH_);
  SDL_GetWindowSize(window_, &winW_, &winH_);
  Log::Info(std::string("window: ") + std::to_string(winW_) + "x" + std::to_string(winH_) + " (drawable " +
            std::to_string(drawW_) + "x" + std::to_string(drawH_) + "), " +
            reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ", " +
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", video " + driver +
            (vsync_ ? ", vsync" : ", no vsync"));
  return true;
}

void Window::Close() {
  if (!window_) return;
  if (textInput_) SDL_StopTextInput();
  ReleaseShakeBuffer();
  ReleaseFrameBuffer();
  gl_.reset();  // GL objects go while their context is current
  if (keepsPictures_) Texture::SetGpuKeepsPictures(false);
  keepsPictures_ = false;
  if (context_) SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  context_ = nullptr;
  window_ = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// The flag changes only after SDL agrees, so a failed switch can be tried again. The desktop kind
// of fullscreen keeps the display's own mode, and the new size is picked up by UpdateDrawableSize.
void Window::SetFullscreen(bool on) {
  if (!window_ || on == fullscreen_) return;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Error(std::string("window: fullscreen switch failed: ") + SDL_GetError());
    return;
  }
  fullscreen_ = on;
}

// The engine is never told a size below 1, so a window with no area cannot lead to a division by
// zero there, while drawW_ and drawH_ keep the true values. The old dpi stays when the display
// reports none.
void Window::UpdateDrawableSize(Engine& engine) {
  SDL_GL_GetDrawableSize(window_, &drawW_, &drawH_);
  SDL_GetWindowSize(window_, &winW_, &winH_);
  Screen& s = engine.screen();
  s.width = std::max(1, drawW_);
  s.height = std::max(1, drawH_);
  float ddpi = 0;
  int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) s.dpi = ddpi;
}

// On a high-DPI display the two sizes differ. With a window of 800x600 points and a drawable of
// 1600x1200, the point (100, 50) gives (200, 1200 - 50 * 2) = (200, 1100).
Vec2 Window::ToDrawable(float x, float y) const {
  // Window points, origin top left -> drawable pixels, origin bottom left.
  float sx = winW_ > 0 ? static_cast<float>(drawW_) / winW_ : 1;
  float sy = winH_ > 0 ? static_cast<float>(drawH_) / winH_ : 1;
  return {x * sx, drawH_ - y * sy};
}

// Writes to the engine only when our own value changes. An idle keyboard therefore doesn't put an
// axis back to 0 each frame over a value written by something else. The first call for a name
// always writes.
void Window::SetAxis(Engine& engine, const char* name, float value) {
  auto it = axes_.find(name);
  if (it != axes_.end() && it->second == value) return;
  axes_[name] = value;
  engine.input().SetAxis(name, value);
}

// Window shortcuts are taken first and their presses never reach the game. Ignoring repeats there
// stops a held F3 or F11 from toggling over and over.
void Window::HandleKey(Engine& engine, const SDL_Event& e, bool down) {
  const SDL_Keysym& k = e.key.keysym;
  if (down && !e.key.repeat && k.sym == SDLK_F3) {
    overlay_ = !overlay_;
    return;
  }
  if (down && !e.key.repeat &&
      (k.sym == SDLK_F11 || ((k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) && (k.mod & KMOD_ALT)))) {
    ToggleFullscreen();
    return;
  }
  // Keys without a name in the table are dropped, on press and on release alike.
  const char* name = KeyName(k.sym);
  if (!name) return;
  Input& in = engine.input();
  if (!down) {
    in.KeyUp(name);
    return;
  }
  if (!e.key.repeat) {
    in.KeyDown(name);
    return;
  }
  // Held keys repeat only where it means something: erasing typed text.
  if (k.sym == SDLK_BACKSPACE)
    if (InputField* f = engine.events().focusedInput(); f && f->focused())
      Guarded("backspace", [f] { f->Backspace(); });
}

// SDL gives finger positions as fractions of the window from the top left. On a 1600x1200
// drawable, (0.25, 0.25) becomes (400, 900) from the bottom left.
void Window::HandleFinger(Engine& engine, const SDL_Event& e) {
  const SDL_TouchFingerEvent& t = e.tfinger;
  Vec2 p{t.x * drawW_, (1.0f - t.y) * drawH_};
  Input& in = engine.input();
  auto it = fingers_.find(t.fingerId);
  if (e.type == SDL_FINGERDOWN) {
    if (it != fingers_.end()) return;
    // The first finger down (with the mouse up) is the primary pointer;
    // the others get the lowest free finger number from 1.
    auto used = [&](int n) {
      // A pressed mouse button holds number 0, so a finger that lands meanwhile becomes 1 and
      // cannot start a second primary press.
      if (n == 0 && mouseDown_) return true;
      for (auto& [id, m] : fingers_)
        if (m == n) return true;
      return false;
    };
    // Numbers are reused: with 0, 1 and 2 down, lifting 1 makes the next finger 1 again, and the
    // others keep theirs until they lift.
    int number = 0;
    while (used(number)) ++number;
    fingers_[t.fingerId] = number;
    if (number == 0) in.PointerDown(p);
    else in.TouchEvent(number, TouchPhase::Began, p);
    return;
  }
  // Motion or release of a finger whose press was never recorded is ignored.
  if (it == fingers_.end()) return;
  int number = it->second;
  if (e.type == SDL_FINGERMOTION) {
    if (number == 0) in.PointerMove(p);
    else in.TouchEvent(number, TouchPhase::Moved, p);
    return;
  }
  fingers_.erase(it);  // SDL_FINGERUP
  if (number == 0) in.PointerUp(p);
  else in.TouchEvent(number, TouchPhase::Ended, p);
}

// Starts or stops SDL's text input only when the focus state changes, but moves the candidate
// rectangle on each call, since the caret can move while the field keeps its focus.
void Window::UpdateTextInput(Engine& engine) {
  InputField* f = engine.events().focusedInput();
  bool want = f && f->focused();
  if (want != textInput_) {
    if (want) SDL_StartTextInput();
    else SDL_StopTextInput();
    textInput_ = want;
  }
  Rect caret;
  if (want && ui_.caret(caret)) {
    // The input method's candidate list opens beside the caret.
    float sx = drawW_ > 0 ? static_cast<float>(winW_) / drawW_ : 1;
    float sy = drawH_ > 0 ? static_cast<float>(winH_) / drawH_ : 1;
    // The reverse of ToDrawable. SDL wants the top edge, so the caret's height is subtracted too:
    // with a drawable height of 1200, a window height of 600 and a caret at y 100, 40 high, the
    // top is (1200 - 100 - 40) * 0.5 = 530. The minimum of 1 keeps a thin caret from rounding to
    // an empty rectangle.
    SDL_Rect r{static_cast<int>(caret.x * sx), static_cast<int>((drawH_ - caret.y - caret.height) * sy),
               std::max(1, static_cast<int>(caret.width * sx)), std::max(1, static_cast<int>(caret.height * sy))};
    SDL_SetTextInputRect(&r);
  }
}

// Sizes and text focus are refreshed before polling, because the handlers convert positions with
// the sizes and accept text by textInput_. Movement and wheel steps are summed over all the events
// and written once as axes after the loop, so a frame without movement writes 0.
bool Window::PumpEvents(Engine& engine) {
  if (!window_) return false;
  frameStart_ = SDL_GetPerformanceCounter();
  UpdateDrawableSize(engine);
  UpdateTextInput(engine);
  Input& in = engine.input();
  bool open = true;
  float mouseDx = 0, mouseDy = 0, wheel = 0;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: open = false; break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
          UpdateDrawableSize(engine);
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED)
          exposed_ = true;
        break;
      case SDL_KEYDOWN: HandleKey(engine, e, true); break;
      case SDL_KEYUP: HandleKey(engine, e, false); break;
      case SDL_TEXTINPUT:
        // Text still queued from before the field lost focus is dropped here.
        if (textInput_) in.AddText(e.text.text);
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // fingers arrive as finger events
        mouseDx += static_cast<float>(e.motion.xrel);
        // SDL's y grows downwards and the axis grows upwards, hence the minus.
        mouseDy -= static_cast<float>(e.motion.yrel);
        if (fingers_.empty()) in.PointerMove(ToDrawable(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (e.type == SDL_MOUSEBUTTONDOWN) {
          // While a finger is down the mouse cannot press. The release is honoured only after a
          // recorded press, so PointerDown and PointerUp stay paired.
          if (!fingers_.empty() || mouseDown_) break;
          mouseDown_ = true;
          in.PointerDown(ToDrawable(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        } else if (mouseDown_) {
          mouseDown_ = false;
          in.PointerUp(ToDrawable(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        }
        break;
      case SDL_MOUSEWHEEL: {
        // The precise value carries fractions of a notch from smooth wheels and touchpads; the
        // whole-number one serves when it is zero. A flipped direction is turned back, so the sign
        // means the same on every system.
        float y = e.wheel.preciseY != 0 ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
        wheel += y;
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: HandleFinger(engine, e); break;
      default: break;
    }
  }
  // Keyboard axes from the keys' places, so WASD works on any layout.
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  auto held = [&](SDL_Scancode a, SDL_Scancode b) { return keys[a] || keys[b] ? 1.0f : 0.0f; };
  // Opposite keys cancel: right and left together give 1 - 1 = 0.
  SetAxis(engine, "Horizontal", held(SDL_SCANCODE_RIGHT, SDL_SCANCODE_D) - held(SDL_SCANCODE_LEFT, SDL_SCANCODE_A));
  SetAxis(engine, "Vertical", held(SDL_SCANCODE_UP, SDL_SCANCODE_W) - held(SDL_SCANCODE_DOWN, SDL_SCANCODE_S));
  SetAxis(engine, "Mouse X", mouseDx * kMouseAxisPerPoint);
  SetAxis(engine, "Mouse Y", mouseDy * kMouseAxisPerPoint);
  SetAxis(engine, "Mouse ScrollWheel", wheel * kWheelPerNotch);
  gamepads_.Update(in);
  return open;
}

void Window::Render(Engine& engine) {
  if (!window_) return;
  lastEngine_ = &engine;
  SDL_GL_MakeCurrent(window_, context_);
  std::swap(batch_, lastBatch_);
  ui_.Build(engine, batch_);
  if (overlay_) {
    const float size = std::clamp(drawH_ / 45.0f, 12.0f, 28.0f);
    const std::string lines = StatsLines(FrameStats::Last());
    // As tall as its lines (about 1.45 font sizes each, and the padding).
    const float rows = 1.0f + static_cast<float>(std::count(lines.begin(), lines.end(), '\n'));
    const float height = size * (rows * 1.45f + 0.8f);
    ui_.DrawPanel(lines, size, Rect{size * 0.5f, drawH_ - size * 0.5f - height, size * 19, height}, batch_);
  }
  // Under an opaque full-screen layer of the interface no camera draws to the screen.
  Graphics::screenCovered = ui_.stats().screenCovered;
  // A still camera alone on the screen, that kept its picture last frame:
  // the frame is composed in the buffer that keeps it. Once that holds the
  // last frame, this one draws only where something may have changed.
  const bool fills = Graphics::CamerasFillScreen();
  Camera* sole = Graphics::SoleScreenCamera();
  const bool shaking = std::lround(shake_.x) != 0 || std::lround(shake_.y) != 0;
  const bool compose = partialRedraw_ && fills && sole && sole->keepStaticPicture && !shaking &&
                       render3d_.stats().partialNext && FrameBuffer();
  const bool partial = compose && frameHeld_;
  ClipRect uiChanged;  // all of it
  // An atlas started over may have moved glyphs under unchanged corners.
  if (partial && ui_.atlas().generation() == lastAtlasGeneration_) uiChanged = ChangedArea(lastBatch_, batch_);
  lastAtlasGeneration_ = ui_.atlas().generation();
  const unsigned screen = compose ? frameFbo_ : 0;
  glBindFramebuffer(GL_FRAMEBUFFER, screen);
  render3d_.SetScreen(screen, partial, uiChanged);
  gl_->SetScreenFramebuffer(screen);
  // A camera that clears all of the screen draws every pixel of it anyway.
  gl_->BeginFrame(drawW_, drawH_, Color::Black(), !fills);
  render3d_.Render(engine);  // the cameras' 3-D pass, before the interface goes on top
  lastDrawn_ = partial ? render3d_.stats().screenDrawn : ClipRect{};
  gl_->DrawUi(batch_, ui_.atlas(), drawW_, drawH_, lastDrawn_);
  if (compose) {
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, drawW_, drawH_, 0, 0, drawW_, drawH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    framesUncomposed_ = 0;
  } else if (frameFbo_ && ++framesUncomposed_ > kFrameBufferIdleFrames) {
    ReleaseFrameBuffer();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  render3d_.SetScreen(0, false, {});
  gl_->SetScreenFramebuffer(0);
  frameHeld_ = compose;
  ShiftPicture();
}

bool Window::FrameBuffer() {
  if (frameFbo_ && frameW_ == drawW_ && frameH_ == drawH_) return true;
  if (frameFailed_ && frameW_ == drawW_ && frameH_ == drawH_) return false;
  ReleaseFrameBuffer();
  frameW_ = drawW_;
  frameH_ = drawH_;
  if (drawW_ <= 0 || drawH_ <= 0) return false;
  glGenFramebuffers(1, &frameFbo_);
  glGenRenderbuffers(1, &frameColor_);
  // Colour only: the cameras draw through buffers of their own with depth
  // (Render3d::SetScreen), and the interface needs none.
  glBindRenderbuffer(GL_RENDERBUFFER, frameColor_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, drawW_, drawH_);
  glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, frameColor_);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Log::Info("window: no buffer of its own for the frame at " + std::to_string(drawW_) + "x" +
                 std::to_string(drawH_) + " (framebuffer status " + std::to_string(status) +
                 "); every frame is drawn whole");
    ReleaseFrameBuffer();
    frameW_ = drawW_;
    frameH_ = drawH_;
    frameFailed_ = true;
    return false;
  }
  return true;
}

void Window::ReleaseFrameBuffer() {
  if (frameFbo_) glDeleteFramebuffers(1, &frameFbo_);
  if (frameColor_) glDeleteRenderbuffers(1, &frameColor_);
  frameFbo_ = frameColor_ = 0;
  frameW_ = frameH_ = 0;
  frameHeld_ = false;
  frameFailed_ = false;
}

// Needs the context current. The zeroed names let it be called again and make ShiftPicture create
// the buffer anew.
void Window::ReleaseShakeBuffer() {
  if (shakeFbo_) glDeleteFramebuffers(1, &shakeFbo_);
  if (shakeColor_) glDeleteRenderbuffers(1, &shakeColor_);
  shakeFbo_ = shakeColor_ = 0;
  shakeW_ = shakeH_ = 0;
}

// A framebuffer cannot be copied onto itself: the picture goes to a buffer
// of its own and comes back offset, over black.
void Window::ShiftPicture() {
  // Whole pixels only: an offset that rounds to zero on both axes costs no copy.
  const int dx = static_cast<int>(std::lround(shake_.x)), dy = static_cast<int>(std::lround(shake_.y));
  if ((dx == 0 && dy == 0) || drawW_ <= 0 || drawH_ <= 0) {
    // A screen-sized copy is worth keeping only while the shaking goes on.
    if (shakeFbo_ && ++framesUnshaken_ > kShakeBufferIdleFrames) ReleaseShakeBuffer();
    return;
  }
  framesUnshaken_ = 0;
  // A new drawable size gives the existing renderbuffer new storage, since the copy must match the
  // picture pixel for pixel.
  if (!shakeFbo_ || shakeW_ != drawW_ || shakeH_ != drawH_) {
    if (!shakeFbo_) glGenFramebuffers(1, &shakeFbo_);
    if (!shakeColor_) glGenRenderbuffers(1, &shakeColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, shakeColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, drawW_, drawH_);
    glBindFramebuffer(GL_FRAMEBUFFER, shakeFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, shakeColor_);
    shakeW_ = drawW_;
    shakeH_ = drawH_;
  }
  // The scissor would clip both the copies and the clear, and the interface's drawing may have
  // left it on.
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shakeFbo_);
  glBlitFramebuffer(0, 0, drawW_, drawH_, 0, 0, drawW_, drawH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, shakeFbo_);
  // With dx = 5 the leftmost 5 columns stay black and the rightmost 5 fall outside the window and
  // are lost.
  glBlitFramebuffer(0, 0, drawW_, drawH_, dx, dy, drawW_ + dx, drawH_ + dy, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::string Window::StatsLines(const FrameStatsSnapshot& s) const {
  std::string lines = FrameStats::Lines(s);
  // The 3-D view's size shows where dynamic resolution has taken it.
  const Render3d::Stats& view = render3d_.stats();
  if (view.viewWidth > 0) lines += "\n3-D view " + std::to_string(view.viewWidth) + "x" + std::to_string(view.viewHeight);
  return lines;
}

// A hidden window counts as minimized too; a closed one does not.
bool Window::minimized() const {
  return window_ && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

void Window::Present() {
  if (!window_) return;
  const Uint64 submitted = SDL_GetPerformanceCounter();
  // The frame's pixels are done once glFinish returns; the swap then only
  // shows them (or waits for the display).
  glFinish();
  const Uint64 finished = SDL_GetPerformanceCounter();
  SDL_GL_SwapWindow(window_);
  const Uint64 shown = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  lastWorkMs_ = frameStart_ ? (finished - frameStart_) * 1000.0 / freq : 0;
  FrameSample f;
  f.cpuMs = frameStart_ ? (submitted - frameStart_) * 1000.0 / freq : 0;
  f.gpuWaitMs = (shown - submitted) * 1000.0 / freq;
  f.drawCalls = gl_->drawCalls() + render3d_.stats().drawCalls;
  f.triangles = render3d_.stats().triangles + static_cast<int>(batch_.indices().size() / 3);
  if (lastDrawn_.enabled && drawW_ > 0 && drawH_ > 0)
    f.drawnShare = static_cast<double>(std::max(0, lastDrawn_.w)) * std::max(0, lastDrawn_.h) /
                   (static_cast<double>(drawW_) * drawH_);
  FrameStats::AddFrame(shown / freq, f);
  frameStart_ = 0;
  if (lastEngine_ && framesShown_++ % 30 == 0) {
    ReportMemory(*lastEngine_);
    SettleHeap(*lastEngine_);
  }
}

// The picture is drawn again but not swapped, so what the player sees does not change. It includes
// the overlay and any shake in force.
bool Window::Screenshot(const std::string& pngPath, std::string& error) {
  if (!window_) {
    error = "no window to take a screenshot of";
    return false;
  }
  if (!lastEngine_) {
    error = "nothing drawn yet";
    return false;
  }
  // After a swap the back buffer's contents are undefined: draw again.
  Render(*lastEngine_);
  std::vector<uint8_t> pixels;
  if (!gl_->ReadPixels(drawW_, drawH_, pixels, error)) return false;
  return EncodePng(pngPath, drawW_, drawH_, pixels.data(), error);
}

bool OpenInSystemBrowser(const std::string& url, std::string& error) {
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  error = SDL_GetError();
  return false;
}

}  // namespace racer
