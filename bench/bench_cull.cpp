// Three cameras (the driver's view, a rear mirror, an overhead map that
// leaves out layer 1) rendering 300 moving objects in a tree four levels
// deep: 20 cars, each a body with two axles of two wheels of two bolts, the
// bolts on layer 1. Every frame the cars drive round and the wheels turn.
//
// Side by side, headless (what the render model does per camera, without a
// GPU):
//   old       the render as it was: two linear scans over every renderer per
//             camera (one for the objects about to be drawn, one building
//             the pass), every world box and matrix recomputed up the chain
//   twoScans  the same two scans over cached world transforms
//   oneCull   Graphics::RenderCamera: one cull per camera by layer and view
//             over cached world boxes, then the sort
//   none      the frame without cameras (what moving the objects costs)
// Arg 1: everything moves each frame; Arg 0: nothing moves.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/render/cull.h"

namespace racer {
namespace {

// ---- the scene -----------------------------------------------------------------------

bool g_moving = true;

class Driver : public Component {
  RACER_CLASS(Driver, Component)
  float phase = 0;
  float radius = 0;
  void Update() override {
    if (!g_moving) return;
    phase += gameObject()->engine().time().deltaTime * 0.2f;
    transform()->SetLocalPosition({std::sin(phase) * radius, 0, std::cos(phase) * radius});
    transform()->SetLocalEulerAngles({0, phase * kRad2Deg + 90, 0});
  }
};
RACER_REGISTER(Driver)

class Spinner : public Component {
  RACER_CLASS(Spinner, Component)
  float angle = 0;
  void Update() override {
    if (!g_moving) return;
    angle += gameObject()->engine().time().deltaTime * 360;
    transform()->SetLocalEulerAngles({angle, 0, 0});
  }
};
RACER_REGISTER(Spinner)

constexpr int kCars = 20;
constexpr int kLevels = 4;  // body, axle, wheel, bolt: 1 + 2 + 4 + 8 per car

int BuildScene(Engine& engine) {
  MeshPtr cube = Mesh::Find("Cube");
  MaterialPtr paint = Material::Create("Racer/Standard", "Paint");
  MaterialPtr glass = Material::Create("Racer/Unlit", "Glass");
  glass->SetRenderQueue(kQueueTransparent);
  int objects = 0;
  auto part = [&](const std::string& name, Transform* parent, int depth) {
    GameObject* g = engine.CreateObject(name, false, parent);
    g->layer = depth == kLevels - 1 ? 1 : 0;
    g->AddComponent<MeshFilter>()->sharedMesh = cube;
    g->AddComponent<MeshRenderer>()->SetSharedMaterial(depth == 1 ? glass : paint);
    ++objects;
    return g;
  };
  for (int car = 0; car < kCars; ++car) {
    GameObject* body = part("Car" + std::to_string(car), nullptr, 0);
    auto* d = body->AddComponent<Driver>();
    d->radius = 8.0f + 4.0f * static_cast<float>(car % 5);  // five lanes
    d->phase = static_cast<float>(car) * 1.3f;
    body->transform()->SetLocalScale({1.8f, 1.2f, 4.2f});
    std::vector<Transform*> level{body->transform()};
    for (int depth = 1; depth < kLevels; ++depth) {
      std::vector<Transform*> next;
      for (Transform* t : level)
        for (int k = 0; k < 2; ++k) {
          GameObject* g = part("Part", t, depth);
          g->transform()->SetLocalPosition({k ? 0.5f : -0.5f, -0.2f, depth == 1 ? (k ? 0.35f : -0.35f) : 0});
          g->transform()->SetLocalScale({0.6f, 0.6f, 0.6f});
          if (depth == 2) g->AddComponent<Spinner>();
          next.push_back(g->transform());
        }
      level.swap(next);
    }
  }
  return objects;
}

std::vector<Camera*> BuildCameras(Engine& engine) {
  auto make = [&](const char* name, Vec3 pos, Vec3 euler) {
    GameObject* g = engine.CreateObject(name);
    g->transform()->SetPosition(pos);
    g->transform()->SetLocalEulerAngles(euler);
    return g->AddComponent<Camera>();
  };
  Camera* view = make("View", {0, 6, -34}, {10, 0, 0});
  view->depth = 0;
  Camera* mirror = make("Mirror", {0, 2, 6}, {5, 180, 0});
  mirror->fieldOfView = 35;
  mirror->depth = 1;
  Camera* map = make("Map", {0, 60, 0}, {90, 0, 0});
  map->orthographic = true;
  map->orthographicSize = 14;
  map->cullingMask = ~(1 << 1);
  map->depth = 2;
  return {view, mirror, map};
}

// ---- the render as it was, kept for comparison ---------------------------------------

// The world matrix read up the chain to the root, as before transforms
// were cached.
Mat4 ChainToWorld(const Transform* t) {
  Mat4 local = Mat4::TRS(t->localPosition(), t->localRotation(), t->localScale());
  return t->parent() ? ChainToWorld(t->parent()) * local : local;
}

template <bool kChain>
Mat4 WorldOf(const Transform* t) {
  return kChain ? ChainToWorld(t) : t->LocalToWorld();
}

template <bool kChain>
Bounds OldBounds(const Renderer& r) {
  const Mesh* m = r.mesh();
  if (!m) return {WorldOf<kChain>(r.transform()).MultiplyPoint({0, 0, 0}), {}};
  return m->bounds.Transformed(WorldOf<kChain>(r.transform()));
}

template <bool kChain>
std::vector<Renderer*> OldCull(Camera& cam, const Mat4& viewProj) {
  Frustum frustum(viewProj);
  std::vector<Renderer*> out;
  for (Renderer* r : Renderer::All()) {
    if (!r->IsActiveAndEnabled() || !cam.Sees(r->gameObject()) || !r->mesh() || r->sharedMaterials.empty())
      continue;
    if (!frustum.Touches(OldBounds<kChain>(*r))) continue;
    out.push_back(r);
  }
  return out;
}

template <bool kChain>
CameraPass OldBuildPass(Camera& cam) {
  CameraPass pass;
  pass.camera = &cam;
  pass.target = cam.targetTexture.get();
  pass.pixelRect = cam.pixelRect();
  pass.view = cam.worldToCameraMatrix();
  pass.projection = cam.projectionMatrix();
  pass.cameraPosition = Inverse(pass.view).MultiplyPoint({0, 0, 0});
  pass.clearFlags = cam.clearFlags;
  pass.background = cam.backgroundColor;
  if (auto* sky = cam.GetComponent<Skybox>(); sky && sky->enabled() && sky->material)
    pass.skybox = sky->material.get();
  for (Renderer* r : OldCull<kChain>(cam, pass.projection * pass.view)) {
    MeshPtr mesh = r->meshShared();
    if (!mesh) continue;
    Mat4 model = WorldOf<kChain>(r->transform());
    float dist = (OldBounds<kChain>(*r).center - pass.cameraPosition).Length();
    for (int s = 0; s < mesh->subMeshCount(); ++s) {
      Material* mat = r->sharedMaterials[std::min<size_t>(s, r->sharedMaterials.size() - 1)].get();
      if (!mat || !mat->shader()) continue;
      DrawItem item;
      item.renderer = r;
      item.mesh = mesh;
      item.subMesh = s;
      item.material = mat;
      item.shader = mat->shader().get();
      item.model = model;
      item.distance = dist;
      item.queue = mat->renderQueue();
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

// The camera's render without a backend: hooks found, the first scan for
// the objects about to be drawn, then the pass with its own scan.
template <bool kChain>
size_t OldRenderCamera(Camera& cam) {
  auto hooks = [&] {
    std::vector<Ref<CameraHook>> out;
    for (CameraHook* h : cam.gameObject()->GetComponents<CameraHook>())
      if (h->IsActiveAndEnabled()) out.emplace_back(h);
    return out;
  };
  for (auto& h : hooks()) h->OnPreCull();
  std::vector<Ref<RenderObjectHook>> willRender;
  for (Renderer* r : OldCull<kChain>(cam, cam.projectionMatrix() * cam.worldToCameraMatrix()))
    for (RenderObjectHook* h : r->gameObject()->GetComponents<RenderObjectHook>())
      if (h->IsActiveAndEnabled() &&
          std::find(willRender.begin(), willRender.end(), Ref<RenderObjectHook>(h)) == willRender.end())
        willRender.emplace_back(h);
  for (auto& h : willRender) h->OnWillRenderObject();
  for (auto& h : hooks()) h->OnPreRender();
  CameraPass pass = OldBuildPass<kChain>(cam);
  std::vector<Ref<ImageEffect>> effects;
  for (ImageEffect* e : cam.gameObject()->GetComponents<ImageEffect>())
    if (e->IsActiveAndEnabled()) effects.emplace_back(e);
  for (auto& h : hooks()) h->OnPostRender();
  return pass.items.size();
}

// ---- the runs ----------------------------------------------------------------------------

enum class Way { Old, TwoScans, OneCull, None };

template <Way kWay>
void BM_ThreeCameras(benchmark::State& state) {
  Log::SetStderr(false);
  g_moving = state.range(0) != 0;
  EngineConfig cfg;
  cfg.clock = std::make_shared<ManualClock>();
  Engine engine(cfg);
  const int objects = BuildScene(engine);
  std::vector<Camera*> cameras = BuildCameras(engine);
  size_t items = 0;
  engine.AddSystem(FrameStep::Draw, "cameras", [&] {
    items = 0;
    for (Camera* c : cameras) {
      if constexpr (kWay == Way::Old) items += OldRenderCamera<true>(*c);
      if constexpr (kWay == Way::TwoScans) items += OldRenderCamera<false>(*c);
      if constexpr (kWay == Way::OneCull) {
        Graphics::RenderCamera(*c);
        items += Graphics::stats().lastItems;
      }
    }
  });
  engine.Frame(1.0 / 60);
  for (auto _ : state) engine.Frame(1.0 / 60);
  state.counters["objects"] = objects;
  state.counters["items"] = static_cast<double>(items);  // drawn by the three cameras in the last frame
}
BENCHMARK(BM_ThreeCameras<Way::Old>)->Name("BM_ThreeCameras/old")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThreeCameras<Way::TwoScans>)->Name("BM_ThreeCameras/twoScans")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThreeCameras<Way::OneCull>)->Name("BM_ThreeCameras/oneCull")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThreeCameras<Way::None>)->Name("BM_ThreeCameras/none")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace racer

BENCHMARK_MAIN();
