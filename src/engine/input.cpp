#include "input.h"

#include <algorithm>

namespace racer {

float Input::GetAxis(const std::string& name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}

void Input::KeyDown(const std::string& key) {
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
    if (phase != TouchPhase::Began) return;
    extraTouches_.push_back({finger, p, {}, TouchPhase::Began});
    return;
  }
  it->deltaPosition = p - it->position;
  it->position = p;
  it->phase = phase;
}

void Input::BeginFrame() {
  pointerEvents_.swap(pending_);
  pending_.clear();
  pointerPressedThisFrame_ = pointerReleasedThisFrame_ = false;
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

void Input::EndFrame() {
  down_.clear();
  up_.clear();
  text_.clear();
  std::erase_if(extraTouches_, [](auto& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (auto& t : extraTouches_)
    if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved) {
      t.phase = TouchPhase::Stationary;
      t.deltaPosition = {};
    }
}

}  // namespace racer
