#include "effects/fly_controller_script.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace racer {

RACER_REGISTER(flyControllerScript, c.Field("lookSpeed", &flyControllerScript::lookSpeed);
               c.Field("moveSpeed", &flyControllerScript::moveSpeed);
               c.Field("rotationX", &flyControllerScript::rotationX);
               c.Field("rotationY", &flyControllerScript::rotationY))

namespace {
constexpr float kReleased = 1e-3f;

float AxisNow(const char* name) {
  const float v = Engine::Get().input().GetAxis(name);
  return std::isfinite(v) ? v : 0.0f;
}

// The axis, or nothing while it is still held from before the camera came on.
float Unlatched(const char* name, bool& wait) {
  const float v = AxisNow(name);
  if (wait && std::fabs(v) < kReleased) wait = false;
  return wait ? 0.0f : v;
}
}  // namespace

void flyControllerScript::OnEnable() {
  waitVertical_ = std::fabs(AxisNow("Vertical")) >= kReleased;
  waitHorizontal_ = std::fabs(AxisNow("Horizontal")) >= kReleased;
}

void flyControllerScript::Update() {
  rotationX += AxisNow("Mouse X") * lookSpeed;
  rotationY += AxisNow("Mouse Y") * lookSpeed;
  rotationY = std::clamp(rotationY, -90.0f, 90.0f);
  // Yaw about up, then pitch about left: a positive "Mouse Y" looks up.
  Transform* t = transform();
  t->SetLocalRotation(Quat::AngleAxis(rotationX, Vec3::Up()) * Quat::AngleAxis(rotationY, -Vec3::Right()));
  t->SetLocalPosition(t->localPosition() + t->forward() * (moveSpeed * Unlatched("Vertical", waitVertical_)));
  t->SetLocalPosition(t->localPosition() + t->right() * (moveSpeed * Unlatched("Horizontal", waitHorizontal_)));
}

}  // namespace racer
