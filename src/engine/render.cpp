/*
 * Draws the scene through cameras: it finds the visible renderers, turns their submeshes into a
 * sorted list of draw items and hands that to a RenderBackend, which does the GPU work.
 * RenderCamera drives each picture: hooks run first, BuildPass then reads the state they left, and
 * image effects chain temporary textures into the final target. Meshes, materials and shaders live
 * in by-name registries, while renderers and cameras list themselves on construction. These
 * registries, the global shader properties and the texture pool are cleared when the engine ends,
 * and without a backend everything but the drawing still runs.
 */
#include "render.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine.h"
#include "log.h"

namespace racer {

// ---- matrices and boxes ----------------------------------------------------------

Mat4 Inverse(const Mat4& a) {
  // The inverse is the table of cofactors divided by the determinant. The formula holds for either
  // storage order, because the inverse of a transposed matrix is the transposed inverse.
  const float* m = a.m;
  float inv[16];
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
           m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
           m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
           m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
            m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
           m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
           m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
           m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
            m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
           m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
  inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
           m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
            m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
            m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
           m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
  inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
           m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
  inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
            m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
  inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
            m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
  // The determinant is expanded along the first four entries, reusing cofactors already worked out
  // above.
  float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
  Mat4 r;
  // A matrix that cannot be inverted yields a default Mat4 instead of infinities. The limit is
  // absolute, not relative to the size of the entries: a scale of 1e-7 on all three axes has
  // determinant 1e-21 and counts as singular.
  if (std::fabs(det) < 1e-20f) return r;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
  return r;
}

// Keeps w as it comes out: the callers here that need a projected point divide by it themselves.
Vec4 Multiply(const Mat4& m, Vec4 v) {
  return {m.at(0, 0) * v.x + m.at(0, 1) * v.y + m.at(0, 2) * v.z + m.at(0, 3) * v.w,
          m.at(1, 0) * v.x + m.at(1, 1) * v.y + m.at(1, 2) * v.z + m.at(1, 3) * v.w,
          m.at(2, 0) * v.x + m.at(2, 1) * v.y + m.at(2, 2) * v.z + m.at(2, 3) * v.w,
          m.at(3, 0) * v.x + m.at(3, 1) * v.y + m.at(3, 2) * v.z + m.at(3, 3) * v.w};
}

// The box is stored as centre and half size, so it is turned into corners, stretched and converted
// back. It can only grow and keeps covering its old centre, so start from a box around a real
// point; a default box would keep its own centre inside the result.
void Bounds::Encapsulate(Vec3 p) {
  Vec3 lo = min(), hi = max();
  lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
  hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  *this = FromMinMax(lo, hi);
}

Bounds Bounds::Transformed(const Mat4& m) const {
  // Centre moves as a point; the extents spread by the absolute linear part.
  Vec3 c = m.MultiplyPoint(center);
  // Taking absolute values covers the corner that reaches furthest along each axis without
  // visiting all eight. A box with extents 1, 1, 1 turned 45 degrees about y gets x and z extents
  // of about 0.707 + 0.707 = 1.414. The result encloses the turned box but is not tight, so
  // transforming a result again makes it looser still.
  Vec3 e{std::fabs(m.at(0, 0)) * extents.x + std::fabs(m.at(0, 1)) * extents.y + std::fabs(m.at(0, 2)) * extents.z,
         std::fabs(m.at(1, 0)) * extents.x + std::fabs(m.at(1, 1)) * extents.y + std::fabs(m.at(1, 2)) * extents.z,
         std::fabs(m.at(2, 0)) * extents.x + std::fabs(m.at(2, 1)) * extents.y + std::fabs(m.at(2, 2)) * extents.z};
  return {c, e};
}

// ---- registries that end with the engine -------------------------------------------

namespace {

// One list per component type, in order of creation. A static inside a function is built on first
// use, so objects made during static initialisation find it ready.
template <class T>
std::vector<T*>& Instances() {
  static std::vector<T*> v;
  return v;
}
template <class T>
void Forget(T* p) {
  // Erasing this way keeps the order of the remaining entries. Camera::main() and the order of
  // cameras with equal depth depend on it.
  auto& v = Instances<T>();
  v.erase(std::remove(v.begin(), v.end(), p), v.end());
}

// The std::less<> comparator lets a map keyed by std::string be searched with a string_view
// without building a temporary string.
std::map<std::string, MeshPtr, std::less<>>& NamedMeshes() {
  static std::map<std::string, MeshPtr, std::less<>> m;
  return m;
}
std::map<std::string, MaterialPtr, std::less<>>& NamedMaterials() {
  static std::map<std::string, MaterialPtr, std::less<>> m;
  return m;
}
std::map<std::string, ShaderPtr, std::less<>>& Shaders() {
  static std::map<std::string, ShaderPtr, std::less<>> m;
  return m;
}
PropertySheet& Globals() {
  static PropertySheet g;
  return g;
}
// A pool entry. The pool keeps its own reference to the texture, so a free one stays alive between
// uses; inUse tells whether it is handed out at the moment.
struct Pooled {
  RenderTexturePtr rt;
  bool inUse = false;
};
std::vector<Pooled>& Pool() {
  static std::vector<Pooled> p;
  return p;
}

Graphics::Stats g_stats;
// Not owned, and null until SetBackend is called. It survives ResetRenderState, so a backend set
// once keeps serving after an engine has ended.
RenderBackend* g_backend = nullptr;
// The camera being rendered, or null between renders. RenderCamera saves and restores it around
// nested renders.
Camera* g_current = nullptr;
int g_renderDepth = 0;
uint64_t g_cameraOrder = 0;
int g_qualityLevel = 3;

void RegisterBuiltInShaders();

// Puts back the start-up state so that nothing leaks from one engine into the next. The lists of
// live renderers and cameras are left alone, since their destructors take them off. Emptying the
// shader map also makes the next lookup register the built-in shaders again, because emptiness is
// what triggers that.
void ResetRenderState() {
  NamedMeshes().clear();
  NamedMaterials().clear();
  Shaders().clear();
  Globals().Clear();
  Pool().clear();
  RenderSettings::Reset();
  QualitySettings::Reset();
  Graphics::invertCulling = false;
  g_stats = {};
  g_current = nullptr;
  g_renderDepth = 0;
}

// The comma expression exists for its side effect: initialising this constant at program start
// registers the reset.
const bool g_hooked = (Engine::AtEngineEnd(ResetRenderState), true);

}  // namespace

// ---- meshes --------------------------------------------------------------------------

uint64_t Mesh::NextId() {
  // Ids start at 1, and the atomic counter gives meshes created on different threads different
  // ids.
  static std::atomic<uint64_t> next{1};
  return next++;
}

Mesh::SubMesh Mesh::GetSubMesh(int i) const {
  // A mesh without recorded submeshes counts as one that spans all its triangles. An index out of
  // range gives a default range instead of failing.
  if (subMeshes.empty()) return {0, static_cast<uint32_t>(triangles.size())};
  if (i < 0 || i >= static_cast<int>(subMeshes.size())) return {};
  return subMeshes[i];
}

// The new indices refer to the mesh's existing vertices and are not rebased. Vertices they use
// must be in the mesh before it is drawn.
void Mesh::AddSubMesh(const std::vector<uint32_t>& tris) {
  // Triangles that were the implicit single submesh must get an entry of their own first, or they
  // would vanish once the list is no longer empty. With 36 indices present, adding 6 yields the
  // ranges {0, 36} and {36, 6}.
  if (subMeshes.empty() && !triangles.empty())
    subMeshes.push_back({0, static_cast<uint32_t>(triangles.size())});
  subMeshes.push_back({static_cast<uint32_t>(triangles.size()), static_cast<uint32_t>(tris.size())});
  triangles.insert(triangles.end(), tris.begin(), tris.end());
  MarkChanged();
}

// Each vertex sums the normals of the triangles that use it, then the sum is scaled to unit
// length. Faces that share a vertex are therefore smoothed together; a hard edge needs a separate
// vertex for each side.
void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vec3{});
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    // Triangles pointing beyond the vertices are passed over, so this may run on a mesh that
    // Validate would reject. The loop condition likewise ignores one or two leftover indices at
    // the end.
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
    // Starting from a real vertex instead of zero keeps the origin out of the box of a mesh that
    // lies away from it.
    Vec3 lo = vertices[0], hi = vertices[0];
    for (const Vec3& v : vertices) {
      lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
      hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    bounds = Bounds::FromMinMax(lo, hi);
  }
  MarkChanged();
}

