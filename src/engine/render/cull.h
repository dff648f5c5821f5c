// Culling: what one camera draws, picked in one pass over every renderer.
#pragma once
#include <vector>

#include "engine/gameobject.h"
#include "engine/math.h"
#include "engine/render/mesh.h"

namespace racer {

class Camera;
class Renderer;

// The view of a view-projection matrix as six planes (GL clip space).
struct Frustum {
  Vec4 planes[6];
  explicit Frustum(const Mat4& viewProjection);
  // False only when the box lies wholly outside one plane.
  bool Touches(const Bounds& b) const;
};

// A renderer the camera draws, with the world box it was culled by.
struct Culled {
  Renderer* renderer = nullptr;
  Bounds bounds;
};

// `viewProjection` narrowed to a scissor (fractions of the viewport): the
// part of the view it keeps, as a view of its own.
Mat4 ScissoredView(const Mat4& viewProjection, const Rect& scissor);

// The renderers `camera` draws through `viewProjection`, in creation order:
// the object's layer in the culling mask (the cheapest test first), the
// renderer enabled in an active object with a mesh and materials, its world
// box touching the view (the part of it within the camera's scissorRect).
// `out` is cleared first.
void CullRenderers(const Camera& camera, const Mat4& viewProjection, std::vector<Culled>& out);

// Whether a culled renderer may still be drawn after the hooks that ran
// since its cull (enabled, active, with a mesh and materials).
bool StillDrawable(const Renderer& r);

}  // namespace racer
