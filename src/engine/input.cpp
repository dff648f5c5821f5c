/*
 * Turns raw key, pointer, touch and button events into one consistent state per frame. Feed calls
 * mostly just record: keys go into held and changed sets, pointer events queue up, extra touches
 * update in place. BeginFrame derives buttons, pointer flags and the touch list from those
 * records, and EndFrame drops what lasts a single frame, so the two must bracket the frame's steps
 * in that order.
 */
#include "input.h"

#include <algorithm>
#include <cmath>

namespace racer {

Input::Input() {
  // The driving keys; the window and the game controller feed the same names.
  bindings_["Handbrake"] = {"Space"};
  bindings_["Nitrogen"] = {"LeftShift", "RightShift", "N"};
  bindings_["Engine"] = {"E"};
  bindings_["OnFoot"] = {"G"};  // out of the car and back in
}

float Input::GetAxis(const std::string& name) const {
  auto it = axes_.find(name);
  float v = it == axes_.end() ? 0.0f : it->second;
  // The comparison is strict, so on equal distance the earlier value stays: first the one set
  // without a source, then sources in name order. With -1 from the keyboard and 0.4 from a
  // controller the result is -1.
  for (auto& [source, axes] : sourceAxes_)
    if (auto a = axes.find(name); a != axes.end() && std::fabs(a->second) > std::fabs(v)) v = a->second;
  return v;
}

void Input::BindButton(const std::string& name, std::vector<std::string> keys) { bindings_[name] = std::move(keys); }

void Input::SetButton(const std::string& name, bool held, const std::string& source) {
  // A release withdraws only this source's hold; the button stays held while a key or another
  // source still holds it.
  if (held) sourceButtons_[source].insert(name);
  else if (auto it = sourceButtons_.find(source); it != sourceButtons_.end()) it->second.erase(name);
}

void Input::KeyDown(const std::string& key) {
  // Repeated downs of a held key insert nothing, so they cause no second press.
  if (held_.insert(key).second) down_.insert(key);
}

void Input::KeyUp(const std::string& key) {
  if (held_.erase(key)) up_.insert(key);
}

void Input::PointerDown(Vec2 p) { pending_.push_back({PointerAction::Down, p}); }
void Input::PointerMove(Vec2 p) { pending_.push_back({PointerAction::Move, p}); }
void Input::PointerUp(Vec2 p) { pending_.push_back({PointerAction::Up, p}); }

void Input::TouchEvent(int finger, TouchPhase phase, Vec2 p) {
  auto it = std::find_if(extraTouches_.begin(), extraTouches_.end(), [&](auto& t) { return t.fingerId == finger; });
  if (it == extraTouches_.end()) {
    // A finger is tracked only from its Began; moves or ends of an unknown finger are dropped.
    if (phase != TouchPhase::Began) return;
    extraTouches_.push_back({finger, p, {}, TouchPhase::Began});
    return;
  }
  it->deltaPosition = p - it->position;
  it->position = p;
  it->phase = phase;
}

void Input::BeginFrame() {
  // Buttons from their keys (a tap between two frames counts) and sources.
  std::set<std::string> held;
  for (auto& [name, keys] : bindings_)
    for (auto& k : keys)
      if (GetKey(k) || GetKeyDown(k)) held.insert(name);
  for (auto& [source, names] : sourceButtons_) held.insert(names.begin(), names.end());
  buttonsDown_.clear();
  buttonsUp_.clear();
  // Changes come from comparing with last frame's set, so both loops must run before buttons_ is
  // replaced.
  for (auto& b : held)
    if (!buttons_.count(b)) buttonsDown_.insert(b);
  for (auto& b : buttons_)
    if (!held.count(b)) buttonsUp_.insert(b);
  buttons_ = std::move(held);

  // Events that arrive from here on wait in pending_ for the next frame.
  pointerEvents_.swap(pending_);
  pending_.clear();
  pointerPressedThisFrame_ = pointerReleasedThisFrame_ = false;
  // Kept so the touch delta spans all moves of the frame: x going 10, 12, 15 gives 5.
  Vec2 start = pointer_;
  for (auto& e : pointerEvents_) {
    pointer_ = e.pos;
    if (e.kind == PointerAction::Down) {
      pointerDown_ = true;
      pointerPressedThisFrame_ = true;
    } else if (e.kind == PointerAction::Up) {
      pointerDown_ = false;
      pointerReleasedThisFrame_ = true;
    }
  }
  // Touch 0 mirrors the primary pointer.
  touches_.clear();
  // The release frame still reports the touch, so that Ended can be seen.
  if (pointerDown_ || pointerReleasedThisFrame_) {
    Touch t;
    t.fingerId = 0;
    t.position = pointer_;
    t.deltaPosition = pointer_ - start;
    t.phase = pointerPressedThisFrame_ ? TouchPhase::Began
              : pointerReleasedThisFrame_ ? TouchPhase::Ended
              : (t.deltaPosition.Length() > 0 ? TouchPhase::Moved : TouchPhase::Stationary);
    touches_.push_back(t);
  }
  for (auto& t : extraTouches_) touches_.push_back(t);
}

bool Input::active() const {
  // buttonsDown_ needs no test: it is a subset of buttons_.
  if (!held_.empty() || !down_.empty() || !up_.empty() || !buttons_.empty() || !buttonsUp_.empty()) return true;
  if (pointerDown_ || pointerPressedThisFrame_ || pointerReleasedThisFrame_ || !pointerEvents_.empty()) return true;
  if (!touches_.empty() || !text_.empty()) return true;
  for (auto& [name, v] : axes_)
    if (v != 0) return true;
  for (auto& [source, axes] : sourceAxes_)
    for (auto& [name, v] : axes)
      if (v != 0) return true;
  return false;
}

void Input::EndFrame() {
  down_.clear();
  up_.clear();
  text_.clear();
  // Finished touches go only now, after the steps had a frame to see them.
  std::erase_if(extraTouches_, [](auto& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (auto& t : extraTouches_)
    if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved) {
      t.phase = TouchPhase::Stationary;
      t.deltaPosition = {};
    }
}

}  // namespace racer
