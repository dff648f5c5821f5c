#include "engine/render/pipeline.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render/registry.h"
#include "engine/render/settings.h"

namespace racer {

namespace {
RenderBackend* g_backend = nullptr;  // the GPU is the process's, not an engine's
const bool g_hooked = (Engine::AtEngineEnd([] { Graphics::invertCulling = false; }), true);
}  // namespace

RACER_REGISTER(CameraHook, )
RACER_REGISTER(ImageEffect, )
RACER_REGISTER(RenderObjectHook, )

bool Graphics::invertCulling = false;

void Graphics::SetBackend(RenderBackend* b) { g_backend = b; }
RenderBackend* Graphics::backend() { return g_backend; }
const Graphics::Stats& Graphics::stats() { return Registry().stats; }

namespace {

struct Frustum {
  Vec4 planes[6];
  explicit Frustum(const Mat4& vp) {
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
  bool Touches(const Bounds& b) const {
    for (const Vec4& p : planes) {
      float reach = std::fabs(p.x) * b.extents.x + std::fabs(p.y) * b.extents.y + std::fabs(p.z) * b.extents.z;
      if (p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w + reach < 0) return false;
    }
    return true;
  }
};

Vec3 EyeOf(const Mat4& view) { return Inverse(view).MultiplyPoint({0, 0, 0}); }

std::vector<Renderer*> Cull(Camera& cam, const Mat4& viewProj) {
  Frustum frustum(viewProj);
  std::vector<Renderer*> out;
  for (Renderer* r : Renderer::All()) {
    if (!r->IsActiveAndEnabled() || !cam.Sees(r->gameObject()) || !r->mesh() || r->sharedMaterials.empty())
      continue;
    if (!frustum.Touches(r->bounds())) continue;
    out.push_back(r);
  }
  return out;
}

}  // namespace

CameraPass Graphics::BuildPass(Camera& cam) {
  CameraPass pass;
  pass.camera = &cam;
  pass.target = cam.targetTexture.get();
  pass.pixelRect = cam.pixelRect();
  pass.view = cam.worldToCameraMatrix();
  pass.projection = cam.projectionMatrix();
  pass.cameraPosition = EyeOf(pass.view);
  pass.clearFlags = cam.clearFlags;
  pass.background = cam.backgroundColor;
  pass.invertCulling = invertCulling;
  if (auto* sky = cam.GetComponent<Skybox>(); sky && sky->enabled() && sky->material)
    pass.skybox = sky->material.get();
  else if (RenderSettings::skybox)
    pass.skybox = RenderSettings::skybox.get();

  const ShaderPtr& replacement = cam.replacementShader();
  const std::string& tag = cam.replacementTag();
  for (Renderer* r : Cull(cam, pass.projection * pass.view)) {
    MeshPtr mesh = r->meshShared();
    if (!mesh) continue;
    Mat4 model = r->transform()->LocalToWorld();
    float dist = (r->bounds().center - pass.cameraPosition).Length();
    for (int s = 0; s < mesh->subMeshCount(); ++s) {
      Material* mat = r->sharedMaterials[std::min<size_t>(s, r->sharedMaterials.size() - 1)].get();
      if (!mat || !mat->shader()) continue;
      Shader* shader = mat->shader().get();
      if (replacement) {
        if (!tag.empty() && !replacement->SubShaderFor(tag, shader->GetTag(tag))) continue;
        shader = replacement.get();
      }
      DrawItem item;
      item.renderer = r;
      item.mesh = mesh;
      item.subMesh = s;
      item.material = mat;
      item.shader = shader;
      item.model = model;
      item.distance = dist;
      item.queue = replacement ? replacement->renderQueue : mat->renderQueue();
      item.transparent = item.queue >= kTransparentQueue;
      pass.items.push_back(std::move(item));
    }
  }
  std::stable_sort(pass.items.begin(), pass.items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.transparent != b.transparent) return !a.transparent;
    if (a.queue != b.queue) return a.queue < b.queue;
    return a.transparent ? a.distance > b.distance : a.distance < b.distance;
  });
  return pass;
}

void Graphics::RenderFrame(Engine& engine) {
  (void)engine;
  for (Camera* c : Camera::allCameras()) {
    Ref<Camera> ref(c);  // a hook of an earlier camera may destroy it
    if (ref && c->IsActiveAndEnabled()) RenderCamera(*c);
  }
}