// Optional streams may be empty but must otherwise have one entry per vertex. The first failure
// found is written to error; on success error is left as it was. Each failing return uses the
// comma operator to assign the text and then yield false.
bool Mesh::Validate(std::string& error) const {
  const size_t n = vertices.size();
  if (!normals.empty() && normals.size() != n) return error = "normals do not match the vertices", false;
  if (!uv.empty() && uv.size() != n) return error = "uvs do not match the vertices", false;
  if (!colors.empty() && colors.size() != n) return error = "colours do not match the vertices", false;
  if (triangles.size() % 3 != 0) return error = "triangle indices are not a multiple of 3", false;
  for (uint32_t i : triangles)
    if (i >= n) return error = "triangle index " + std::to_string(i) + " beyond " + std::to_string(n) + " vertices", false;
  // The sum is taken in size_t because 32 bits could wrap: firstIndex 4294967295 plus a count of 3
  // would become 2 and pass the test on a 64-bit system.
  for (const SubMesh& s : subMeshes)
    if (static_cast<size_t>(s.firstIndex) + s.indexCount > triangles.size() || s.indexCount % 3 != 0)
      return error = "a submesh lies outside the triangles", false;
  return true;
}

namespace {

// Builders for the primitives. Faces are given with their outward normal.
struct PrimitiveBuilder {
  Mesh& m;
  // Corners are given in order around the face, in either direction, since Tri fixes the winding.
  // Each call adds four vertices of its own, so neighbouring faces share none and keep flat
  // normals.
  void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {  // a b c d around the face
    uint32_t base = static_cast<uint32_t>(m.vertices.size());
    for (Vec3 p : {a, b, c, d}) {
      m.vertices.push_back(p);
      m.normals.push_back(n);
    }
    m.uv.insert(m.uv.end(), {Vec2{0, 0}, Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}});
    Tri(base, base + 1, base + 2, n);
    Tri(base, base + 2, base + 3, n);
  }
  // Swaps two corners when the triangle faces against outward, so callers need not work out the
  // winding. The outward vector need not have unit length: only the sign of the dot product
  // matters.
  void Tri(uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
    Vec3 f = Cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
    if (Dot(f, outward) < 0) std::swap(b, c);
    m.triangles.insert(m.triangles.end(), {a, b, c});
  }
};

// Makes six separate faces, hence 24 vertices and 36 indices, for a cube of side 1 centred on the
// origin.
MeshPtr MakeCube() {
  auto m = std::make_shared<Mesh>("Cube");
  PrimitiveBuilder b{*m};
  const float h = 0.5f;
  for (int axis = 0; axis < 3; ++axis)
    for (float s : {-1.0f, 1.0f}) {
      // n is the face normal, and u and v are the next two axes in cyclic order. For axis 0 and s
      // = 1 that gives n = x, u = y, v = z, and the corners run from (0.5, -0.5, -0.5) through
      // (0.5, 0.5, -0.5) and (0.5, 0.5, 0.5) to (0.5, -0.5, 0.5).
      Vec3 n{}, u{}, v{};
      (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = s;
      (axis == 0 ? u.y : axis == 1 ? u.z : u.x) = 1;
      (axis == 0 ? v.z : axis == 1 ? v.x : v.y) = 1;
      Vec3 c = n * h;
      b.Quad(c - u * h - v * h, c + u * h - v * h, c + u * h + v * h, c - u * h + v * h, n);
    }
  m->RecalculateBounds();
  return m;
}

// A flat square of cells by cells squares around the origin, either lying in xz and facing up or
// standing in xy and facing -z. cells must be at least 1, because the texture coordinates divide
// by it. The Plane, with size 10 and 10 cells, spans -5 to 5 and has 121 vertices and 200
// triangles.
MeshPtr MakeGrid(const char* name, float size, int cells, bool upFacing) {
  auto m = std::make_shared<Mesh>(name);
  Vec3 n = upFacing ? Vec3{0, 1, 0} : Vec3{0, 0, -1};
  for (int j = 0; j <= cells; ++j)
    for (int i = 0; i <= cells; ++i) {
      float u = static_cast<float>(i) / cells, v = static_cast<float>(j) / cells;
      float x = (u - 0.5f) * size, y = (v - 0.5f) * size;
      m->vertices.push_back(upFacing ? Vec3{x, 0, y} : Vec3{x, y, 0});
      m->normals.push_back(n);
      m->uv.push_back({u, v});
    }
  PrimitiveBuilder b{*m};
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i) {
      // a and c are neighbours in one row of vertices, d and e the ones above them in the next
      // row. A row holds cells + 1 vertices, which is the step from a to d.
      uint32_t a = j * (cells + 1) + i, c = a + 1, d = a + cells + 1, e = d + 1;
      b.Tri(a, d, e, n);
      b.Tri(a, e, c, n);
    }
  m->RecalculateBounds();
  return m;
}

// A sphere of radius 0.5 built from rings of latitude, running from the bottom pole (th = 0, y =
// -0.5) to the top.
MeshPtr MakeSphere() {
  auto m = std::make_shared<Mesh>("Sphere");
  const int rings = 16, segments = 24;
  // Both loops include their end value. The last column lies on the same points as the first but
  // carries u = 1 instead of 0, so the texture does not run backwards across the seam. That makes
  // 17 x 25 = 425 vertices.
  for (int r = 0; r <= rings; ++r)
    for (int s = 0; s <= segments; ++s) {
      float v = static_cast<float>(r) / rings, u = static_cast<float>(s) / segments;
      float th = v * kPi, ph = u * 2 * kPi;
      Vec3 n{std::sin(th) * std::cos(ph), -std::cos(th), std::sin(th) * std::sin(ph)};
      m->vertices.push_back(n * 0.5f);
      m->normals.push_back(n);
      m->uv.push_back({u, v});
    }
  PrimitiveBuilder b{*m};
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      uint32_t a = r * (segments + 1) + s, c = a + 1, d = a + segments + 1, e = d + 1;
      // The sum of the normals at opposite corners points out of the patch, which is enough for
      // Tri to choose the winding.
      Vec3 out = m->normals[a] + m->normals[e];
      // At the poles a whole ring falls on one point: a and c coincide in the first ring, d and e
      // in the last. The triangle that would have no area is left out there, leaving 720 of the
      // possible 768.
      if (r > 0) b.Tri(a, d, c, out);
      if (r < rings - 1) b.Tri(c, d, e, out);
    }
  m->RecalculateBounds();
  return m;
}

