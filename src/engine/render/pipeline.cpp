#include "engine/render/pipeline.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render/cull.h"
#include "engine/render/registry.h"
#include "engine/render/settings.h"

namespace racer {

namespace {
RenderBackend* g_backend = nullptr;  // the GPU is the process's, not an engine's
const bool g_hooked = (Engine::AtEngineEnd([] {
                         Graphics::invertCulling = false;
                         Graphics::screenCovered = false;
                       }),
                       true);
}  // namespace

RACER_REGISTER(CameraHook, )
RACER_REGISTER(ImageEffect, )
RACER_REGISTER(RenderObjectHook, )

bool Graphics::invertCulling = false;
bool Graphics::screenCovered = false;

void Graphics::SetBackend(RenderBackend* b) { g_backend = b; }
RenderBackend* Graphics::backend() { return g_backend; }
const Graphics::Stats& Graphics::stats() { return Registry().stats; }

namespace {

Vec3 EyeOf(const Mat4& view) { return Inverse(view).MultiplyPoint({0, 0, 0}); }

// Everything of a camera's pass but its items.
CameraPass BeginPass(Camera& cam) {
  CameraPass pass;
  pass.camera = &cam;
  pass.target = cam.targetTexture.get();
  pass.pixelRect = cam.pixelRect();
  pass.scissor = cam.scissorRect;
  pass.view = cam.worldToCameraMatrix();
  pass.projection = cam.projectionMatrix();
  pass.cameraPosition = EyeOf(pass.view);
  pass.clearFlags = cam.clearFlags;
  pass.background = cam.backgroundColor;
  pass.invertCulling = Graphics::invertCulling;
  pass.keepStaticPicture = cam.keepStaticPicture;
  if (auto* sky = cam.GetComponent<Skybox>(); sky && sky->enabled() && sky->material)
    pass.skybox = sky->material.get();
  else if (RenderSettings::skybox)
    pass.skybox = RenderSettings::skybox.get();
  return pass;
}

// One item per submesh of each culled renderer, with the shader it draws
// with (a replacement's, or none when the replacement has no matching
// subshader), then sorted: opaque front to back, transparent back to front,
// each by queue first.
void AddItems(CameraPass& pass, const std::vector<Culled>& visible) {
  const Camera& cam = *pass.camera;
  const ShaderPtr& replacement = cam.replacementShader();
  const std::string& tag = cam.replacementTag();
  pass.items.reserve(visible.size());
  for (const Culled& c : visible) {
    Renderer* r = c.renderer;
    MeshPtr mesh = r->meshShared();
    if (!mesh) continue;
    // Placed now: a hook may have moved it since the cull.
    Mat4 model = r->transform()->LocalToWorld();
    float dist = (model.MultiplyPoint(mesh->bounds.center) - pass.cameraPosition).Length();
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
      item.isStatic = r->gameObject()->isStatic;
      pass.items.push_back(std::move(item));
    }
  }
  std::stable_sort(pass.items.begin(), pass.items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.transparent != b.transparent) return !a.transparent;
    if (a.queue != b.queue) return a.queue < b.queue;
    return a.transparent ? a.distance > b.distance : a.distance < b.distance;
  });
}

}  // namespace

CameraPass Graphics::BuildPass(Camera& cam) {
  CameraPass pass = BeginPass(cam);
  std::vector<Culled> visible;
  CullRenderers(cam, pass.projection * pass.view, visible);
  AddItems(pass, visible);
  return pass;
}

void Graphics::RenderFrame(Engine& engine) {
  (void)engine;
  for (Camera* c : Camera::allCameras()) {
    Ref<Camera> ref(c);  // a hook of an earlier camera may destroy it
    if (!ref || !c->IsActiveAndEnabled()) continue;
    if (screenCovered && !c->targetTexture) {
      ++Registry().stats.camerasSkipped;
      continue;
    }
    RenderCamera(*c);
  }
}

bool Graphics::CamerasFillScreen() {
  if (screenCovered) return false;
  for (Camera* c : Camera::allCameras()) {
    if (!c->IsActiveAndEnabled() || c->targetTexture) continue;
    const bool clears = c->clearFlags == CameraClearFlags::Skybox || c->clearFlags == CameraClearFlags::SolidColor;
    const Rect r = c->rect(), s = c->scissorRect;
    auto whole = [](const Rect& f) { return f.x <= 0 && f.y <= 0 && f.x + f.width >= 1 && f.y + f.height >= 1; };
    if (clears && whole(r) && whole(s) && c->pixelRect().width > 0 && c->pixelRect().height > 0) return true;
  }
  return false;
}

Camera* Graphics::SoleScreenCamera() {
  if (screenCovered) return nullptr;
  Camera* sole = nullptr;
  for (Camera* c : Camera::allCameras()) {
    if (!c->IsActiveAndEnabled() || c->targetTexture) continue;
    if (sole) return nullptr;
    sole = c;
  }
  return sole;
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

  // One cull: the objects it finds hear that they are about to be drawn (a
  // mirror renders its reflection here), and the pass draws them.
  std::vector<Culled> visible;
  uint64_t removals = reg.rendererRemovals;
  if (alive) {
    CullRenderers(cam, cam.projectionMatrix() * cam.worldToCameraMatrix(), visible);
    std::vector<Ref<RenderObjectHook>> willRender;
    for (const Culled& c : visible)
      for (RenderObjectHook* h : c.renderer->gameObject()->GetComponents<RenderObjectHook>())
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
    CameraPass pass = BeginPass(cam);
    if (reg.rendererRemovals != removals) {
      // A hook destroyed a renderer: what the cull kept may be gone.
      CullRenderers(cam, pass.projection * pass.view, visible);
    } else {
      // What the hooks switched off since the cull is not drawn.
      std::erase_if(visible, [](const Culled& c) { return !StillDrawable(*c.renderer); });
    }
    AddItems(pass, visible);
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