void Graphics::RenderCamera(Camera& cam) {
  // A hook that renders cameras from inside a render (mirrors) nests; a
  // runaway chain of them ends here instead of in a stack overflow.
  constexpr int kMaxNesting = 4;
  RenderRegistry& reg = Registry();
  if (reg.renderDepth >= kMaxNesting) {
    Log::Error("camera " + cam.name() + ": render nested too deep, skipped");
    return;
  }
  if (cam.pixelRect().width <= 0 || cam.pixelRect().height <= 0) return;
  ++reg.renderDepth;
  Camera* previous = reg.current;
  reg.current = &cam;
  Ref<Camera> alive(&cam);

  auto hooks = [&] {
    std::vector<Ref<CameraHook>> out;
    for (CameraHook* h : cam.gameObject()->GetComponents<CameraHook>())
      if (h->IsActiveAndEnabled()) out.emplace_back(h);
    return out;
  };
  for (auto& h : hooks())
    if (h) Guarded(h->GetClass().name, "OnPreCull", [&] { h->OnPreCull(); });

  if (alive) {
    // Objects about to be drawn hear of it first (a mirror renders its
    // reflection here); then the pass is built from what they left.
    std::vector<Ref<RenderObjectHook>> willRender;
    for (Renderer* r : Cull(cam, cam.projectionMatrix() * cam.worldToCameraMatrix()))
      for (RenderObjectHook* h : r->gameObject()->GetComponents<RenderObjectHook>())
        if (h->IsActiveAndEnabled() &&
            std::find(willRender.begin(), willRender.end(), Ref<RenderObjectHook>(h)) == willRender.end())
          willRender.emplace_back(h);
    for (auto& h : willRender) {
      reg.current = &cam;
      if (h) Guarded(h->GetClass().name, "OnWillRenderObject", [&] { h->OnWillRenderObject(); });
    }
    reg.current = &cam;
  }
  if (alive) {
    for (auto& h : hooks())
      if (h) Guarded(h->GetClass().name, "OnPreRender", [&] { h->OnPreRender(); });
  }
  if (alive) {
    CameraPass pass = BuildPass(cam);
    std::vector<Ref<ImageEffect>> effects;
    if (SystemInfo::supportsImageEffects)
      for (ImageEffect* e : cam.gameObject()->GetComponents<ImageEffect>())
        if (e->IsActiveAndEnabled()) effects.emplace_back(e);
    reg.stats.lastItems = pass.items.size();
    ++reg.stats.cameraRenders;
    ++cam.renders_;
    if (effects.empty()) {
      if (g_backend) g_backend->DrawCamera(pass);
      if (pass.target) ++cam.targetTexture->renders_;
    } else {
      // Draw into a temporary picture; each effect turns its source into
      // the next one's, the last into the camera's own target.
      Rect px = pass.pixelRect;
      RenderTexturePtr src = RenderTexture::GetTemporary(static_cast<int>(px.width), static_cast<int>(px.height), 24);
      RenderTexturePtr finalTarget = cam.targetTexture;
      pass.target = src.get();
      pass.pixelRect = {0, 0, px.width, px.height};
      if (g_backend) g_backend->DrawCamera(pass);
      ++src->renders_;
      for (size_t i = 0; i < effects.size(); ++i) {
        const bool last = i + 1 == effects.size();
        RenderTexturePtr dst = last ? finalTarget
                                    : RenderTexture::GetTemporary(static_cast<int>(px.width), static_cast<int>(px.height), 0);
        if (effects[i]) {
          ImageEffect* e = effects[i].get();
          Guarded(e->GetClass().name, "OnRenderImage", [&] { e->OnRenderImage(src.get(), dst.get()); });
        }
        RenderTexture::ReleaseTemporary(src);
        src = dst;
      }
    }
  }
  if (alive) {
    for (auto& h : hooks())
      if (h) Guarded(h->GetClass().name, "OnPostRender", [&] { h->OnPostRender(); });
  }
  reg.current = previous;
  --reg.renderDepth;
}

void Graphics::Blit(RenderTexture* src, RenderTexture* dst, Material* material) {
  ++Registry().stats.blits;
  if (dst) ++dst->renders_;
  if (g_backend) g_backend->Blit(src, dst, material);
}

}  // namespace racer
