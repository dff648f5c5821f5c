// Animation clips: keyframed curves that move, turn, scale and show or hide
// objects below the animator's own object.
//
// A curve names a child path relative to the animator's object ("" is the
// object itself, "Door/Hinge" a grandchild) and a property: "localPosition",
// "localEulerAngles", "localScale" (three values per key) or one axis of
// them ("localEulerAngles.y", one value per key), or "active" (a key value
// above 0.5 shows the object), or a float of the object's renderer,
// "material._Intensity" (one value per key), set on the renderer's property
// block so that the shared material stays as it is.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"

namespace racer {

enum class AnimProperty { LocalPosition, LocalEulerAngles, LocalScale, Active, MaterialFloat };
enum class AnimInterpolation { Linear, Smooth, Constant };
// Once: holds the last pose after the end; Loop: starts over; PingPong: back and forth.
enum class AnimWrap { Once, Loop, PingPong };

struct AnimKey {
  float time = 0;
  Vec3 value{};  // one-axis and active curves use x
};

struct AnimCurve {
  std::string path;
  AnimProperty property = AnimProperty::LocalPosition;
  int axis = -1;  // -1: all three values; 0, 1, 2: x, y or z only
  std::string materialProperty;  // MaterialFloat: "_Intensity"
  AnimInterpolation interpolation = AnimInterpolation::Linear;
  std::vector<AnimKey> keys;  // sorted by time

  // The value at `time` (seconds within the clip); keys outside hold.
  Vec3 Evaluate(float time) const;
};

class AnimationClip {
 public:
  std::string name;
  AnimWrap wrap = AnimWrap::Once;
  std::vector<AnimCurve> curves;

  // Seconds; the last key's time unless set.
  float length() const { return length_ > 0 ? length_ : keysLength_; }
  void SetLength(float seconds) { length_ = seconds; }
  bool looping() const { return wrap != AnimWrap::Once; }
  // Adds a curve (its keys sorted by time) and updates the length.
  void AddCurve(AnimCurve curve);
  // Seconds within the clip for a state's running time, after wrapping.
  float WrapTime(float seconds) const;

 private:
  float length_ = 0;
  float keysLength_ = 0;
};
using AnimationClipPtr = std::shared_ptr<AnimationClip>;

}  // namespace racer