// Radius 0.5 and 2 units tall, from y = -1 to 1. Each of the 24 segments adds four side vertices
// and three for each cap, 240 in all. Caps cannot share the side's vertices, since their normals
// point up or down instead of sideways.
MeshPtr MakeCylinder() {
  auto m = std::make_shared<Mesh>("Cylinder");
  const int segments = 24;
  const float r = 0.5f, h = 1.0f;
  PrimitiveBuilder b{*m};
  for (int s = 0; s < segments; ++s) {
    float a0 = 2 * kPi * s / segments, a1 = 2 * kPi * (s + 1) / segments;
    Vec3 p0{std::cos(a0) * r, 0, std::sin(a0) * r}, p1{std::cos(a1) * r, 0, std::sin(a1) * r};
    uint32_t base = static_cast<uint32_t>(m->vertices.size());
    // Side with smooth normals.
    for (auto [p, y] : {std::pair{p0, -h}, std::pair{p1, -h}, std::pair{p1, h}, std::pair{p0, h}}) {
      m->vertices.push_back({p.x, y, p.z});
      m->normals.push_back(Vec3{p.x, 0, p.z}.Normalized());
      m->uv.push_back({static_cast<float>(s) / segments, y > 0 ? 1.0f : 0.0f});
    }
    Vec3 out = Vec3{p0.x + p1.x, 0, p0.z + p1.z};
    b.Tri(base, base + 1, base + 2, out);
    b.Tri(base, base + 2, base + 3, out);
    for (float y : {-h, h}) {  // caps
      uint32_t c = static_cast<uint32_t>(m->vertices.size());
      Vec3 n{0, y > 0 ? 1.0f : -1.0f, 0};
      for (Vec3 p : {Vec3{0, y, 0}, Vec3{p0.x, y, p0.z}, Vec3{p1.x, y, p1.z}}) {
        m->vertices.push_back(p);
        m->normals.push_back(n);
        // Lays the cap's disc, -0.5 to 0.5 in x and z, over the texture's 0 to 1 range.
        m->uv.push_back({p.x + 0.5f, p.z + 0.5f});
      }
      b.Tri(c, c + 1, c + 2, n);
    }
  }
  m->RecalculateBounds();
  return m;
}

}  // namespace

// Builds a fresh mesh on each call and returns null for any other name. Use Find to get the shared
// copy.
MeshPtr Mesh::CreatePrimitive(const std::string& name) {
  if (name == "Cube") return MakeCube();
  if (name == "Plane") return MakeGrid("Plane", 10, 10, true);
  if (name == "Quad") return MakeGrid("Quad", 1, 1, false);
  if (name == "Sphere") return MakeSphere();
  if (name == "Cylinder") return MakeCylinder();
  return nullptr;
}

void Mesh::Register(const std::string& name, MeshPtr mesh) { NamedMeshes()[name] = std::move(mesh); }

// Registered names are looked up before the primitives, so a mesh registered as "Cube" takes the
// place of the built-in one. The result is shared, and changing it changes the mesh for everyone
// who found it by that name.
MeshPtr Mesh::Find(const std::string& name) {
  auto& named = NamedMeshes();
  if (auto it = named.find(name); it != named.end()) return it->second;
  MeshPtr p = CreatePrimitive(name);
  if (p) named[name] = p;  // one shared copy of each primitive
  return p;
}

// ---- property sheets ------------------------------------------------------------------

ShaderValue& PropertySheet::Slot(std::string_view name, ShaderPropertyType type) {
  // Finds or adds the entry and stamps the type of the latest write. Everything else in an
  // existing entry stays, which is how a texture's offset and scale survive a later SetTexture.
  auto it = values_.find(name);
  if (it == values_.end()) it = values_.emplace(std::string(name), ShaderValue{}).first;
  it->second.type = type;
  return it->second;
}

// Placement without a texture yet: the texture may come later.
ShaderValue& PropertySheet::TextureSlot(std::string_view name) {
  auto it = values_.find(name);
  if (it == values_.end()) {
    ShaderValue v;
    v.type = ShaderPropertyType::Texture;
    it = values_.emplace(std::string(name), std::move(v)).first;
  }
  return it->second;
}

void PropertySheet::SetColor(std::string_view n, Color c) {
  Slot(n, ShaderPropertyType::Color).value = {c.r, c.g, c.b, c.a};
}
void PropertySheet::SetFloat(std::string_view n, float v) { Slot(n, ShaderPropertyType::Float).value = {v, 0, 0, 0}; }
void PropertySheet::SetVector(std::string_view n, Vec4 v) { Slot(n, ShaderPropertyType::Vector).value = v; }
void PropertySheet::SetTexture(std::string_view n, TexturePtr t) {
  ShaderValue& s = Slot(n, ShaderPropertyType::Texture);
  // A plain texture replaces any render texture set before, so the reference to that one must be
  // dropped too.
  s.texture = std::move(t);
  s.target.reset();
}
void PropertySheet::SetTexture(std::string_view n, RenderTexturePtr rt) {
  ShaderValue& s = Slot(n, ShaderPropertyType::Texture);
  // Read the texture before the move on the next line empties rt. Holding the render texture in
  // target as well keeps it alive as long as the property refers to it.
  s.texture = rt ? rt->texture() : nullptr;
  s.target = std::move(rt);
}
void PropertySheet::SetTextureOffset(std::string_view n, Vec2 o) {
  TextureSlot(n).offset = o;
}
void PropertySheet::SetTextureScale(std::string_view n, Vec2 s) {
  TextureSlot(n).scale = s;
}
// The pointer refers into the sheet itself, so it shows later writes to that property and must not
// be kept past the removal of the entry.
const ShaderValue* PropertySheet::Get(std::string_view n) const {
  auto it = values_.find(n);
  return it == values_.end() ? nullptr : &it->second;
}

// ---- shaders ---------------------------------------------------------------------------

const Shader::Property* Shader::FindProperty(std::string_view n) const {
  for (const Property& p : properties)
    if (p.name == n) return &p;
  return nullptr;
}

// Reads the first subshader only, unlike SubShaderFor, which searches all of them. BuildPass uses
// the two together: the object's own shader supplies the tag value and the replacement shader is
// searched for it.
std::string Shader::GetTag(const std::string& tag) const {
  if (subShaders.empty()) return "";
  auto it = subShaders[0].tags.find(tag);
  return it == subShaders[0].tags.end() ? "" : it->second;
}

