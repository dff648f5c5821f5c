/*
 * Ties renderers to their meshes, materials and world boxes. Awake turns the names in scene data
 * into shared meshes and materials, unless code has set them already. A renderer is listed in the
 * registry from construction to destruction, and that list is what All returns.
 */
#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/render/registry.h"

namespace racer {

RACER_REGISTER(MeshFilter, c.Field("mesh", &MeshFilter::meshName))

void MeshFilter::Awake() {
  if (sharedMesh || meshName.empty()) return;
  sharedMesh = Mesh::Find(meshName);
  if (!sharedMesh) Log::Error(name() + ": no mesh named \"" + meshName + "\"");
}

RACER_REGISTER(Renderer, c.Field("materials", &Renderer::materialNames))

Renderer::Renderer() { Registry().renderers.push_back(this); }
Renderer::~Renderer() {
  RenderRegistry& reg = Registry();
  reg.renderers.erase(std::remove(reg.renderers.begin(), reg.renderers.end(), this), reg.renderers.end());
  // RenderCamera compares this count before and after its hooks, and culls again if it changed, as
  // its list holds raw pointers.
  ++reg.rendererRemovals;
}
const std::vector<Renderer*>& Renderer::All() { return Registry().renderers; }

void Renderer::Awake() {
  if (!sharedMaterials.empty()) return;
  for (const std::string& n : materialNames) {
    MaterialPtr m = Material::Find(n);
    if (!m) {
      Log::Error(name() + ": no material named \"" + n + "\"");
      // A missing name leaves no gap: if the second of three is unknown, the third material lands
      // at index 1.
      continue;
    }
    sharedMaterials.push_back(m);
  }
}

void Renderer::SetSharedMaterial(MaterialPtr m) {
  if (sharedMaterials.empty()) sharedMaterials.push_back(std::move(m));
  else sharedMaterials[0] = std::move(m);
  // The new material is shared again, so the next material() call must clone it before handing it
  // out.
  ownMaterial_ = false;
}

MaterialPtr Renderer::material() {
  if (sharedMaterials.empty() || !sharedMaterials[0]) return nullptr;
  if (!ownMaterial_) {
    sharedMaterials[0] = sharedMaterials[0]->Clone();
    ownMaterial_ = true;
  }
  return sharedMaterials[0];
}

Bounds Renderer::bounds() const {
  const Mesh* m = mesh();
  if (!m) return {transform()->position(), {}};
  // Culling asks for every renderer, every camera, every frame: most have
  // not moved since the last time.
  const Transform* t = transform();
  const uint64_t version = t->worldVersion();
  // boundsKept_ covers the first call, when the version alone could match by chance. The mesh's
  // box is compared by value, so swapping in a mesh with an equal box keeps the result.
  if (!boundsKept_ || version != boundsVersion_ || !(m->bounds == boundsOf_)) {
    worldBounds_ = m->bounds.Transformed(t->LocalToWorld());
    boundsOf_ = m->bounds;
    boundsVersion_ = version;
    boundsKept_ = true;
  }
  return worldBounds_;
}

RACER_REGISTER(MeshRenderer, )

const Mesh* MeshRenderer::mesh() const {
  auto* f = GetComponent<MeshFilter>();
  return f ? f->sharedMesh.get() : nullptr;
}
// Shares ownership, so a draw item keeps its mesh alive even if the filter is given another.
MeshPtr MeshRenderer::meshShared() const {
  auto* f = GetComponent<MeshFilter>();
  return f ? f->sharedMesh : nullptr;
}

}  // namespace racer
