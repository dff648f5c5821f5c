#include "engine/animation/animation_clip.h"

#include <algorithm>
#include <cmath>

namespace racer {

namespace {

// Cubic Hermite between p1 and p2 with Catmull-Rom tangents, flat at the
// ends, so a door eases out of its frame and into its stop.
Vec3 Hermite(const std::vector<AnimKey>& k, size_t i, float u) {
  const AnimKey& a = k[i];
  const AnimKey& b = k[i + 1];
  const float span = b.time - a.time;
  auto slope = [&](size_t j) -> Vec3 {
    if (j == 0 || j + 1 >= k.size()) return {};
    float dt = k[j + 1].time - k[j - 1].time;
    return dt > 0 ? (k[j + 1].value - k[j - 1].value) * (1.0f / dt) : Vec3{};
  };
  const Vec3 m0 = slope(i) * span, m1 = slope(i + 1) * span;
  const float u2 = u * u, u3 = u2 * u;
  return a.value * (2 * u3 - 3 * u2 + 1) + m0 * (u3 - 2 * u2 + u) + b.value * (-2 * u3 + 3 * u2) +
         m1 * (u3 - u2);
}

}  // namespace

Vec3 AnimCurve::Evaluate(float time) const {
  if (keys.empty()) return {};
  // Written so that a time that is not a number reads as the first key.
  if (!(time > keys.front().time)) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The segment whose end is the first key after `time`.
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const AnimKey& k) { return t < k.time; });
  size_t i = static_cast<size_t>(it - keys.begin()) - 1;
  const AnimKey& a = keys[i];
  const AnimKey& b = keys[i + 1];
  if (property == AnimProperty::Active || interpolation == AnimInterpolation::Constant) return a.value;
  const float span = b.time - a.time;
  const float u = span > 0 ? (time - a.time) / span : 1;
  if (interpolation == AnimInterpolation::Smooth) return Hermite(keys, i, u);
  return Lerp(a.value, b.value, u);
}

void AnimationClip::AddCurve(AnimCurve curve) {
  std::stable_sort(curve.keys.begin(), curve.keys.end(),
                   [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
  if (!curve.keys.empty()) keysLength_ = std::max(keysLength_, curve.keys.back().time);
  curves.push_back(std::move(curve));
}

float AnimationClip::WrapTime(float seconds) const {
  const float len = length();
  if (len <= 0 || !std::isfinite(seconds)) return 0;
  switch (wrap) {
    case AnimWrap::Once: return std::clamp(seconds, 0.0f, len);
    case AnimWrap::Loop: {
      float t = std::fmod(seconds, len);
      return t < 0 ? t + len : t;
    }
    case AnimWrap::PingPong: {
      float t = std::fmod(std::fabs(seconds), 2 * len);
      return t > len ? 2 * len - t : t;
    }
  }
  return 0;
}

}  // namespace racer