const Shader::SubShader* Shader::SubShaderFor(const std::string& tag, const std::string& value) const {
  for (const SubShader& s : subShaders) {
    auto it = s.tags.find(tag);
    if (it != s.tags.end() && it->second == value) return &s;
  }
  return nullptr;
}

// The bare pointer is kept alive by the registry. It can dangle once the registry is cleared or
// the name is registered again, so hold the result of FindShared to keep a shader longer.
Shader* Shader::Find(std::string_view name) { return FindShared(name).get(); }

ShaderPtr Shader::FindShared(std::string_view name) {
  if (Shaders().empty()) RegisterBuiltInShaders();
  auto it = Shaders().find(name);
  return it == Shaders().end() ? nullptr : it->second;
}

ShaderPtr Shader::Register(Shader shader) {
  // The built-in shaders must go in first. If a custom shader were the first entry, the map would
  // no longer be empty and the built-ins would never be added. This order also lets a custom
  // shader replace a built-in one of the same name.
  if (Shaders().empty()) RegisterBuiltInShaders();
  auto p = std::make_shared<Shader>(std::move(shader));
  Shaders()[p->name] = p;
  return p;
}

void Shader::SetGlobalColor(std::string_view n, Color c) { Globals().SetColor(n, c); }
void Shader::SetGlobalFloat(std::string_view n, float v) { Globals().SetFloat(n, v); }
void Shader::SetGlobalVector(std::string_view n, Vec4 v) { Globals().SetVector(n, v); }
void Shader::SetGlobalTexture(std::string_view n, TexturePtr t) { Globals().SetTexture(n, std::move(t)); }
void Shader::SetGlobalTexture(std::string_view n, RenderTexturePtr rt) { Globals().SetTexture(n, std::move(rt)); }
Color Shader::GetGlobalColor(std::string_view n) {
  const ShaderValue* v = Globals().Get(n);
  return v ? Color{v->value.x, v->value.y, v->value.z, v->value.w} : Color::Clear();
}
float Shader::GetGlobalFloat(std::string_view n) {
  const ShaderValue* v = Globals().Get(n);
  return v ? v->value.x : 0;
}
Vec4 Shader::GetGlobalVector(std::string_view n) {
  const ShaderValue* v = Globals().Get(n);
  return v ? v->value : Vec4{};
}
const PropertySheet& Shader::globals() { return Globals(); }

namespace {

Shader::Property ColorProp(const char* n, Color c) {
  ShaderValue v;
  v.type = ShaderPropertyType::Color;
  v.value = {c.r, c.g, c.b, c.a};
  return {n, v};
}
Shader::Property FloatProp(const char* n, float f) {
  ShaderValue v;
  v.type = ShaderPropertyType::Float;
  v.value = {f, 0, 0, 0};
  return {n, v};
}
Shader::Property TextureProp(const char* n) {
  ShaderValue v;
  v.type = ShaderPropertyType::Texture;
  return {n, v};
}

// The built-in shaders' interfaces; their GPU programs live with the window.
void RegisterBuiltInShaders() {
  // Writes to the map directly. Going through Shader::Register would find the map still empty and
  // call this function again without end.
  auto add = [](Shader s) {
    auto p = std::make_shared<Shader>(std::move(s));
    Shaders()[p->name] = p;
  };
  const Shader::SubShader opaque{{{"RenderType", "Opaque"}}};
  const Shader::SubShader transparent{{{"RenderType", "Transparent"}}};
  Shader s;

  s = {};
  s.name = "Racer/Standard";
  s.properties = {ColorProp("_Color", Color::White()), TextureProp("_MainTex"), FloatProp("_Glossiness", 0.5f),
                  FloatProp("_Metallic", 0), ColorProp("_EmissionColor", Color::Black())};
  s.subShaders = {opaque};
  add(s);

  s = {};
  s.name = "Racer/CarPaint";
  s.properties = {ColorProp("_Color", Color(0.8f, 0.1f, 0.1f, 1)), FloatProp("_Metallic", 0.4f),
                  FloatProp("_Glossiness", 0.85f), ColorProp("_ReflectionColor", Color(0.2f, 0.2f, 0.2f, 1)),
                  FloatProp("_ReflectionStrength", 0.5f)};
  s.subShaders = {opaque};
  add(s);

  s = {};
  s.name = "Racer/Glass";
  s.properties = {ColorProp("_Color", Color(0.12f, 0.16f, 0.2f, 0.6f)), FloatProp("_ReflectionStrength", 0.8f)};
  s.subShaders = {transparent};
  s.renderQueue = kQueueTransparent;
  s.blend = BlendMode::Alpha;
  s.zWrite = false;
  add(s);

  s = {};
  s.name = "Racer/Neon";
  s.properties = {ColorProp("_Color", Color(0, 0.9f, 1, 1)), FloatProp("_Intensity", 2)};
  s.subShaders = {transparent};
  // Drawn after Racer/Glass whatever the distances, because the queue is compared before distance
  // when a pass is sorted.
  s.renderQueue = kQueueTransparent + 10;
  s.blend = BlendMode::Additive;
  s.zWrite = false;
  s.cull = CullMode::Off;
  add(s);

  s = {};
  s.name = "Racer/Ground";
  s.properties = {ColorProp("_Color", Color(0.5f, 0.5f, 0.5f, 1)), TextureProp("_MainTex"),
                  ColorProp("_GridColor", Color(1, 1, 1, 0.15f)), FloatProp("_GridSize", 1),
                  FloatProp("_GridWidth", 0), FloatProp("_Glossiness", 0.2f), FloatProp("_FadeStart", 25),
                  FloatProp("_FadeEnd", 80)};
  s.subShaders = {opaque};
  add(s);

  s = {};
  s.name = "Racer/Unlit";
  s.properties = {ColorProp("_Color", Color::White()), TextureProp("_MainTex")};
  s.subShaders = {opaque};
  add(s);

  s = {};
  s.name = "Racer/Skybox";
  s.properties = {ColorProp("_TopColor", Color(0.32f, 0.5f, 0.78f, 1)),
                  ColorProp("_HorizonColor", Color(0.75f, 0.82f, 0.9f, 1)),
                  ColorProp("_BottomColor", Color(0.35f, 0.33f, 0.3f, 1))};
  s.subShaders = {Shader::SubShader{{{"RenderType", "Background"}}}};
  s.renderQueue = kQueueBackground;
  s.zWrite = false;
  s.cull = CullMode::Off;
  add(s);

  // Writes the distance from the camera, 0 at the near plane and 1 at the
  // far one, packed in red and green; white is "nothing here".
  s = {};
  s.name = "Racer/Depth";
  s.subShaders = {opaque, Shader::SubShader{{{"RenderType", "TransparentCutout"}}}};
  add(s);

  s = {};
  s.name = "Racer/Blit";
  s.properties = {TextureProp("_MainTex")};
  // Has a subshader without tags, so SubShaderFor never picks it for a tagged replacement.
  s.subShaders = {Shader::SubShader{}};
  s.zWrite = false;
  s.cull = CullMode::Off;
  add(s);
}

}  // namespace

