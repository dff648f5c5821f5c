/*
 * Computes a camera's viewport, matrices and point conversions on demand from its fields and
 * transform. The pixel viewport gives the aspect, the aspect shapes the projection, and the
 * conversions between world and screen combine both matrices, so a changed field counts from the
 * next call. A matrix or aspect set by hand takes the place of the computed one throughout that
 * chain. Cameras join a shared registry when constructed and leave it when destroyed, and the
 * static lookups read that list.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/render/pipeline.h"
#include "engine/render/registry.h"

namespace racer {

RACER_REGISTER(Camera,
               c.Field("fieldOfView", &Camera::fieldOfView);
               c.Field("nearClipPlane", &Camera::nearClipPlane);
               c.Field("farClipPlane", &Camera::farClipPlane);
               c.Field("orthographic", &Camera::orthographic);
               c.Field("orthographicSize", &Camera::orthographicSize);
               c.Field("clearFlags", &Camera::clearFlags);
               c.Field("backgroundColor", &Camera::backgroundColor);
               c.Field("cullingMask", &Camera::cullingMask);
               c.Field("depth", &Camera::depth);
               c.Field("keepStaticPicture", &Camera::keepStaticPicture);
               c.Field("rectPosition", &Camera::rectPosition);
               c.Field("rectSize", &Camera::rectSize))

Camera::Camera() { Registry().cameras.push_back(this); }
Camera::~Camera() {
  RenderRegistry& r = Registry();
  r.cameras.erase(std::remove(r.cameras.begin(), r.cameras.end(), this), r.cameras.end());
  // Without this, current() would return a dangling pointer after a camera is destroyed during its
  // own render.
  if (r.current == this) r.current = nullptr;
}

Rect Camera::pixelRect() const {
  float w = 1280, h = 720;
  if (targetTexture) {
    w = static_cast<float>(targetTexture->width());
    h = static_cast<float>(targetTexture->height());
  } else if (Engine::Exists()) {
    w = static_cast<float>(Engine::Get().screen().width);
    h = static_cast<float>(Engine::Get().screen().height);
  }
  // The viewport is clipped to the target, as the usual engines do.
  float x0 = std::clamp(rectPosition.x, 0.0f, 1.0f), y0 = std::clamp(rectPosition.y, 0.0f, 1.0f);
  // Both edges are clamped before the size is taken, so a rect hanging off the target loses its
  // outer part: position -0.25 with size 0.5 gives edges 0 and 0.25, which is 320 pixels of 1280.
  float x1 = std::clamp(rectPosition.x + rectSize.x, 0.0f, 1.0f);
  float y1 = std::clamp(rectPosition.y + rectSize.y, 0.0f, 1.0f);
  return {std::round(x0 * w), std::round(y0 * h), std::round(std::max(0.0f, x1 - x0) * w),
          std::round(std::max(0.0f, y1 - y0) * h)};
}

float Camera::aspect() const {
  // Zero or less means no override; a viewport without height yields 1 rather than a division by
  // zero.
  if (aspect_ > 0) return aspect_;
  Rect r = pixelRect();
  return r.height > 0 ? r.width / r.height : 1;
}

Mat4 Camera::worldToCameraMatrix() const {
  if (viewSet_) return view_;
  // Camera space looks down -z (GL); the transform looks along +z.
  Transform* t = transform();
  // Unit scale is used on purpose, so a scaled object does not stretch its camera's view.
  Mat4 rigid = Mat4::TRS(t->position(), t->rotation(), Vec3::One());
  Mat4 flip;
  flip.at(2, 2) = -1;
  // The inverse comes first, then the flip: a point 5 units ahead of the transform ends at z -5.
  return flip * rigid.AffineInverse();
}

Mat4 Camera::projectionMatrix() const {
  if (projSet_) return proj_;
  float n = std::max(nearClipPlane, 1e-4f), f = std::max(farClipPlane, n + 1e-3f);
  if (orthographic) {
    // Half extents: size 5 at aspect 1.6 shows 10 units of height and 16 of width.
    float h = orthographicSize, w = h * aspect();
    return Mat4::Ortho(-w, w, -h, h, n, f);
  }
  return Mat4::Perspective(std::clamp(fieldOfView, 1e-3f, 179.0f), aspect(), n, f);
}

Vec3 Camera::WorldToViewportPoint(Vec3 p) const {
  Mat4 view = worldToCameraMatrix();
  Vec4 c = Multiply(projectionMatrix() * view, {p.x, p.y, p.z, 1});
  float w = std::fabs(c.w) > 1e-12f ? c.w : 1e-12f;
  Vec3 v = view.MultiplyPoint(p);
  // The z is the distance along the view direction, not clip depth. It is negative behind the
  // camera, where a perspective divide also mirrors x and y, so callers should check it first.
  return {(c.x / w + 1) * 0.5f, (c.y / w + 1) * 0.5f, -v.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 p) const {
  Vec3 v = WorldToViewportPoint(p);
  Rect r = pixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

// Unprojects the pixel at clip depths -1 and 1 and joins the two points, which serves perspective,
// orthographic and overridden matrices alike. The ray starts on the near plane, not at the eye,
// and s.z is ignored.
Ray Camera::ScreenPointToRay(Vec3 s) const {
  Rect r = pixelRect();
  float nx = r.width > 0 ? (s.x - r.x) / r.width * 2 - 1 : 0;
  float ny = r.height > 0 ? (s.y - r.y) / r.height * 2 - 1 : 0;
  Mat4 inv = Inverse(projectionMatrix() * worldToCameraMatrix());
  auto unproject = [&](float z) {
    Vec4 q = Multiply(inv, {nx, ny, z, 1});
    return Vec3{q.x, q.y, q.z} / (std::fabs(q.w) > 1e-12f ? q.w : 1e-12f);
  };
  Vec3 a = unproject(-1), b = unproject(1);
  return {a, (b - a).Normalized()};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
  // The point on the ray at view depth s.z (distance along the camera's forward).
  Ray ray = ScreenPointToRay(s);
  Mat4 view = worldToCameraMatrix();
  // The negated third row of the view matrix is the forward axis; reading it there instead of from
  // the transform respects an overridden view.
  Vec3 fwd = Vec3{-view.at(2, 0), -view.at(2, 1), -view.at(2, 2)}.Normalized();
  Vec3 eye = cameraToWorldMatrix().MultiplyPoint({0, 0, 0});
  float along = Dot(ray.direction, fwd);
  if (std::fabs(along) < 1e-6f) return ray.origin;
  float originDepth = Dot(ray.origin - eye, fwd);
  // The ray already starts at some depth, so that is subtracted: at the view's centre with near
  // 0.3, depth 10 lies 9.7 along the ray. Dividing by the slant lengthens rays towards the edges.
  return ray.GetPoint((s.z - originDepth) / along);
}

bool Camera::Sees(const GameObject* go) const {
  // Shifting a 32-bit value by a negative count or by more than 31 is undefined, so such layers
  // are rejected first.
  if (!go || go->layer < 0 || go->layer > 31) return false;
  return (static_cast<uint32_t>(cullingMask) >> go->layer) & 1u;
}

void Camera::SetReplacementShader(ShaderPtr shader, std::string tag) {
  replacement_ = std::move(shader);
  replacementTag_ = std::move(tag);
}

void Camera::Render() { Graphics::RenderCamera(*this); }

void Camera::RenderWithShader(ShaderPtr shader, const std::string& tag) {
  // Both values are copied before being overwritten, so a replacement set earlier is back in force
  // after this one render.
  ShaderPtr oldShader = replacement_;
  std::string oldTag = replacementTag_;
  SetReplacementShader(std::move(shader), tag);
  Render();
  replacement_ = oldShader;
  replacementTag_ = oldTag;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (Camera* c : Registry().cameras)
    if (c->IsActiveAndEnabled()) out.push_back(c);
  // Stable, so cameras of equal depth keep their registration order.
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return out;
}

Camera* Camera::main() {
  // Registration order decides between several matches; depth plays no part.
  for (Camera* c : Registry().cameras)
    if (c->IsActiveAndEnabled() && c->gameObject()->tag == "MainCamera") return c;
  return nullptr;
}

Camera* Camera::current() { return Registry().current; }

RACER_REGISTER(Skybox, )

}  // namespace racer
