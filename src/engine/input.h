// The input model the game reads: named axes, keys, touches and the pointer.
// Backends (window, automation) feed it; the event system routes the pointer.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "math.h"

namespace racer {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;      // screen pixels, origin bottom left
  Vec2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  Input();

  // ---- what the game reads ----
  // Of all sources (keyboard, game controller, automation) the value
  // farthest from 0.
  float GetAxis(const std::string& name) const;
  // Named buttons ("Handbrake", "Nitrogen", "Engine", "OnFoot"): held while a key
  // bound to them is held or a source (game controller, on-screen control)
  // holds them. Down and up are true in the frame the button changed.
  bool GetButton(const std::string& name) const { return buttons_.count(name) > 0; }
  bool GetButtonDown(const std::string& name) const { return buttonsDown_.count(name) > 0; }
  bool GetButtonUp(const std::string& name) const { return buttonsUp_.count(name) > 0; }
  // Replaces the keys of a button (key names as GetKey takes them).
  void BindButton(const std::string& name, std::vector<std::string> keys);
  bool GetKey(const std::string& key) const { return held_.count(key) > 0; }
  bool GetKeyDown(const std::string& key) const { return down_.count(key) > 0; }
  bool GetKeyUp(const std::string& key) const { return up_.count(key) > 0; }
  // A press taken before the game's steps (the desktop host's dialogs take
  // Escape): the game does not see the key go down in this frame.
  void UseKeyDown(const std::string& key) { down_.erase(key); }
  Vec2 mousePosition() const { return pointer_; }
  bool GetMouseButton(int b) const { return b == 0 && pointerDown_; }
  bool GetMouseButtonDown(int b) const { return b == 0 && pointerPressedThisFrame_; }
  bool GetMouseButtonUp(int b) const { return b == 0 && pointerReleasedThisFrame_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int i) const { return touches_.at(i); }
  const std::vector<Touch>& touches() const { return touches_; }
  // Whether the player gives any input in this frame: a key, button or
  // pointer held or changed, a touch, typed text or an axis off centre.
  bool active() const;

  // ---- what backends feed ----
  void SetAxis(const std::string& name, float v) { axes_[name] = v; }
  // A source of its own, so that a game controller and the keyboard do not
  // overwrite each other.
  void SetAxis(const std::string& name, float v, const std::string& source) { sourceAxes_[source][name] = v; }
  void SetButton(const std::string& name, bool held, const std::string& source);
  void KeyDown(const std::string& key);
  void KeyUp(const std::string& key);
  void PointerDown(Vec2 p);
  void PointerMove(Vec2 p);
  void PointerUp(Vec2 p);
  void TouchEvent(int finger, TouchPhase phase, Vec2 p);  // real extra touches
  void AddText(const std::string& utf8) { text_ += utf8; }
  const std::string& textThisFrame() const { return text_; }

  // Frame bookkeeping, by the engine: BeginFrame before the frame's steps,
  // EndFrame after them.
  void BeginFrame();
  void EndFrame();
  // Pointer transitions of this frame, in order, for the event system.
  enum class PointerAction { Down, Move, Up };
  struct PointerEventRec { PointerAction kind; Vec2 pos; };
  const std::vector<PointerEventRec>& pointerEvents() const { return pointerEvents_; }

 private:
  std::map<std::string, float> axes_;
  std::map<std::string, std::map<std::string, float>> sourceAxes_;
  std::map<std::string, std::vector<std::string>> bindings_;
  std::map<std::string, std::set<std::string>> sourceButtons_;  // source -> held buttons
  std::set<std::string> buttons_, buttonsDown_, buttonsUp_;
  std::set<std::string> held_, down_, up_;
  Vec2 pointer_;
  bool pointerDown_ = false, pointerPressedThisFrame_ = false, pointerReleasedThisFrame_ = false;
  std::vector<Touch> touches_;
  std::vector<Touch> extraTouches_;
  std::vector<PointerEventRec> pointerEvents_, pending_;
  std::string text_;
};

}  // namespace racer
