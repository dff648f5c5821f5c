/*
 * Picks the renderers a camera will draw by testing their world boxes against six planes taken
 * from its view-projection matrix. CullRenderers first narrows that matrix to the camera's
 * scissor, builds one Frustum from it, then runs the tests that need no box before asking for
 * bounds. The result holds bare renderer pointers, and StillDrawable repeats the state tests
 * later, without the layer or the box.
 */
#include "engine/render/cull.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/renderer.h"

namespace racer {

// A point is inside when -w <= x <= w, and likewise for y and z, so each plane is the fourth row
// plus or minus another. The planes are not normalised, which is enough because Touches looks only
// at the sign.
Frustum::Frustum(const Mat4& vp) {
  auto row = [&](int r) { return Vec4{vp.at(r, 0), vp.at(r, 1), vp.at(r, 2), vp.at(r, 3)}; };
  Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  auto add = [](Vec4 a, Vec4 b, float s) { return Vec4{a.x + s * b.x, a.y + s * b.y, a.z + s * b.z, a.w + s * b.w}; };
  planes[0] = add(r3, r0, 1);
  planes[1] = add(r3, r0, -1);
  planes[2] = add(r3, r1, 1);
  planes[3] = add(r3, r1, -1);
  planes[4] = add(r3, r2, 1);
  planes[5] = add(r3, r2, -1);
}

bool Frustum::Touches(const Bounds& b) const {
  for (const Vec4& p : planes) {
    // `reach` is how far the box extends towards the inner side. For the plane x + 1 >= 0, a box
    // centred at x = -3 with extent 1 gives -1 and is rejected; extent 2 gives 0 and stays.
    float reach = std::fabs(p.x) * b.extents.x + std::fabs(p.y) * b.extents.y + std::fabs(p.z) * b.extents.z;
    if (p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w + reach < 0) return false;
  }
  return true;
}

bool StillDrawable(const Renderer& r) {
  return r.IsActiveAndEnabled() && !r.sharedMaterials.empty() && r.mesh();
}

Mat4 ScissoredView(const Mat4& viewProjection, const Rect& scissor) {
  Mat4 vp = viewProjection;
  // Each axis: the scissor's span of clip space [lo, hi] stretched to [-1, 1].
  auto narrow = [&](int row, float from, float size) {
    const float lo = std::clamp(from, 0.0f, 1.0f) * 2 - 1, hi = std::clamp(from + size, 0.0f, 1.0f) * 2 - 1;
    // A full, empty or non-finite span leaves the axis as it was, which also avoids dividing by
    // nearly zero.
    if (!std::isfinite(lo) || !std::isfinite(hi) || hi - lo >= 2 || hi - lo <= 1e-6f) return;
    const float mid = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
    // Row 3 is left alone, so both axes use the same w. A scissor from 0.5 of size 0.5 has mid and
    // half 0.5, so clip 0.5 moves to 0 and 1 stays at 1.
    for (int c = 0; c < 4; ++c) vp.at(row, c) = (vp.at(row, c) - mid * vp.at(3, c)) / half;
  };
  narrow(0, scissor.x, scissor.width);
  narrow(1, scissor.y, scissor.height);
  return vp;
}

void CullRenderers(const Camera& camera, const Mat4& viewProjection, std::vector<Culled>& out) {
  out.clear();
  // What lies outside the scissor is never drawn: a mirror's camera keeps
  // to its glass's part of the view.
  const Frustum frustum(ScissoredView(viewProjection, camera.scissorRect));
  for (Renderer* r : Renderer::All()) {
    if (!camera.Sees(r->gameObject()) || r->sharedMaterials.empty() || !r->IsActiveAndEnabled()) continue;
    const Mesh* mesh = r->mesh();
    if (!mesh) continue;
    Bounds world = r->bounds();
    if (frustum.Touches(world)) out.push_back({r, world});
  }
}

}  // namespace racer
