/*
 * Sums pointer movement into two angles, rebuilds the local rotation from them each frame, then
 * moves along the freshly turned axes. The angles override the transform, so code that turns the
 * camera must set rotationX and rotationY too, or the next Update undoes it.
 */
#include "effects/fly_controller_script.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace racer {

RACER_REGISTER(flyControllerScript, c.Field("lookSpeed", &flyControllerScript::lookSpeed);
               c.Field("moveSpeed", &flyControllerScript::moveSpeed);
               c.Field("rotationX", &flyControllerScript::rotationX);
               c.Field("rotationY", &flyControllerScript::rotationY))

void flyControllerScript::Update() {
  const Input& in = Engine::Get().input();
  auto axis = [&](const char* name) {
    float v = in.GetAxis(name);
    // A NaN added to an angle would stay there for good, so a non-finite reading counts as no
    // movement.
    return std::isfinite(v) ? v : 0.0f;
  };
  rotationX += axis("Mouse X") * lookSpeed;
  rotationY += axis("Mouse Y") * lookSpeed;
  rotationY = std::clamp(rotationY, -90.0f, 90.0f);
  // Yaw about up, then pitch about left: a positive "Mouse Y" looks up.
  Transform* t = transform();
  t->SetLocalRotation(Quat::AngleAxis(rotationX, Vec3::Up()) * Quat::AngleAxis(rotationY, -Vec3::Right()));
  t->SetLocalPosition(t->localPosition() + t->forward() * (moveSpeed * axis("Vertical")));
  t->SetLocalPosition(t->localPosition() + t->right() * (moveSpeed * axis("Horizontal")));
}

}  // namespace racer
