// Meshes and the boxes and rays that go with them: vertices, submeshes, the
// built-in primitives and the named meshes of scene data.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"

namespace racer {

class Mesh;
using MeshPtr = std::shared_ptr<Mesh>;

// Axis-aligned box.
struct Bounds {
  Vec3 center{};
  Vec3 extents{};  // half the size
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.0f; }
  static Bounds FromMinMax(Vec3 lo, Vec3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
  void Encapsulate(Vec3 p);
  // The world box around this local box placed by m.
  Bounds Transformed(const Mat4& m) const;
  bool operator==(const Bounds&) const = default;
};

struct Ray {
  Vec3 origin{};
  Vec3 direction{0, 0, 1};  // unit length
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Vertices with optional normals, uvs and colours; triangles as index
// triples, split into submeshes that each take one material of the renderer.
class Mesh {
 public:
  struct SubMesh {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
  };

  std::string name;
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;  // empty, or one per vertex
  std::vector<Vec2> uv;       // empty, or one per vertex
  std::vector<Color> colors;  // empty, or one per vertex
  std::vector<uint32_t> triangles;
  // Ranges of `triangles`; empty means one submesh of them all.
  std::vector<SubMesh> subMeshes;
  Bounds bounds;

  Mesh() = default;
  explicit Mesh(std::string n) : name(std::move(n)) {}

  int subMeshCount() const { return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size()); }
  SubMesh GetSubMesh(int i) const;
  // Appends a submesh of these triangles (indices into `vertices`).
  void AddSubMesh(const std::vector<uint32_t>& tris);
  // Per-vertex normals averaged from the faces that share each vertex.
  void RecalculateNormals();
  void RecalculateBounds();
  // After editing the arrays: the GPU copy is refreshed on the next draw.
  void MarkChanged() { ++version_; }
  uint32_t version() const { return version_; }
  // Index and array sizes agree; `error` says what does not.
  bool Validate(std::string& error) const;
  // One process-wide number per mesh, a key for GPU caches.
  uint64_t id() const { return id_; }

  // Named meshes for scene data ("mesh": "Cube"). The primitives "Cube",
  // "Sphere", "Plane" (10 x 10, facing up), "Quad" (1 x 1, facing -z) and
  // "Cylinder" always exist.
  static void Register(const std::string& name, MeshPtr mesh);
  static MeshPtr Find(const std::string& name);  // null when unknown
  static MeshPtr CreatePrimitive(const std::string& name);  // a fresh copy; null when not a primitive

 private:
  uint32_t version_ = 1;
  uint64_t id_ = NextId();
  static uint64_t NextId();
};

}  // namespace racer
