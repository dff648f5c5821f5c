/*
 * Measures the main camera's distance each update and switches the target only when its enabled
 * flag disagrees; without a main camera it goes off.
 */
#include "effects/show_near_camera.h"

#include "engine/render.h"

namespace racer {

RACER_REGISTER(ShowNearCamera, c.Field("target", &ShowNearCamera::target); c.Field("radius", &ShowNearCamera::radius))

void ShowNearCamera::Update() {
  if (!target) return;
  Camera* cam = Camera::main();
  const bool near = cam && (cam->transform()->position() - transform()->position()).Length() <= radius;
  if (target->enabled() != near) target->SetEnabled(near);
}

}  // namespace racer
