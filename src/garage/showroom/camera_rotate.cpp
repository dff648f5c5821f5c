/*
 * Orbits a camera around a target, turning by itself until the player drags, and zooms by wheel or
 * pinch. OnCameraRotate turns the angles x and y plus the offset forward into a position, and
 * OnCameraZoom changes the offset's length. Both share isClickUI, so a press that began on the
 * interface neither turns nor pinches the view. The smaller classes spin an object, tint renderers
 * and quit on a click.
 */
#include "garage/showroom/camera_rotate.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/input.h"

namespace racer {

RACER_REGISTER(CameraRotate, c.Field("target", &CameraRotate::target); c.Field("autoXSpeed", &CameraRotate::autoXSpeed);
               c.Field("xSpeed", &CameraRotate::xSpeed); c.Field("ySpeed", &CameraRotate::ySpeed);
               c.Field("yMin", &CameraRotate::yMin); c.Field("yMax", &CameraRotate::yMax);
               c.Field("minDistance", &CameraRotate::minDistance); c.Field("maxDistance", &CameraRotate::maxDistance);
               c.Field("needDamping", &CameraRotate::needDamping); c.Field("damping", &CameraRotate::damping);
               c.Field("x", &CameraRotate::x); c.Field("y", &CameraRotate::y);
               c.Field("forward", &CameraRotate::forward); c.Field("isClockwise", &CameraRotate::isClockwise);
               c.Field("isPressLeft", &CameraRotate::isPressLeft); c.Field("isClickUI", &CameraRotate::isClickUI);
               c.Field("newPosition", &CameraRotate::newPosition);
               c.Field("oldPosition", &CameraRotate::oldPosition);
               c.Field("pinchPixelsPerStep", &CameraRotate::pinchPixelsPerStep))
RACER_REGISTER(GRCamRotate, (void)c)
RACER_REGISTER(EditorModelColor, c.Field("carMeaterials", &EditorModelColor::carMeaterials);
               c.Field("carColor", &EditorModelColor::carColor);
               c.Field("colorPropertyId", &EditorModelColor::colorPropertyId))
RACER_REGISTER(MenuObject, (void)c)

namespace {

// Normalised linear interpolation, the short way round.
Quat Nlerp(Quat a, Quat b, float t) {
  t = Clamp01(t);
  // A quaternion and its negative are the same rotation; flipping b when the dot product is
  // negative avoids the long way round.
  if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0) b = {-b.x, -b.y, -b.z, -b.w};
  Quat q{Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t), Lerp(a.w, b.w, t)};
  float l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return l > 1e-6f ? Quat{q.x / l, q.y / l, q.z / l, q.w / l} : b;
}

// Euler angles come back in [0, 360); a pitch of 350 is -10 for the limits.
float Signed(float deg) { return deg > 180 ? deg - 360 : deg; }

}  // namespace

void CameraRotate::Start() {
  Vec3 e = transform()->eulerAngles();
  // The names cross over: x holds the yaw, which is the turn about the y axis, and y holds the
  // pitch.
  x = e.y;
  y = Signed(e.x);
  forward = {0, 0, maxDistance};
}

void CameraRotate::Update() {
  // Zooming comes second, so a new distance shows in the camera's position on the next frame.
  OnCameraRotate();
  OnCameraZoom();
}

