#include "effects/car_mirror.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"

namespace racer {

RACER_REGISTER(CarMirror, c.Field("m_DisablePixelLights", &CarMirror::m_DisablePixelLights);
               c.Field("m_TextureSize", &CarMirror::m_TextureSize);
               c.Field("m_ClipPlaneOffset", &CarMirror::m_ClipPlaneOffset);
               c.Field("m_IsFlatMirror", &CarMirror::m_IsFlatMirror); c.Field("offset", &CarMirror::offset);
               c.Field("m_ReflectLayers", &CarMirror::m_ReflectLayers);
               c.Field("m_FollowQuality", &CarMirror::m_FollowQuality);
               c.Field("m_MinQualityLevel", &CarMirror::m_MinQualityLevel))

bool CarMirror::s_InsideRendering = false;

namespace {

constexpr int32_t kNeverReflectedLayers = 16;  // layer 4
constexpr int kTakeTurnsUpToLevel = 3;        // "High"; above it every mirror refreshes every frame

bool Finite(const Mat4& m) {
  return std::all_of(std::begin(m.m), std::end(m.m), [](float v) { return std::isfinite(v); });
}
bool Finite(Vec4 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w); }

// Sets s_InsideRendering for the pass and clears it however the pass ends.
struct InsideGuard {
  bool& flag;
  explicit InsideGuard(bool& f) : flag(f) { flag = true; }
  ~InsideGuard() { flag = false; }
};

// The part of the viewing camera's view that the glass covers (fractions),
// with a margin. The glass reads its reflection at its own place on the
// screen, so only that part of the reflection is drawn.
Rect GlassOnScreen(const Camera& cam, const Bounds& glass, float margin) {
  const Mat4 viewProj = cam.projectionMatrix() * cam.worldToCameraMatrix();
  float x0 = 1, y0 = 1, x1 = -1, y1 = -1;
  for (int i = 0; i < 8; ++i) {
    const Vec3 e = glass.extents;
    const Vec3 p = glass.center + Vec3{i & 1 ? e.x : -e.x, i & 2 ? e.y : -e.y, i & 4 ? e.z : -e.z};
    const Vec4 c = Multiply(viewProj, Vec4{p.x, p.y, p.z, 1});
    // A corner at or behind the eye: the glass may cover any part of the view.
    if (!(c.w > 1e-4f) || !Finite(c)) return {0, 0, 1, 1};
    x0 = std::min(x0, c.x / c.w);
    y0 = std::min(y0, c.y / c.w);
    x1 = std::max(x1, c.x / c.w);
    y1 = std::max(y1, c.y / c.w);
  }
  x0 = std::clamp(x0 * 0.5f + 0.5f - margin, 0.0f, 1.0f);
  y0 = std::clamp(y0 * 0.5f + 0.5f - margin, 0.0f, 1.0f);
  x1 = std::clamp(x1 * 0.5f + 0.5f + margin, 0.0f, 1.0f);
  y1 = std::clamp(y1 * 0.5f + 0.5f + margin, 0.0f, 1.0f);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

int MirrorTextureSize(int qualityLevel) {
  const auto& levels = QualitySettings::levels();
  const int last = static_cast<int>(levels.size()) - 1;
  return std::max(16, levels[std::clamp(qualityLevel, 0, last)].reflectionSize);
}

// ---- the reflection pass -------------------------------------------------------------------

void CarMirror::OnWillRenderObject() {
  // 1. Only an enabled mirror with something to show, inside a camera's
  //    render, and never inside another mirror's reflection.
  auto* rend = GetComponent<Renderer>();
  if (!enabled() || !rend || !rend->sharedMaterial() || !rend->enabled()) return;
  Camera* cam = Camera::current();
  if (!cam || s_InsideRendering) return;
  // The game's cars up to High, the default: each mirror refreshes every
  // third frame (mirrors take turns) and sees only as far as the level
  // draws. A side mirror is a few dozen pixels of a drive's picture, and
  // each refresh draws the world once more.
  const int level = QualitySettings::GetQualityLevel();
  const bool cheap = m_FollowQuality && level <= kTakeTurnsUpToLevel;
  if (cheap && m_ReflectionTexture && m_OldReflectionTextureSize == MirrorTextureSize(level) &&
      (Engine::Get().time().frameCount + static_cast<uint64_t>(GetInstanceID())) % 3 != 0)
    return;
  // A mirror the level leaves out keeps the reflection it was first given.
  if (m_FollowQuality && level < m_MinQualityLevel && m_ReflectionTexture &&
      m_OldReflectionTextureSize == MirrorTextureSize(level))
    return;
  InsideGuard inside(s_InsideRendering);
  if (m_FollowQuality) m_TextureSize = MirrorTextureSize(level);

  // 2.
  Camera* reflectionCamera = CreateMirrorObjects(cam);
  if (!reflectionCamera) return;

  // 3. The plane's point and normal.
  Vec3 pos = transform()->position() + offset;
  Vec3 normal;
  if (m_IsFlatMirror) {
    normal = transform()->up();
  } else {
    Vec3 toMirror = transform()->position() - cam->transform()->position();
    // A camera standing on the mirror's centre has no direction to it.
    if (toMirror.Length() < 1e-6f) return;
    normal = toMirror.Normalized();
  }
  if (normal.Length() < 1e-6f) return;

  // 4. Per-pixel lights off for the reflection, back on after it.
  const int oldPixelLightCount = QualitySettings::pixelLightCount;
  if (m_DisablePixelLights) QualitySettings::pixelLightCount = 0;
  struct RestoreLights {
    int count;
    ~RestoreLights() { QualitySettings::pixelLightCount = count; }
  } restoreLights{oldPixelLightCount};

  // 5.
  UpdateCameraModes(cam, reflectionCamera);

  // 6.-8. Reflect the camera in the plane.
  const float d = -Dot(normal, pos) - m_ClipPlaneOffset;
  const Vec4 reflectionPlane{normal.x, normal.y, normal.z, d};
  const Mat4 reflection = CalculateReflectionMatrix(reflectionPlane);
  const Vec3 oldPos = cam->transform()->position();
  const Vec3 newPos = reflection.MultiplyPoint(oldPos);
  const Mat4 view = cam->worldToCameraMatrix() * reflection;

  // 9.-10. Clip the reflected view at the mirror plane. A plane the camera
  // stands in makes no oblique near plane; the plain projection then serves.
  const Vec4 clipPlane = CameraSpacePlane(view, pos, normal, 1.0f, m_ClipPlaneOffset);
  Mat4 plainProjection = cam->projectionMatrix();
  if (cheap && !cam->orthographic) {
    const float far = std::min(cam->farClipPlane, QualitySettings::current().drawDistance);
    reflectionCamera->farClipPlane = far;
    plainProjection = Mat4::Perspective(std::clamp(cam->fieldOfView, 1e-3f, 179.0f), cam->aspect(),
                                        std::max(cam->nearClipPlane, 1e-4f), std::max(far, cam->nearClipPlane + 1e-3f));
  }
  Mat4 projection = CalculateObliqueMatrix(plainProjection, clipPlane);
  if (!Finite(projection)) projection = plainProjection;
  if (!Finite(view) || !Finite(projection)) {
    Log::Error("后视镜 " + gameObject()->name + ": 无法从此相机算出反射, 本次跳过");
    return;
  }
  reflectionCamera->SetWorldToCameraMatrix(view);
  reflectionCamera->SetProjectionMatrix(projection);

  // 11.
  reflectionCamera->cullingMask = m_ReflectLayers & ~kNeverReflectedLayers;
  reflectionCamera->targetTexture = m_ReflectionTexture;

  // 12. Front faces turn round in a mirror.
  const bool oldCulling = Graphics::invertCulling;
  Graphics::invertCulling = true;
  Transform* rt = reflectionCamera->transform();
  rt->SetPosition(newPos);
  const Vec3 euler = cam->transform()->eulerAngles();
  rt->SetRotation(Quat::Euler({0, euler.y, euler.z}));
  // Two texels for filtering; where the mirrors take turns the car may move
  // on the screen before the next refresh, so a wider margin there.
  const float margin = 2.0f / static_cast<float>(std::max(16, m_TextureSize)) + (cheap ? 0.05f : 0.0f);
  reflectionCamera->scissorRect = GlassOnScreen(*cam, rend->bounds(), margin);
  Ref<Camera> alive(reflectionCamera);
  reflectionCamera->Render();
  if (alive) rt->SetPosition(oldPos);
  Graphics::invertCulling = oldCulling;

  // 13. Every material that shows a reflection shows this one.
  for (const MaterialPtr& m : rend->sharedMaterials)
    if (m && m->HasProperty("_Ref")) m->SetTexture("_Ref", m_ReflectionTexture);
  // 14. Lights and the guard are restored on the way out.
}

// ---- objects ---------------------------------------------------------------------------------

Camera* CarMirror::CreateMirrorObjects(Camera* current) {
  // 1. The texture, remade only when its size changes.
  if (!m_ReflectionTexture || m_OldReflectionTextureSize != m_TextureSize) {
    m_ReflectionTexture.reset();
    m_ReflectionTexture = RenderTexture::Create(m_TextureSize, m_TextureSize, 16);
    m_ReflectionTexture->name = "__MirrorReflection" + std::to_string(GetInstanceID());
    m_ReflectionTexture->isPowerOfTwo = true;
    m_OldReflectionTextureSize = m_TextureSize;
  }
  if (!current) return nullptr;

  // 2. The reflection camera of this viewing camera.
  ForgetGoneViewers();
  auto it = m_ReflectionCameras.find(current);
  if (it != m_ReflectionCameras.end() && it->second.object) {
    if (auto* c = it->second.object->GetComponent<Camera>()) return c;
  }
  if (it != m_ReflectionCameras.end()) m_ReflectionCameras.erase(it);
  Engine& engine = Engine::Get();
  GameObject* go = engine.CreateObject("Mirror Refl Camera id" + std::to_string(GetInstanceID()) + " for " +
                                       std::to_string(current->GetInstanceID()));
  auto* cam = go->AddComponent<Camera>();
  go->AddComponent<Skybox>();
  cam->SetEnabled(false);  // renders only when the mirror tells it to
  go->transform()->SetPosition(transform()->position());
  go->transform()->SetRotation(transform()->rotation());
  m_ReflectionCameras[current] = Entry{Ref<Camera>(current), Ref<GameObject>(go)};
  return cam;
}

void CarMirror::UpdateCameraModes(const Camera* src, Camera* dest) {
  if (!dest || !src) return;
  dest->clearFlags = src->clearFlags;
  dest->backgroundColor = src->backgroundColor;
  if (src->clearFlags == CameraClearFlags::Skybox) {
    auto* sky = src->GetComponent<Skybox>();
    auto* mysky = dest->GetComponent<Skybox>();
    if (mysky) {
      if (!sky || !sky->material) {
        mysky->SetEnabled(false);
      } else {
        mysky->SetEnabled(true);
        mysky->material = sky->material;
      }
    }
  }
  dest->farClipPlane = src->farClipPlane;
  dest->nearClipPlane = src->nearClipPlane;
  dest->orthographic = src->orthographic;
  dest->fieldOfView = src->fieldOfView;
  dest->SetAspect(src->aspect());
  dest->orthographicSize = src->orthographicSize;
}

Camera* CarMirror::ReflectionCameraFor(const Camera* viewer) const {
  auto it = m_ReflectionCameras.find(viewer);
  if (it == m_ReflectionCameras.end() || !it->second.viewer || !it->second.object) return nullptr;
  return it->second.object->GetComponent<Camera>();
}

// A viewing camera that has gone (a scene's camera, a photo camera) takes
// its reflection camera with it, so cameras that come and go do not pile up.
void CarMirror::ForgetGoneViewers() {
  for (auto it = m_ReflectionCameras.begin(); it != m_ReflectionCameras.end();) {
    if (it->second.viewer && it->second.object) {
      ++it;
      continue;
    }
    if (it->second.object && Engine::Exists()) Engine::Get().Destroy(it->second.object.get());
    it = m_ReflectionCameras.erase(it);
  }
}

void CarMirror::OnDisable() {
  // The materials let go of the texture too, so that its GPU side is freed.
  if (auto* rend = GetComponent<Renderer>())
    for (const MaterialPtr& m : rend->sharedMaterials)
      if (m && m_ReflectionTexture && m->GetTexture("_Ref") == m_ReflectionTexture->texture())
        m->SetTexture("_Ref", RenderTexturePtr{});
  m_ReflectionTexture.reset();
  m_OldReflectionTextureSize = 0;
  if (Engine::Exists())
    for (auto& [viewer, entry] : m_ReflectionCameras)
      if (entry.object) Engine::Get().Destroy(entry.object.get());
  m_ReflectionCameras.clear();
}

// ---- the matrices ------------------------------------------------------------------------------

Mat4 CarMirror::CalculateReflectionMatrix(Vec4 p) {
  Mat4 m;
  m.at(0, 0) = 1 - 2 * p.x * p.x;
  m.at(0, 1) = -2 * p.x * p.y;
  m.at(0, 2) = -2 * p.x * p.z;
  m.at(0, 3) = -2 * p.w * p.x;
  m.at(1, 0) = -2 * p.y * p.x;
  m.at(1, 1) = 1 - 2 * p.y * p.y;
  m.at(1, 2) = -2 * p.y * p.z;
  m.at(1, 3) = -2 * p.w * p.y;
  m.at(2, 0) = -2 * p.z * p.x;
  m.at(2, 1) = -2 * p.z * p.y;
  m.at(2, 2) = 1 - 2 * p.z * p.z;
  m.at(2, 3) = -2 * p.w * p.z;
  m.at(3, 0) = 0;
  m.at(3, 1) = 0;
  m.at(3, 2) = 0;
  m.at(3, 3) = 1;
  return m;
}

Vec4 CarMirror::CameraSpacePlane(const Mat4& w, Vec3 pos, Vec3 normal, float sideSign, float clipPlaneOffset) {
  const Vec3 offsetPos = pos + normal * clipPlaneOffset;
  const Vec3 cpos = w.MultiplyPoint(offsetPos);
  const Vec3 cnormal = w.MultiplyVector(normal).Normalized() * sideSign;
  return {cnormal.x, cnormal.y, cnormal.z, -Dot(cpos, cnormal)};
}

Vec4 CarMirror::CameraSpacePlane(const Camera& cam, Vec3 pos, Vec3 normal, float sideSign, float clipPlaneOffset) {
  return CameraSpacePlane(cam.worldToCameraMatrix(), pos, normal, sideSign, clipPlaneOffset);
}

Mat4 CarMirror::CalculateObliqueMatrix(const Mat4& projection, Vec4 c) {
  const Vec4 q = Multiply(Inverse(projection), Vec4{sgn(c.x), sgn(c.y), 1.0f, 1.0f});
  const float dot = c.x * q.x + c.y * q.y + c.z * q.z + c.w * q.w;
  Mat4 out = projection;
  // A plane through the eye gives no near plane: say so with NaN, which the
  // pass turns into the plain projection.
  if (!Finite(q) || std::fabs(dot) < 1e-12f) {
    out.at(2, 0) = std::nanf("");
    return out;
  }
  const float k = 2.0f / dot;
  const Vec4 s{c.x * k, c.y * k, c.z * k, c.w * k};
  // The third row becomes s minus the fourth row.
  out.m[2] = s.x - projection.m[3];
  out.m[6] = s.y - projection.m[7];
  out.m[10] = s.z - projection.m[11];
  out.m[14] = s.w - projection.m[15];
  return out;
}

}  // namespace racer
