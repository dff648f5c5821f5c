// Where an element ends up on the screen, for layout checks: the bounding
// box of its graphic's corners in screen pixels.
#pragma once
#include <algorithm>
#include <ostream>

#include "engine/ui.h"

namespace racer {

inline Rect ScreenRect(const GameObject* go) {
  const Graphic* g = go ? go->GetComponent<Graphic>() : nullptr;
  if (!g) return {};
  Vec3 c[4];
  g->WorldCorners(c);
  float x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
  for (const Vec3& p : c) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// True when the two rectangles share more than an edge.
inline bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "[" << r.x << ", " << r.y << " " << r.width << "x" << r.height << "]";
}

}  // namespace racer
