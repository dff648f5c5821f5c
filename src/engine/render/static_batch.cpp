/*
 * Merges meshes in three passes: Collect walks the tree below the root and lists the renderers to
 * replace, CombineStatic sorts their submeshes into groups, and Merge turns a group into one mesh
 * on a new child object. The list is complete before the first batch is created, so new batches
 * are not gathered in the same run. Parts point at the source meshes without owning them, so these
 * must live until the merging is done.
 */
#include "engine/render/static_batch.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"

namespace racer {

namespace {

// Components that neither move an object nor change how it is drawn.
bool Still(const GameObject& g) {
  for (const auto& c : g.components()) {
    const ClassInfo& k = c->GetClass();
    // Transforms and colliders pass with their subclasses too, but the mesh filter and renderer
    // must be exactly those classes, since a subclass could bring behaviour of its own.
    if (k.IsA(Transform::StaticClass()) || &k == &MeshFilter::StaticClass() || &k == &MeshRenderer::StaticClass() ||
        k.IsA(Collider::StaticClass()))
      continue;
    return false;
  }
  return true;
}

bool Opaque(const Material* m) {
  return m && m->shader() && m->renderQueue() < kTransparentQueue && m->shader()->blend == BlendMode::Opaque;
}

// A renderer a batch can draw instead: every submesh opaque, nothing of its own.
bool Batchable(const MeshRenderer& r) {
  const Mesh* mesh = r.mesh();
  std::string error;
  if (!r.enabled() || !mesh || mesh->vertices.empty() || !mesh->Validate(error)) return false;
  if (!r.propertyBlock().empty() || r.sharedMaterials.empty()) return false;
  // With fewer materials than submeshes the last one serves the rest: three submeshes and two
  // materials use 0, 1, 1. CombineStatic picks by the same formula, and the two must agree.
  for (int s = 0; s < mesh->subMeshCount(); ++s)
    if (!Opaque(r.sharedMaterials[std::min<size_t>(s, r.sharedMaterials.size() - 1)].get())) return false;
  return true;
}

void Collect(Transform* t, const std::vector<const GameObject*>& leaveOut, std::vector<MeshRenderer*>& out) {
  for (Transform* child : t->children()) {
    GameObject* g = child->gameObject();
    // Skipping here drops the whole subtree, since what hides or moves this object does the same
    // to its children. A still object without a batchable renderer is passed over, yet its
    // children are visited.
    if (!g->activeSelf() || g->destroying() || !Still(*g)) continue;
    if (std::find(leaveOut.begin(), leaveOut.end(), g) != leaveOut.end()) continue;
    auto* r = g->GetComponent<MeshRenderer>();
    if (r && &r->GetClass() == &MeshRenderer::StaticClass() && Batchable(*r)) out.push_back(r);
    Collect(child, leaveOut, out);
  }
}

struct Part {
  const Mesh* mesh;
  int subMesh;
  Mat4 place;  // into the root's space
};
struct Group {
  MaterialPtr material;
  int layer = 0;
  std::vector<Part> parts;
};
using Key = std::tuple<const Material*, int, int, int>;  // material, layer, cell x, cell z

// The parts' triangles in the root's space, in one mesh.
MeshPtr Merge(const Group& group) {
  auto out = std::make_shared<Mesh>("Static Batch " + group.material->name);
  // One part with uv or colours makes the merged mesh carry them for all its vertices; parts
  // without get zero uv or white, which keeps these arrays as long as the vertices.
  bool uv = false, colors = false;
  for (const Part& p : group.parts) {
    uv = uv || !p.mesh->uv.empty();
    colors = colors || !p.mesh->colors.empty();
  }
  for (const Part& p : group.parts) {
    const Mesh& m = *p.mesh;
    const Mat4& M = p.place;
    // Normals go by the inverse transpose; a mirroring placement turns the
    // winding round, which the triangles undo.
    const Mat4 inv = M.AffineInverse();
    // Determinant of the 3x3 part, negative when the placement mirrors: scale (-1, 1, 1) gives -1,
    // and triangle (a, b, c) is then written as (a, c, b).
    const float det = M.at(0, 0) * (M.at(1, 1) * M.at(2, 2) - M.at(1, 2) * M.at(2, 1)) -
                      M.at(0, 1) * (M.at(1, 0) * M.at(2, 2) - M.at(1, 2) * M.at(2, 0)) +
                      M.at(0, 2) * (M.at(1, 0) * M.at(2, 1) - M.at(1, 1) * M.at(2, 0));
    const Mesh::SubMesh sub = m.GetSubMesh(p.subMesh);
    // Maps old vertex numbers to new ones, with -1 for not copied yet, so a vertex shared by
    // triangles of this submesh is copied once and unused ones are left out.
    std::vector<int64_t> remap(m.vertices.size(), -1);
    auto vertex = [&](uint32_t i) {
      if (remap[i] >= 0) return static_cast<uint32_t>(remap[i]);
      remap[i] = static_cast<int64_t>(out->vertices.size());
      out->vertices.push_back(M.MultiplyPoint(m.vertices[i]));
      const Vec3 n = m.normals.empty() ? Vec3{0, 1, 0} : m.normals[i];
      const Vec3 wn{inv.at(0, 0) * n.x + inv.at(1, 0) * n.y + inv.at(2, 0) * n.z,
                    inv.at(0, 1) * n.x + inv.at(1, 1) * n.y + inv.at(2, 1) * n.z,
                    inv.at(0, 2) * n.x + inv.at(1, 2) * n.y + inv.at(2, 2) * n.z};
      out->normals.push_back(wn.Length() > 1e-12f ? wn.Normalized() : Vec3{0, 1, 0});
      if (uv) out->uv.push_back(m.uv.empty() ? Vec2{0, 0} : m.uv[i]);
      if (colors) out->colors.push_back(m.colors.empty() ? Color::White() : m.colors[i]);
      return static_cast<uint32_t>(remap[i]);
    };
    for (uint32_t t = sub.firstIndex; t + 2 < sub.firstIndex + sub.indexCount; t += 3) {
      const uint32_t a = vertex(m.triangles[t]), b = vertex(m.triangles[t + 1]), c = vertex(m.triangles[t + 2]);
      out->triangles.insert(out->triangles.end(), {a, det < 0 ? c : b, det < 0 ? b : c});
    }
  }
  out->RecalculateBounds();
  return out;
}

}  // namespace

StaticBatchResult CombineStatic(GameObject* root, float cellSize, const std::vector<const GameObject*>& leaveOut) {
  StaticBatchResult result;
  if (!root) return result;
  // Written as a negation so that NaN fails it too; zero, negative and infinite sizes also fall
  // back to 64.
  if (!(cellSize > 0) || !std::isfinite(cellSize)) cellSize = 64;
  std::vector<MeshRenderer*> renderers;
  Collect(root->transform(), leaveOut, renderers);
  const Mat4 toRoot = root->transform()->WorldToLocal();
  std::map<Key, Group> groups;
  for (MeshRenderer* r : renderers) {
    const Mesh* mesh = r->mesh();
    const Mat4 place = toRoot * r->transform()->LocalToWorld();
    const Vec3 centre = place.MultiplyPoint(mesh->bounds.center);
    // A mesh goes whole into the cell of its bounds' centre. Floor rather than truncation keeps
    // the cells around zero apart: with 64, x = -10 falls in cell -1 and x = 10 in cell 0.
    const int cx = static_cast<int>(std::floor(centre.x / cellSize)), cz = static_cast<int>(std::floor(centre.z / cellSize));
    for (int s = 0; s < mesh->subMeshCount(); ++s) {
      const MaterialPtr& mat = r->sharedMaterials[std::min<size_t>(s, r->sharedMaterials.size() - 1)];
      Group& g = groups[{mat.get(), r->gameObject()->layer, cx, cz}];
      g.material = mat;
      g.layer = r->gameObject()->layer;
      g.parts.push_back({mesh, s, place});
    }
    r->SetEnabled(false);
    ++result.renderers;
  }
  for (auto& [key, group] : groups) {
    GameObject* batch = GameObject::Create("Static Batch " + group.material->name, false, root->transform());
    batch->layer = group.layer;
    batch->AddComponent<MeshFilter>()->sharedMesh = Merge(group);
    batch->AddComponent<MeshRenderer>()->SetSharedMaterial(group.material);
    ++result.batches;
  }
  return result;
}

}  // namespace racer