// ---- materials ---------------------------------------------------------------------------

Material::Material(ShaderPtr shader) : shader_(std::move(shader)) {
  if (!shader_) shader_ = Shader::FindShared("Racer/Standard");
}

MaterialPtr Material::Create(const std::string& shaderName, const std::string& name) {
  ShaderPtr s = Shader::FindShared(shaderName);
  if (!s) {
    Log::Error("material " + name + ": no shader \"" + shaderName + "\", drawing with Racer/Standard");
    s = Shader::FindShared("Racer/Standard");
  }
  auto m = std::make_shared<Material>(s);
  m->name = name;
  return m;
}

// The copy gets its own property values and queue setting but shares the shader and the textures.
// Later changes to either material do not show in the other, except for changes made to a shared
// texture itself.
MaterialPtr Material::Clone() const {
  auto m = std::make_shared<Material>(shader_);
  m->name = name + " (Instance)";
  m->props_ = props_;
  m->renderQueue_ = renderQueue_;
  return m;
}

// Null is ignored and the old shader stays. Property values are kept across the change, so names
// that both shaders use carry over.
void Material::SetShader(ShaderPtr s) {
  if (!s) return;
  shader_ = std::move(s);
  ++version_;
}

// Every setter raises version_, so comparing versions reveals a change without comparing
// properties. Any new way to alter the material has to do the same.
void Material::SetColor(std::string_view n, Color c) { props_.SetColor(n, c), ++version_; }
void Material::SetFloat(std::string_view n, float v) { props_.SetFloat(n, v), ++version_; }
void Material::SetVector(std::string_view n, Vec4 v) { props_.SetVector(n, v), ++version_; }
void Material::SetTexture(std::string_view n, TexturePtr t) { props_.SetTexture(n, std::move(t)), ++version_; }
void Material::SetTexture(std::string_view n, RenderTexturePtr rt) { props_.SetTexture(n, std::move(rt)), ++version_; }
void Material::SetTextureOffset(std::string_view n, Vec2 o) { props_.SetTextureOffset(n, o), ++version_; }
void Material::SetTextureScale(std::string_view n, Vec2 s) { props_.SetTextureScale(n, s), ++version_; }

// Looks in three places: the material's own values, the shader's defaults, then the globals. The
// getters below stop before the globals, so a value set with SetGlobalFloat is found here but not
// through GetFloat.
const ShaderValue* Material::Resolve(std::string_view n) const {
  if (const ShaderValue* v = props_.Get(n)) return v;
  // A property the shader declares is the material's: its default wins over
  // a global of the same name. Globals serve what the shader leaves undeclared.
  if (shader_)
    if (const Shader::Property* p = shader_->FindProperty(n)) return &p->defaultValue;
  return Globals().Get(n);
}

Color Material::GetColor(std::string_view n) const {
  const ShaderValue* v = props_.Get(n);
  if (!v && shader_)
    if (const Shader::Property* p = shader_->FindProperty(n)) v = &p->defaultValue;
  return v ? Color{v->value.x, v->value.y, v->value.z, v->value.w} : Color::Clear();
}
float Material::GetFloat(std::string_view n) const {
  const ShaderValue* v = props_.Get(n);
  if (!v && shader_)
    if (const Shader::Property* p = shader_->FindProperty(n)) v = &p->defaultValue;
  return v ? v->value.x : 0;
}
Vec4 Material::GetVector(std::string_view n) const {
  const ShaderValue* v = props_.Get(n);
  if (!v && shader_)
    if (const Shader::Property* p = shader_->FindProperty(n)) v = &p->defaultValue;
  return v ? v->value : Vec4{};
}
TexturePtr Material::GetTexture(std::string_view n) const {
  // Looks at the material's own values only. A texture property that the shader merely declares
  // comes back as null.
  const ShaderValue* v = props_.Get(n);
  return v ? v->texture : nullptr;
}
Vec2 Material::GetTextureOffset(std::string_view n) const {
  const ShaderValue* v = props_.Get(n);
  return v ? v->offset : Vec2{0, 0};
}
Vec2 Material::GetTextureScale(std::string_view n) const {
  const ShaderValue* v = props_.Get(n);
  return v ? v->scale : Vec2{1, 1};
}
bool Material::HasProperty(std::string_view n) const {
  return props_.Has(n) || (shader_ && shader_->FindProperty(n));
}

void Material::Register(const std::string& name, MaterialPtr m) { NamedMaterials()[name] = std::move(m); }
MaterialPtr Material::Find(const std::string& name) {
  auto it = NamedMaterials().find(name);
  return it == NamedMaterials().end() ? nullptr : it->second;
}

// ---- render textures -----------------------------------------------------------------------

bool SystemInfo::supportsImageEffects = true;
bool SystemInfo::supportsDepthTextures = true;

// Sizes are forced into 1 to 8192 and the change is logged: a request for 0x9000 gives 1x8192.
// Depth bits become 0, 16 or 24, so a request for 8 gives 16 and one for 32 gives 24.
RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format)
    : width_(std::clamp(width, 1, 8192)),
      height_(std::clamp(height, 1, 8192)),
      depth_(depthBits <= 0 ? 0 : depthBits <= 16 ? 16 : 24),
      format_(format) {
  if (width != width_ || height != height_)
    Log::Error("render texture " + std::to_string(width) + "x" + std::to_string(height) + " clamped to " +
               std::to_string(width_) + "x" + std::to_string(height_));
  texture_ = std::make_shared<Texture>();
  texture_->width = width_;
  texture_->height = height_;
  texture_->isRenderTarget = true;
}

RenderTexturePtr RenderTexture::Create(int width, int height, int depthBits, RenderTextureFormat format) {
  return std::make_shared<RenderTexture>(width, height, depthBits, format);
}

// Takes a free texture of exactly the same size, depth and format from the pool, or adds a new
// one. Nothing here clears a reused texture, so it may still hold an earlier picture. The caller
// must return it with ReleaseTemporary, or the pool keeps it marked as in use.
RenderTexturePtr RenderTexture::GetTemporary(int width, int height, int depthBits, RenderTextureFormat format) {
  // The depth is rounded as the constructor does it. Comparing the raw request would never match a
  // pooled texture for, say, 32 bits, which is stored as 24.
  int d = depthBits <= 0 ? 0 : depthBits <= 16 ? 16 : 24;
  for (Pooled& p : Pool())
    if (!p.inUse && p.rt->width() == width && p.rt->height() == height && p.rt->depth() == d &&
        p.rt->format() == format) {
      p.inUse = true;
      return p.rt;
    }
  auto rt = Create(width, height, depthBits, format);
  rt->name = "TempBuffer";
  Pool().push_back({rt, true});
  return rt;
}