void CameraRotate::OnCameraRotate() {
  if (!target) return;
  Engine& engine = gameObject()->engine();
  const Input& input = engine.input();
  const float dt = engine.time().deltaTime;
  if (input.touchCount() > 0 && input.GetTouch(0).phase == TouchPhase::Began)
    isClickUI = engine.events().IsPointerOverGameObject();
  // The desktop's mouse counts as a touch too: a press that lands on the
  // interface does not turn the camera.
  if (input.GetMouseButtonDown(0)) isClickUI = engine.events().IsPointerOverGameObject();

  // The flag keeps its value until the next press, so a drag that starts on a slider stays with
  // the slider. The idle turn continues in the direction of the last drag.
  if (isClickUI || !input.GetMouseButton(0)) {
    isPressLeft = false;
    x += isClockwise ? autoXSpeed * dt : -autoXSpeed * dt;
  } else if (Pinching()) {
    // Two fingers zoom and do not turn; the drag starts afresh when one lifts.
    isPressLeft = false;
  } else {
    Vec2 p = input.mousePosition();
    // The first frame of a drag only records the pointer; measuring from an older position would
    // make the view jump.
    if (!isPressLeft) {
      oldPosition = p;
      isPressLeft = true;
      return;
    }
    newPosition = p;
    Vec2 d = newPosition - oldPosition;
    // The pointer's movement is already a per-frame amount, so it is not multiplied by dt: 10
    // pixels at a speed of 0.5 turn 5 degrees.
    x += d.x * xSpeed;
    y = ClampAngle(y - d.y * ySpeed, yMin, yMax);
    isClockwise = d.x >= 0;
    oldPosition = newPosition;
  }

  Quat q = Quat::Euler({y, x, 0});
  Vec3 goal = q * forward + target->position();
  Transform* t = transform();
  if (needDamping) {
    // Both moves cover the same share of the way: damping 2 at dt 0.02 gives 4 percent. The share
    // is capped at 1, so a long frame cannot overshoot.
    t->SetRotation(Nlerp(t->rotation(), q, damping * dt));
    t->SetPosition(Lerp(t->position(), goal, Clamp01(damping * dt)));
  } else {
    t->SetRotation(q);
    t->SetPosition(goal);
  }
}

float CameraRotate::ClampAngle(float angle, float min, float max) {
  // One turn is taken off before the limits apply, so 370 becomes 10.
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  return std::clamp(angle, min, max);
}

bool CameraRotate::Pinching() const { return gameObject()->engine().input().touchCount() >= 2; }

void CameraRotate::Zoom(float dz) {
  forward.z += dz;
  // Growing z stops at minDistance and shrinking z at maxDistance, so maxDistance has to be the
  // lower number, as with -8 for far and -3 for near.
  if (dz > 0 && forward.z >= minDistance) forward.z = minDistance;
  if (dz < 0 && forward.z <= maxDistance) forward.z = maxDistance;
}

void CameraRotate::OnCameraZoom() {
  const Input& input = gameObject()->engine().input();
  float axis = input.GetAxis("Mouse ScrollWheel");
  if (axis > 0)
    Zoom(0.5f);
  else if (axis < 0)
    Zoom(-0.5f);

  // A pinch: fingers spreading bring the camera nearer, closing take it away.
  // A pinch that began on the interface (say on a slider) leaves it be.
  if (Pinching() && !isClickUI) {
    const float span = (input.GetTouch(0).position - input.GetTouch(1).position).Length();
    // A negative stored span means a pinch has just begun, so that frame only measures. With 20
    // pixels per step, spreading from 100 to 140 zooms by 40 / 20 * 0.5 = 1.
    if (pinchSpan_ >= 0 && pinchPixelsPerStep > 0 && span != pinchSpan_)
      Zoom((span - pinchSpan_) / pinchPixelsPerStep * 0.5f);
    pinchSpan_ = span;
  } else {
    // Forgetting the span keeps the next pinch from being compared with this one.
    pinchSpan_ = -1;
  }
  forward.x = forward.y = 0;
}

// The step is per call and not scaled by time, so 60 updates a second turn it 18 degrees.
void GRCamRotate::Update() { transform()->Rotate({0, 0.3f, 0}); }

void EditorModelColor::updateColor() {
  for (const Ref<Renderer>& r : carMeaterials) {
    if (!r) continue;
    // Each renderer gets a fresh block that holds just this colour.
    MaterialPropertyBlock block;
    block.SetColor(colorPropertyId, carColor);
    r->SetPropertyBlock(block);
  }
}

// A click on this object ends the application at once, without asking.
void MenuObject::OnPointerClick(const PointerEvent&) { gameObject()->engine().Quit(); }

}  // namespace racer
