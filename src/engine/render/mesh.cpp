/*
 * Maintains mesh data derived from the vertex and index arrays: submesh ranges, normals, bounds
 * and a version number. The arrays are public, so code that edits them directly must call
 * MarkChanged itself, whereas AddSubMesh and the Recalculate methods do so on their own. Validate
 * checks that the arrays agree with each other. Named meshes sit in the shared registry, where
 * Find also places primitives on first request.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/render/registry.h"

namespace racer {

// ---- boxes ---------------------------------------------------------------------------

void Bounds::Encapsulate(Vec3 p) {
  // A default box is a point at the origin, which stays included: adding (2, 0, 0) gives centre x
  // 1 and extent 1. To fit points alone, start from the first one, as RecalculateBounds does.
  Vec3 lo = min(), hi = max();
  lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
  hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  *this = FromMinMax(lo, hi);
}

Bounds Bounds::Transformed(const Mat4& m) const {
  // Centre moves as a point; the extents spread by the absolute linear part.
  Vec3 c = m.MultiplyPoint(center);
  // Absolute values keep negative terms from shrinking the box. A unit cube turned 45 degrees
  // about z gets x and y extents of about 0.707 instead of 0.5.
  Vec3 e{std::fabs(m.at(0, 0)) * extents.x + std::fabs(m.at(0, 1)) * extents.y + std::fabs(m.at(0, 2)) * extents.z,
         std::fabs(m.at(1, 0)) * extents.x + std::fabs(m.at(1, 1)) * extents.y + std::fabs(m.at(1, 2)) * extents.z,
         std::fabs(m.at(2, 0)) * extents.x + std::fabs(m.at(2, 1)) * extents.y + std::fabs(m.at(2, 2)) * extents.z};
  return {c, e};
}

// ---- meshes --------------------------------------------------------------------------

uint64_t Mesh::NextId() {
  // Atomic, so meshes created on different threads cannot draw the same number.
  static std::atomic<uint64_t> next{1};
  return next++;
}

Mesh::SubMesh Mesh::GetSubMesh(int i) const {
  // Without submeshes the whole index range is returned whatever `i` is; otherwise a bad index
  // gives an empty range.
  if (subMeshes.empty()) return {0, static_cast<uint32_t>(triangles.size())};
  if (i < 0 || i >= static_cast<int>(subMeshes.size())) return {};
  return subMeshes[i];
}

void Mesh::AddSubMesh(const std::vector<uint32_t>& tris) {
  // Triangles added without a submesh must become submesh 0 first, or no range would cover them.
  // With 36 loose indices, adding 6 more gives {0, 36} and {36, 6}.
  if (subMeshes.empty() && !triangles.empty())
    subMeshes.push_back({0, static_cast<uint32_t>(triangles.size())});
  subMeshes.push_back({static_cast<uint32_t>(triangles.size()), static_cast<uint32_t>(tris.size())});
  triangles.insert(triangles.end(), tris.begin(), tris.end());
  MarkChanged();
}

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vec3{});
  // Writing i + 2 on the left avoids unsigned wrap-around on a short array and skips an incomplete
  // last triple.
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
    // Front faces wind clockwise seen from outside; in these left-handed
    // coordinates that makes (b - a) x (c - a) point outwards. Its length
    // weights big faces more.
    Vec3 n = Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vec3& n : normals) n = n.Normalized();
  MarkChanged();
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds = {};
  } else {
    Vec3 lo = vertices[0], hi = vertices[0];
    for (const Vec3& v : vertices) {
      lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
      hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    bounds = Bounds::FromMinMax(lo, hi);
  }
  MarkChanged();
}

bool Mesh::Validate(std::string& error) const {
  const size_t n = vertices.size();
  // The comma sets `error` and then returns false, so only the first mismatch is reported. On
  // success `error` is left untouched.
  if (!normals.empty() && normals.size() != n) return error = "normals do not match the vertices", false;
  if (!uv.empty() && uv.size() != n) return error = "uvs do not match the vertices", false;
  if (!colors.empty() && colors.size() != n) return error = "colours do not match the vertices", false;
  if (triangles.size() % 3 != 0) return error = "triangle indices are not a multiple of 3", false;
  for (uint32_t i : triangles)
    if (i >= n) return error = "triangle index " + std::to_string(i) + " beyond " + std::to_string(n) + " vertices", false;
  // The sum is widened to size_t because in 32 bits 4294967293 + 3 would wrap to 0 and pass.
  for (const SubMesh& s : subMeshes)
    if (static_cast<size_t>(s.firstIndex) + s.indexCount > triangles.size() || s.indexCount % 3 != 0)
      return error = "a submesh lies outside the triangles", false;
  return true;
}

void Mesh::Register(const std::string& name, MeshPtr mesh) { Registry().meshes[name] = std::move(mesh); }

MeshPtr Mesh::Find(const std::string& name) {
  auto& named = Registry().meshes;
  // Registered names are looked up first, so a mesh registered as "Cube" takes the place of the
  // primitive. Callers share the mesh returned, and an edit shows for all of them.
  if (auto it = named.find(name); it != named.end()) return it->second;
  MeshPtr p = CreatePrimitive(name);
  if (p) named[name] = p;  // one shared copy of each primitive
  return p;
}

}  // namespace racer