// A texture that is not from the pool matches no entry and is left alone.
void RenderTexture::ReleaseTemporary(const RenderTexturePtr& rt) {
  auto& pool = Pool();
  for (Pooled& p : pool)
    if (p.rt == rt) p.inUse = false;
  // Keep a handful of free ones for the next frame; let the rest go.
  size_t free = 0;
  for (auto it = pool.rbegin(); it != pool.rend(); ++it)
    if (!it->inUse) ++free;
  // Drops the earliest-added free entries until eight remain: with ten free, the first two go.
  // Only the pool's reference is given up, so a texture someone still holds lives on.
  while (free > 8) {
    auto it = std::find_if(pool.begin(), pool.end(), [](const Pooled& p) { return !p.inUse; });
    pool.erase(it);
    --free;
  }
}

// ---- components ------------------------------------------------------------------------------

RACER_REGISTER(MeshFilter, c.Field("mesh", &MeshFilter::meshName))

void MeshFilter::Awake() {
  // A mesh assigned from code before Awake wins over the name.
  if (sharedMesh || meshName.empty()) return;
  sharedMesh = Mesh::Find(meshName);
  if (!sharedMesh) Log::Error(name() + ": no mesh named \"" + meshName + "\"");
}

RACER_REGISTER(Renderer, c.Field("materials", &Renderer::materialNames))

Renderer::Renderer() { Instances<Renderer>().push_back(this); }
Renderer::~Renderer() { Forget(this); }
const std::vector<Renderer*>& Renderer::All() { return Instances<Renderer>(); }

void Renderer::Awake() {
  // As with meshes, materials set from code before Awake are kept and the names are not looked up.
  if (!sharedMaterials.empty()) return;
  for (const std::string& n : materialNames) {
    MaterialPtr m = Material::Find(n);
    if (!m) {
      Log::Error(name() + ": no material named \"" + n + "\"");
      continue;
    }
    sharedMaterials.push_back(m);
  }
}

void Renderer::SetSharedMaterial(MaterialPtr m) {
  if (sharedMaterials.empty()) sharedMaterials.push_back(std::move(m));
  else sharedMaterials[0] = std::move(m);
  // The new material is shared again, so the next material() call must clone it. Leaving the flag
  // set would let edits meant for one renderer reach every other user of that material.
  ownMaterial_ = false;
}

// Gives this renderer a private copy of its first material, cloned on the first call and returned
// again on later ones. Even a call made just to read a value causes the clone; read
// sharedMaterials[0] to avoid that.
MaterialPtr Renderer::material() {
  if (sharedMaterials.empty() || !sharedMaterials[0]) return nullptr;
  if (!ownMaterial_) {
    sharedMaterials[0] = sharedMaterials[0]->Clone();
    ownMaterial_ = true;
  }
  return sharedMaterials[0];
}

// The box in world space, computed anew on each call from the mesh's stored bounds. After the
// vertices have been edited, RecalculateBounds must run first or culling works with the old box.
Bounds Renderer::bounds() const {
  const Mesh* m = mesh();
  if (!m) return {transform()->position(), {}};
  return m->bounds.Transformed(transform()->LocalToWorld());
}

RACER_REGISTER(MeshRenderer, )

const Mesh* MeshRenderer::mesh() const {
  auto* f = GetComponent<MeshFilter>();
  return f ? f->sharedMesh.get() : nullptr;
}
MeshPtr MeshRenderer::meshShared() const {
  auto* f = GetComponent<MeshFilter>();
  return f ? f->sharedMesh : nullptr;
}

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
               c.Field("rectPosition", &Camera::rectPosition);
               c.Field("rectSize", &Camera::rectSize))

Camera::Camera() : order_(++g_cameraOrder) { Instances<Camera>().push_back(this); }
Camera::~Camera() {
  Forget(this);
  // A hook can destroy the camera in the middle of its own render, and current() must not return
  // it afterwards.
  if (g_current == this) g_current = nullptr;
}

Rect Camera::pixelRect() const {
  // This size serves when there is neither a target texture nor an engine.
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
  // The edges are clipped, not the size, so a rect hanging over the left side gets narrower. With
  // x = -0.25 and width 0.5 on 1280 pixels, the edges become 0 and 0.25 and the viewport is 320
  // wide.
  float x1 = std::clamp(rectPosition.x + rectSize.x, 0.0f, 1.0f);
  float y1 = std::clamp(rectPosition.y + rectSize.y, 0.0f, 1.0f);
  return {std::round(x0 * w), std::round(y0 * h), std::round(std::max(0.0f, x1 - x0) * w),
          std::round(std::max(0.0f, y1 - y0) * h)};
}

// A positive override wins over the viewport's shape. An empty viewport gives 1, which avoids a
// division by zero.
float Camera::aspect() const {
  if (aspect_ > 0) return aspect_;
  Rect r = pixelRect();
  return r.height > 0 ? r.width / r.height : 1;
}

Mat4 Camera::worldToCameraMatrix() const {
  if (viewSet_) return view_;
  // Camera space looks down -z (GL); the transform looks along +z.
  Transform* t = transform();
  // Scale is left out on purpose: scaling the camera's object must not stretch the picture.
  Mat4 rigid = Mat4::TRS(t->position(), t->rotation(), Vec3::One());
  Mat4 flip;
  // Multiplied from the left, this negates the z row of the view, so a point 5 units in front of
  // the camera gets z = -5.
  flip.at(2, 2) = -1;
  return flip * rigid.AffineInverse();
}

Mat4 Camera::projectionMatrix() const {
  if (projSet_) return proj_;
  // Keeps the near plane above zero and the far plane beyond it, since equal planes or a zero near
  // distance would make the projection divide by zero.
  float n = std::max(nearClipPlane, 1e-4f), f = std::max(farClipPlane, n + 1e-3f);
  if (orthographic) {
    // orthographicSize is half the visible height: a size of 5 shows 10 units from bottom to top.
    float h = orthographicSize, w = h * aspect();
    return Mat4::Ortho(-w, w, -h, h, n, f);
  }
  return Mat4::Perspective(std::clamp(fieldOfView, 1e-3f, 179.0f), aspect(), n, f);
}

// x and y run from 0 to 1 across the viewport, and z is the distance along the camera's forward.
// Check that z is positive before using x and y: behind a perspective camera w is negative and the
// position comes out mirrored.
Vec3 Camera::WorldToViewportPoint(Vec3 p) const {
  Mat4 view = worldToCameraMatrix();
  Vec4 c = Multiply(projectionMatrix() * view, {p.x, p.y, p.z, 1});
  float w = std::fabs(c.w) > 1e-12f ? c.w : 1e-12f;
  Vec3 v = view.MultiplyPoint(p);
  return {(c.x / w + 1) * 0.5f, (c.y / w + 1) * 0.5f, -v.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 p) const {
  Vec3 v = WorldToViewportPoint(p);
  Rect r = pixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Ray Camera::ScreenPointToRay(Vec3 s) const {
  Rect r = pixelRect();
  // Turns pixels into the range -1 to 1 across the viewport, so on a viewport at 0 and 1280 wide,
  // pixel 640 becomes 0. An empty viewport uses its centre.
  float nx = r.width > 0 ? (s.x - r.x) / r.width * 2 - 1 : 0;
  float ny = r.height > 0 ? (s.y - r.y) / r.height * 2 - 1 : 0;
  Mat4 inv = Inverse(projectionMatrix() * worldToCameraMatrix());
  auto unproject = [&](float z) {
    Vec4 q = Multiply(inv, {nx, ny, z, 1});
    return Vec3{q.x, q.y, q.z} / (std::fabs(q.w) > 1e-12f ? q.w : 1e-12f);
  };
  // The ray joins the points under the pixel on the near and far planes, which serves perspective
  // and orthographic cameras alike. It therefore starts on the near plane and not at the eye.
  Vec3 a = unproject(-1), b = unproject(1);
  return {a, (b - a).Normalized()};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
  // The point on the ray at view depth s.z (distance along the camera's forward).
  Ray ray = ScreenPointToRay(s);
  Mat4 view = worldToCameraMatrix();
  // The third row of the view matrix is the world direction that maps to camera z; its negative is
  // forward, because the camera looks down -z. Taking it from the matrix also honours a view set
  // by hand.
  Vec3 fwd = Vec3{-view.at(2, 0), -view.at(2, 1), -view.at(2, 2)}.Normalized();
  Vec3 eye = cameraToWorldMatrix().MultiplyPoint({0, 0, 0});
  float along = Dot(ray.direction, fwd);
  if (std::fabs(along) < 1e-6f) return ray.origin;
  float originDepth = Dot(ray.origin - eye, fwd);
  // The ray already starts at the near plane's depth, so only the rest is travelled. With that
  // depth at 0.3, s.z = 10 and a ray straight ahead, it moves 9.7. Towards the edges along drops
  // below 1 and the ray must travel further to reach the same depth.
  return ray.GetPoint((s.z - originDepth) / along);
}

bool Camera::Sees(const GameObject* go) const {
  if (!go || go->layer < 0 || go->layer > 31) return false;
  // Each bit of the mask stands for a layer: a mask of 5 shows layers 0 and 2. The cast to
  // unsigned keeps the sign bit, which is layer 31, an ordinary bit in the shift.
  return (static_cast<uint32_t>(cullingMask) >> go->layer) & 1u;
}

void Camera::SetReplacementShader(ShaderPtr shader, std::string tag) {
  replacement_ = std::move(shader);
  replacementTag_ = std::move(tag);
}

void Camera::Render() { Graphics::RenderCamera(*this); }

void Camera::RenderWithShader(ShaderPtr shader, const std::string& tag) {
  // Copies are kept so that a replacement set for longer through SetReplacementShader is back in
  // force after this single render.
  ShaderPtr oldShader = replacement_;
  std::string oldTag = replacementTag_;
  SetReplacementShader(std::move(shader), tag);
  Render();
  replacement_ = oldShader;
  replacementTag_ = oldTag;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (Camera* c : Instances<Camera>())
    if (c->IsActiveAndEnabled()) out.push_back(c);
  // Low depth is drawn first, so cameras with higher depth draw over it. The stable sort leaves
  // cameras of equal depth in order of creation.
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return out;
}

// With several active cameras tagged MainCamera, the one created first is returned.
Camera* Camera::main() {
  for (Camera* c : Instances<Camera>())
    if (c->IsActiveAndEnabled() && c->gameObject()->tag == "MainCamera") return c;
  return nullptr;
}

Camera* Camera::current() { return g_current; }

RACER_REGISTER(Skybox, )

RACER_REGISTER(Light,
               c.Field("type", &Light::type);
               c.Field("color", &Light::color);
               c.Field("intensity", &Light::intensity))

Vec3 Light::direction() const { return transform()->forward().Normalized(); }

// Chooses the enabled directional light with the greatest brightness, weighting the colour
// channels roughly as the eye does. A pure green light of intensity 2 scores 1.18 and beats a
// white one of intensity 1, which scores 1.
Light* Light::Main() {
  if (!Engine::Exists()) return nullptr;
  Light* best = nullptr;
  // Starting below zero lets a light of intensity 0 be chosen when there is no brighter one. On a
  // tie the light found first stays.
  float bestPower = -1;
  for (Light* l : Engine::Get().FindObjectsOfType<Light>()) {
    if (!l->enabled() || l->type != LightType::Directional) continue;
    float power = l->intensity * (0.3f * l->color.r + 0.59f * l->color.g + 0.11f * l->color.b);
    if (power > bestPower) best = l, bestPower = power;
  }
  return best;
}

RACER_REGISTER(CameraHook, )
RACER_REGISTER(ImageEffect, )
RACER_REGISTER(RenderObjectHook, )

// ---- settings -----------------------------------------------------------------------------------

Color RenderSettings::ambientLight;
Color RenderSettings::skyTopColor;
Color RenderSettings::skyHorizonColor;
Color RenderSettings::skyBottomColor;
MaterialPtr RenderSettings::skybox;
bool RenderSettings::fog;
Color RenderSettings::fogColor;
float RenderSettings::fogStartDistance;
float RenderSettings::fogEndDistance;

void RenderSettings::Reset() {
  ambientLight = Color(0.36f, 0.38f, 0.42f, 1);
  skyTopColor = Color(0.32f, 0.5f, 0.78f, 1);
  skyHorizonColor = Color(0.75f, 0.82f, 0.9f, 1);
  skyBottomColor = Color(0.35f, 0.33f, 0.3f, 1);
  skybox.reset();
  fog = false;
  fogColor = skyHorizonColor;
  fogStartDistance = 30;
  fogEndDistance = 300;
}

namespace {
// Must stay below the definitions of the static members. Within one source file initialisation
// runs from top to bottom, so members defined after this line could be overwritten by their own
// initialisation.
const bool g_settingsReady = (RenderSettings::Reset(), true);
}

const std::vector<QualityLevel>& QualitySettings::levels() {
  // Six levels, as the game's options index them (0, 1, 3 and 5 are offered).
  static const std::vector<QualityLevel> table = {
      {"Very Low", 0, 0}, {"Low", 0, 0}, {"Medium", 1, 0}, {"High", 1, 4}, {"Very High", 1, 4}, {"Ultra", 2, 8}};
  return table;
}

std::vector<std::string> QualitySettings::names() {
  std::vector<std::string> out;
  for (const QualityLevel& l : levels()) out.push_back(l.name);
  return out;
}

int QualitySettings::pixelLightCount = 1;

int QualitySettings::GetQualityLevel() { return g_qualityLevel; }

void QualitySettings::SetQualityLevel(int level, bool applyExpensiveChanges) {
  (void)applyExpensiveChanges;  // every change here is cheap: samples and lighting take effect next frame
  int last = static_cast<int>(levels().size()) - 1;
  // A bad level is logged and moved to the nearest valid one: 7 becomes 5. This keeps
  // g_qualityLevel a valid index, which current() uses without checking.
  if (level < 0 || level > last) {
    Log::Error("quality level " + std::to_string(level) + " is not one of 0.." + std::to_string(last));
    level = std::clamp(level, 0, last);
  }
  g_qualityLevel = level;
  pixelLightCount = levels()[level].pixelLightCount;
}

const QualityLevel& QualitySettings::current() { return levels()[g_qualityLevel]; }

void QualitySettings::Reset() {
  g_qualityLevel = 3;
  pixelLightCount = levels()[3].pixelLightCount;
}

// ---- rendering ------------------------------------------------------------------------------------

bool Graphics::invertCulling = false;

void Graphics::SetBackend(RenderBackend* b) { g_backend = b; }
RenderBackend* Graphics::backend() { return g_backend; }
const Graphics::Stats& Graphics::stats() { return g_stats; }

namespace {

// The six sides of the visible volume, taken from the combined projection and view matrix. A point
// is inside when its clip x, y and z all lie between -w and w.
struct Frustum {
  Vec4 planes[6];
  explicit Frustum(const Mat4& vp) {
    auto row = [&](int r) { return Vec4{vp.at(r, 0), vp.at(r, 1), vp.at(r, 2), vp.at(r, 3)}; };
    Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto add = [](Vec4 a, Vec4 b, float s) { return Vec4{a.x + s * b.x, a.y + s * b.y, a.z + s * b.z, a.w + s * b.w}; };
    // x >= -w is the same as (row 3 + row 0) dot p >= 0, and the minus sign gives x <= w. The
    // planes come in the order left, right, bottom, top, near, far. They are not normalised, which
    // is fine while only the sign of a distance is used.
    planes[0] = add(r3, r0, 1);
    planes[1] = add(r3, r0, -1);
    planes[2] = add(r3, r1, 1);
    planes[3] = add(r3, r1, -1);
    planes[4] = add(r3, r2, 1);
    planes[5] = add(r3, r2, -1);
  }
  bool Touches(const Bounds& b) const {
    for (const Vec4& p : planes) {
      // reach is how far the box extends along the plane's normal. The box is rejected only if
      // even its innermost corner lies outside one plane. A box near a corner of the volume can
      // pass without being visible, but a visible one is never dropped.
      float reach = std::fabs(p.x) * b.extents.x + std::fabs(p.y) * b.extents.y + std::fabs(p.z) * b.extents.z;
      if (p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w + reach < 0) return false;
    }
    return true;
  }
};

// Uses the general inverse, so it also works for a view matrix set by hand that includes scaling.
Vec3 EyeOf(const Mat4& view) { return Inverse(view).MultiplyPoint({0, 0, 0}); }

// The result holds bare pointers in order of creation. A hook may destroy renderers, so
// RenderCamera culls once for the hooks and BuildPass culls again afterwards.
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

// Takes a snapshot of the camera and one draw item for each visible submesh. Items share ownership
// of their mesh but point barely at renderer, material and shader, so the pass must be used before
// anything can destroy those.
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
  // The camera's own enabled skybox goes before the scene-wide one.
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
      // When there are fewer materials than submeshes, the last one serves the rest: three
      // submeshes with two materials use 0, 1, 1.
      Material* mat = r->sharedMaterials[std::min<size_t>(s, r->sharedMaterials.size() - 1)].get();
      if (!mat || !mat->shader()) continue;
      Shader* shader = mat->shader().get();
      if (replacement) {
        // With a tag given, only objects whose tag value the replacement also carries are drawn.
        // Racer/Depth with "RenderType" draws Racer/Standard objects as Opaque but skips
        // Racer/Glass, because it has no Transparent subshader.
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
      // A replacement shader also decides the queue, so its objects are sorted by its rules and
      // not by their own materials'.
      item.queue = replacement ? replacement->renderQueue : mat->renderQueue();
      item.transparent = item.queue >= kTransparentQueue;
      pass.items.push_back(std::move(item));
    }
  }
  // Opaque items come first, then lower queues. Within a queue, opaque items run near to far so
  // that hidden pixels can fail the depth test early, and transparent ones far to near so that
  // blending builds up correctly. Ties keep their build order.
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
  // An outermost render enters with depth 0, so four can be under way at once and a fifth is
  // refused.
  if (g_renderDepth >= kMaxNesting) {
    Log::Error("camera " + cam.name() + ": render nested too deep, skipped");
    return;
  }
  if (cam.pixelRect().width <= 0 || cam.pixelRect().height <= 0) return;
  // Every path from here on must reach the end of the function, where the depth and the current
  // camera are put back. An early return would leave the counter raised and in time block all
  // rendering.
  ++g_renderDepth;
  Camera* previous = g_current;
  g_current = &cam;
  Ref<Camera> alive(&cam);

  // Collected afresh for each stage, because a hook may add, remove or disable others. The Ref
  // wrappers let each call be skipped if an earlier hook in the same list destroyed its target.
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
      g_current = &cam;
      if (h) Guarded(h->GetClass().name, "OnWillRenderObject", [&] { h->OnWillRenderObject(); });
    }
    g_current = &cam;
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
    g_stats.lastItems = pass.items.size();
    ++g_stats.cameraRenders;
    ++cam.renders_;
    if (effects.empty()) {
      if (g_backend) g_backend->DrawCamera(pass);
      // Counts a picture drawn into the target texture; drawing to the screen has no texture to
      // count on.
      if (pass.target) ++cam.targetTexture->renders_;
    } else {
      // Draw into a temporary picture; each effect turns its source into
      // the next one's, the last into the camera's own target.
      Rect px = pass.pixelRect;
      RenderTexturePtr src = RenderTexture::GetTemporary(static_cast<int>(px.width), static_cast<int>(px.height), 24);
      RenderTexturePtr finalTarget = cam.targetTexture;
      pass.target = src.get();
      // The temporary texture is only as big as the viewport, so drawing starts at its corner and
      // not at the viewport's place on the screen.
      pass.pixelRect = {0, 0, px.width, px.height};
      if (g_backend) g_backend->DrawCamera(pass);
      ++src->renders_;
      for (size_t i = 0; i < effects.size(); ++i) {
        const bool last = i + 1 == effects.size();
        // The source is still in use while the next texture is fetched, so the two always differ.
        // The in-between pictures need no depth buffer. For the last effect dst is null when the
        // camera has no target texture.
        RenderTexturePtr dst = last ? finalTarget
                                    : RenderTexture::GetTemporary(static_cast<int>(px.width), static_cast<int>(px.height), 0);
        if (effects[i]) {
          ImageEffect* e = effects[i].get();
          Guarded(e->GetClass().name, "OnRenderImage", [&] { e->OnRenderImage(src.get(), dst.get()); });
        }
        // Returning the source at once lets a later effect reuse it. A chain of four effects gets
        // by with three textures: the scene in one with depth, then two without depth that take
        // turns.
        RenderTexture::ReleaseTemporary(src);
        src = dst;
      }
    }
  }
  if (alive) {
    for (auto& h : hooks())
      if (h) Guarded(h->GetClass().name, "OnPostRender", [&] { h->OnPostRender(); });
  }
  // After a nested render this hands current() back to the outer camera, and after the outermost
  // one to null.
  g_current = previous;
  --g_renderDepth;
}

// The counters go up even without a backend, so they record requested copies and not finished GPU
// work.
void Graphics::Blit(RenderTexture* src, RenderTexture* dst, Material* material) {
  ++g_stats.blits;
  if (dst) ++dst->renders_;
  if (g_backend) g_backend->Blit(src, dst, material);
}

}  // namespace racer
