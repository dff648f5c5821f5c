/*
 * Draws terrains with OpenGL: a height-mapped ground in chunks, instanced trees and instanced
 * grass tufts. Draw is the entry point for a camera pass. It builds the shared programs and chunk
 * grids through Ready, then asks StateFor for each terrain's GPU copy, which is uploaded again
 * when a version number, size or shape list differs. Heights must be uploaded before trees are
 * built, since trees are grouped by the chunk count found there. Grass is rebuilt lazily, as the
 * main camera moves. Release frees the GL objects, while Forget only drops the records of them.
 */
#include "backends/terrain_gl.h"

#include <SDL.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "backends/gl_program.h"
#include "backends/render3d.h"
#include "backends/render3d_shaders.h"
#include "backends/terrain_gl_shaders.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/render/cull.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/terrain_detail.h"
#include "engine/terrain/tree_thinning.h"

namespace racer {

namespace {

// Must stay divisible by 1 << (kLodCount - 1), here 16, so that every level's step lands exactly
// on the chunk's far edge.
constexpr int kChunkCells = 32;  // height cells along a chunk's side at full detail
constexpr int kLodCount = 5;     // 32, 16, 8, 4, 2 cells along a side
// Caps the instance buffer of one detail layer; BuildGrass tests it in all three of its loops, so
// it can stop in the middle of a cell.
constexpr int kMaxGrassPerLayer = 60000;

// Integer hash for per-tuft and per-tree choices that stay put from frame to frame.
uint32_t Hash(uint32_t x) {
  // Unsigned multiplication wraps, so the result is the same on every platform. Zero maps to zero.
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}
// Keeps 24 bits, as many as a float holds exactly, so the result runs from 0 up to but not
// including 1. With rounding up to 1 a tuft could land in the next cell.
float Unit(uint32_t h) { return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000); }

// Drawing runs frame after frame, so a repeated message is dropped by looking its full text up
// among those already logged. Messages that differ in any character count as separate ones.
void LogOnce(const std::string& text) {
  static std::vector<std::string> seen;
  if (std::find(seen.begin(), seen.end(), text) != seen.end()) return;
  seen.push_back(text);
  Log::Error(text);
}

// Gives -1 for a name the program does not use, and glUniform calls ignore -1. That is why the
// same setup code can serve both the full shaders and the depth ones.
GLint Loc(GLuint p, const char* name) { return glGetUniformLocation(p, name); }

// The shared uniforms of kShaderPrelude, for one camera.
void SceneUniforms(GLuint p, const CameraPass& pass) {
  // The program p must already be current: glUniform writes to the program in use, while Loc
  // merely looks names up in p.
  Mat4 viewProj = pass.projection * pass.view;
  glUniformMatrix4fv(Loc(p, "uView"), 1, GL_FALSE, pass.view.m);
  glUniformMatrix4fv(Loc(p, "uViewProj"), 1, GL_FALSE, viewProj.m);
  glUniform3f(Loc(p, "uCameraPos"), pass.cameraPosition.x, pass.cameraPosition.y, pass.cameraPosition.z);
  Light* light = Light::Main();
  // The shaders get the direction towards the light, hence the minus. Without a main light it
  // points straight up and the colour is black, so the vector stays valid while the light adds
  // nothing.
  Vec3 toLight = light ? -light->direction() : Vec3{0, 1, 0};
  Color lc = light ? light->color : Color::Black();
  float li = light ? light->intensity : 0;
  glUniform3f(Loc(p, "uLightDir"), toLight.x, toLight.y, toLight.z);
  glUniform3f(Loc(p, "uLightColor"), lc.r * li, lc.g * li, lc.b * li);
  auto color3 = [&](const char* n, Color c) { glUniform3f(Loc(p, n), c.r, c.g, c.b); };
  color3("uAmbient", RenderSettings::ambientLight);
  color3("uSkyTop", RenderSettings::skyTopColor);
  color3("uSkyHorizon", RenderSettings::skyHorizonColor);
  color3("uSkyBottom", RenderSettings::skyBottomColor);
  color3("uFogColor", RenderSettings::fogColor);
  glUniform3f(Loc(p, "uFogParams"), RenderSettings::fogStartDistance, RenderSettings::fogEndDistance,
              RenderSettings::fog ? 1.0f : 0.0f);
  glUniform1f(Loc(p, "uTime"), Engine::Exists() ? static_cast<float>(Engine::Get().time().time) : 0.0f);
  glUniform1i(Loc(p, "uPixelLights"), QualitySettings::pixelLightCount);
  const float nearClip = pass.camera ? pass.camera->nearClipPlane : 0.1f;
  const float farClip = pass.camera ? pass.camera->farClipPlane : 100.0f;
  glUniform2f(Loc(p, "uNearFar"), nearClip, farClip);
}

// A global that has not been set reads as white.
Color GlobalColor(const std::string& name) {
  const ShaderValue* v = Shader::globals().Get(name);
  return v ? Color(v->value.x, v->value.y, v->value.z, v->value.w) : Color::White();
}

}  // namespace

// ---- GL objects ------------------------------------------------------------------------------

struct TerrainGl::Programs {
  // Zero means not built. glDeleteProgram ignores zero, so a partly failed set can be released
  // like a full one.
  GLuint ground = 0, trees = 0, grass = 0;
  GLuint groundDepth = 0, treesDepth = 0;  // for a depth-replacement camera
  // Set when any of the programs fails to build. Ready then keeps answering false without
  // compiling again, until Forget drops the record.
  bool failed = false;
  GLuint flatNormal = 0;  // a normal map that bends nothing
};

// One level of detail of the chunk grid, shared by every chunk and terrain.
struct TerrainGl::Lod {
  // The vertex array remembers the vertex layout and the index buffer, so drawing a chunk needs
  // only this object bound and indexCount.
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
};

// One tree shape with all its placed instances. A shape without a usable mesh keeps its slot with
// vao 0, which DrawTrees skips.
struct TerrainGl::Prototype {
  GLuint vao = 0, meshVbo = 0, ibo = 0, instances = 0;
  GLsizei indexCount = 0;
  Color tint = Color::White();
  // Indexed by cz * chunks + cx. The instances of a chunk lie side by side in the buffer, so {40,
  // 10} means instances 40 to 49.
  std::vector<std::pair<int, int>> ranges;  // per chunk: first instance, count
};

// The GPU copy of one terrain, along with the keys that tell whether it is still current. It has
// no destructor that frees GL objects, so Release must be called before it is dropped.
struct TerrainGl::State {
  // Weak, so this copy does not keep the data alive; StateFor compares it with the terrain's
  // present data to notice a swap.
  std::weak_ptr<TerrainData> data;
  // The versions of the data last uploaded. A mismatch with TerrainData is what triggers a new
  // upload.
  uint32_t heightsVersion = 0, alphamapsVersion = 0, treesVersion = 0, detailsVersion = 0;
  Vec3 size{};
  int res = 0, chunks = 0;
  // Two RGBA textures hold the layer weights, one layer to a channel, four to a texture.
  GLuint heights = 0, weights[2] = {0, 0};
  int alphaRes = 0, layers = 0;
  std::vector<Vec2> chunkHeights;  // lowest and highest metres of each chunk
  // Trees, per prototype, sorted by chunk.
  std::vector<Prototype> prototypes;
  // Trees stand on the ground, so a change of heights makes them stale too. The shape pointer and
  // count below serve only to notice a different list; the pointer is not read through.
  uint32_t treeHeightsVersion = 0;
  const void* treeShapes = nullptr;
  size_t treeShapeCount = 0;
  // Grass, per detail layer, around the main camera.
  struct Grass {
    GLuint vao = 0, instances = 0;
    GLsizei count = 0;
    TexturePtr texture;
  };
  std::vector<Grass> grass;
  // Tells an empty result from no build at all: grass may be empty and still be up to date.
  bool grassBuilt = false;
  // Camera position and settings of the last build. DrawGrass compares them with the present ones
  // to decide on a rebuild.
  Vec3 grassCentre{};
  float grassRadius = 0, grassPerDensity = 0, grassMinHeight = 0;
  uint32_t grassDetailsVersion = 0, grassHeightsVersion = 0;
  uint64_t lastFrame = 0;

  // GL ignores zero names on deletion, so slots whose mesh was skipped need no test here.
  void ReleaseTrees() {
    for (Prototype& p : prototypes) {
      glDeleteVertexArrays(1, &p.vao);
      glDeleteBuffers(1, &p.meshVbo);
      glDeleteBuffers(1, &p.ibo);
      glDeleteBuffers(1, &p.instances);
    }
    prototypes.clear();
  }
  void ReleaseGrass() {
    for (Grass& g : grass) {
      glDeleteVertexArrays(1, &g.vao);
      glDeleteBuffers(1, &g.instances);
    }
    grass.clear();
    // Makes the next main camera draw build the grass again.
    grassBuilt = false;
  }
  void Release() {
    glDeleteTextures(1, &heights);
    glDeleteTextures(2, weights);
    // The zeros matter: the upload methods create a texture only where the name is zero.
    heights = weights[0] = weights[1] = 0;
    ReleaseTrees();
    ReleaseGrass();
  }
};

TerrainGl::TerrainGl(Render3d& owner) : owner_(owner) {}

TerrainGl::~TerrainGl() { Forget(); }

// Needs the GL context to be current. It ends in Forget so that no deleted name stays behind, and
// a later Draw starts afresh.
void TerrainGl::Release() {
  for (auto& [t, s] : states_) s->Release();
  for (auto& l : lods_) {
    glDeleteVertexArrays(1, &l->vao);
    glDeleteBuffers(1, &l->vbo);
    glDeleteBuffers(1, &l->ibo);
  }
  if (programs_) {
    glDeleteProgram(programs_->ground);
    glDeleteProgram(programs_->trees);
    glDeleteProgram(programs_->grass);
    glDeleteProgram(programs_->groundDepth);
    glDeleteProgram(programs_->treesDepth);
    glDeleteTextures(1, &programs_->flatNormal);
  }
  glDeleteBuffers(2, grassMesh_);
  Forget();
}

// Makes no GL calls, so it also suits a context that no longer exists. To have the GL objects
// deleted, call Release, which comes here by itself.
void TerrainGl::Forget() {
  states_.clear();
  flatMaps_.clear();
  lods_.clear();
  programs_.reset();
  grassMesh_[0] = grassMesh_[1] = grassMesh_[2] = 0;
}

bool TerrainGl::Ready() {
  // Later calls end here, whether the first attempt worked or not, so a broken shader is not
  // compiled again every frame.
  if (programs_) return !programs_->failed;
  programs_ = std::make_unique<Programs>();
  Programs& p = *programs_;
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // OpenGL ES names itself in the version string. Its shaders need another version line and
  // explicit default precisions.
  es_ = version && std::strstr(version, "OpenGL ES");
  const std::string header = es_ ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
  // Records a failure and carries on, so that one run logs every program that does not build.
  auto build = [&](const char* what, const std::string& vs, const std::string& fs) -> GLuint {
    std::string error;
    GLuint id = BuildGlProgram(header + kShaderPrelude + vs,
                               header + kShaderPrelude + kFragmentLibrary + kMeshFragmentInputs + fs, error);
    if (!id) {
      LogOnce(std::string("terrain: the ") + what + " shader does not build: " + error);
      p.failed = true;
    }
    return id;
  };
  p.ground = build("ground", kGroundVertex, TerrainGroundFragment());
  p.trees = build("tree", kTreeVertex, kTreeFragment);
  p.grass = build("grass", kGrassVertex, kGrassFragment);
  p.groundDepth = build("ground depth", kGroundVertex, kTerrainDepthFragment);
  p.treesDepth = build("tree depth", kTreeVertex, kTerrainDepthFragment);
  if (p.failed) return false;

  // Sampler units are stored in the program, so setting them once is enough. Heights take unit 0,
  // weights 1 and 2, then come the layer textures and after them the bump maps. DrawGround must
  // bind in the same order. The ground depth program gets no units: samplers start at 0, where the
  // heights are.
  glUseProgram(p.ground);
  glUniform1i(Loc(p.ground, "uHeights"), 0);
  glUniform1i(Loc(p.ground, "uWeights0"), 1);
  glUniform1i(Loc(p.ground, "uWeights1"), 2);
  for (int i = 0; i < kTerrainMaxLayers; ++i) {
    glUniform1i(Loc(p.ground, ("uLayer" + std::to_string(i)).c_str()), 3 + i);
    glUniform1i(Loc(p.ground, ("uBump" + std::to_string(i)).c_str()), 3 + kTerrainMaxLayers + i);
  }
  glUseProgram(p.grass);
  glUniform1i(Loc(p.grass, "uGrass"), 0);
  glUseProgram(0);

  // A single texel stands in wherever a layer has no bump map worth reading. The minifying filter
  // must be set, as GL's default expects mipmaps, which this texture has not got.
  glGenTextures(1, &p.flatNormal);
  glBindTexture(GL_TEXTURE_2D, p.flatNormal);
  const uint8_t flat[4] = {128, 128, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, flat);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  // The chunk grids: (cells + 1)^2 points, then a skirt point under each
  // edge point, hanging by uSkirt.
  for (int level = 0; level < kLodCount; ++level) {
    // Levels 0 to 4 take steps of 1, 2, 4, 8 and 16 cells, giving 33, 17, 9, 5 and 3 points along
    // a side.
    const int step = 1 << level, n = kChunkCells / step + 1;
    std::vector<float> v;
    std::vector<uint32_t> idx;
    // Positions are in height cells from the chunk's corner, so one grid serves every chunk once
    // uChunk is added. The third number is 0 for a ground point and 1 for a skirt point.
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c) v.insert(v.end(), {static_cast<float>(c * step), static_cast<float>(r * step), 0});
    auto at = [n](int c, int r) { return static_cast<uint32_t>(r * n + c); };
    for (int r = 0; r + 1 < n; ++r)
      for (int c = 0; c + 1 < n; ++c)
        idx.insert(idx.end(), {at(c, r), at(c, r + 1), at(c + 1, r + 1), at(c, r), at(c + 1, r + 1), at(c + 1, r)});
    // The border, walked round once; each edge gets a quad down to its skirt.
    std::vector<uint32_t> ring;
    // Each run stops one short of its corner, which the next run starts with, so no corner appears
    // twice. The ring has 4 * (n - 1) points: 128 at full detail, 8 at the coarsest.
    for (int c = 0; c < n - 1; ++c) ring.push_back(at(c, 0));
    for (int r = 0; r < n - 1; ++r) ring.push_back(at(n - 1, r));
    for (int c = n - 1; c > 0; --c) ring.push_back(at(c, n - 1));
    for (int r = n - 1; r > 0; --r) ring.push_back(at(0, r));
    // Skirt points follow the grid points in ring order, so the one under ring[k] has index base +
    // k. The values in the braces are copied before the insert can move the vector's storage.
    const uint32_t base = static_cast<uint32_t>(v.size() / 3);
    for (uint32_t i : ring) v.insert(v.end(), {v[i * 3], v[i * 3 + 1], 1});
    // The modulo closes the ring by joining the last point to the first. At full detail the grid
    // gives 2048 triangles and the skirt 256, 2304 in all.
    for (size_t k = 0; k < ring.size(); ++k) {
      uint32_t a = ring[k], b = ring[(k + 1) % ring.size()];
      uint32_t as = base + static_cast<uint32_t>(k), bs = base + static_cast<uint32_t>((k + 1) % ring.size());
      // Facing out of the chunk, where a gap would be seen from.
      idx.insert(idx.end(), {a, bs, as, a, b, bs});
    }
    auto lod = std::make_unique<Lod>();
    glGenVertexArrays(1, &lod->vao);
    glGenBuffers(1, &lod->vbo);
    glGenBuffers(1, &lod->ibo);
    glBindVertexArray(lod->vao);
    glBindBuffer(GL_ARRAY_BUFFER, lod->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, lod->ibo);
    // The indices are 32 bits wide and must match the GL_UNSIGNED_INT passed by DrawGround.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    // The index buffer binding belongs to the bound vertex array. Left bound, the last level would
    // have its indices replaced when the grass index buffer is bound further down.
    glBindVertexArray(0);
    lod->indexCount = static_cast<GLsizei>(idx.size());
    lods_.push_back(std::move(lod));
  }

  // A grass tuft: two quads crossed at right angles.
  const float g[] = {
      // x, y, z, u, v
      -0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 1, 0, 0.5f, 1, 0, 1, 1, -0.5f, 1, 0, 0, 1,
      0, 0, -0.5f, 0, 0, 0, 0, 0.5f, 1, 0, 0, 1, 0.5f, 1, 1, 0, 1, -0.5f, 0, 1,
  };
  // Twelve indices, two triangles for each quad; DrawGrass relies on that count.
  const uint32_t gi[] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
  // Shared by the grass of all terrains and layers: BuildGrass ties these two buffers into each
  // vertex array it makes.
  glGenBuffers(2, grassMesh_);
  glBindBuffer(GL_ARRAY_BUFFER, grassMesh_[0]);
  glBufferData(GL_ARRAY_BUFFER, sizeof g, g, GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, grassMesh_[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof gi, gi, GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  return true;
}

// Scans a texture once and remembers the answer until its version changes. The texture must not be
// null; DrawGround tests that first.
bool TerrainGl::IsFlatNormalMap(const TexturePtr& t) {
  FlatMap& m = flatMaps_[t.get()];
  // The map is keyed by address, and a new texture may get the address of a freed one. Comparing
  // the locked weak pointer as well keeps the old answer from being used for it.
  if (m.texture.lock() == t && m.version == t->version) return m.flat;
  m.texture = t;
  m.version = t->version;
  // Red and green may be off by one from 128, and a single texel beyond that ends the scan. Blue
  // and alpha are not looked at. A texture without pixels counts as flat.
  bool flat = true;
  // A map that points every normal straight out (128, 128, 255) bends
  // nothing: it is not read at all.
  for (size_t i = 0; i + 3 < t->rgba.size() && flat; i += 4)
    flat = std::abs(t->rgba[i] - 128) <= 1 && std::abs(t->rgba[i + 1] - 128) <= 1;
  return m.flat = flat;
}

// ---- per-terrain data ----------------------------------------------------------------------------

TerrainGl::State& TerrainGl::StateFor(Terrain& t) {
  // Finds or creates the terrain's copy and brings it up to date. The terrain must have data,
  // which Draw checks. Grass is left out, since it depends on the camera as well.
  std::unique_ptr<State>& slot = states_[&t];
  if (slot && slot->data.lock() != t.terrainData) {
    // The GL names must be freed before the record goes, because dropping it does not delete them.
    slot->Release();
    slot.reset();
  }
  if (!slot) {
    slot = std::make_unique<State>();
    slot->data = t.terrainData;
  }
  State& s = *slot;
  const TerrainData& d = *t.terrainData;
  // The order counts: this sets s.chunks and the height ranges, and BuildTrees sorts trees by that
  // chunk count.
  if (s.heightsVersion != d.heightsVersion || s.res != d.heightmapResolution() || !(s.size == d.size))
    UploadHeights(s, d);
  // The test for a missing texture forces the first upload even if every number happens to match.
  if (s.alphamapsVersion != d.alphamapsVersion || s.layers != d.alphamapLayers() ||
      s.alphaRes != d.alphamapResolution() || !s.weights[0])
    UploadWeights(s, d);
  const auto& shapes = t.treeShapes();
  if (s.treesVersion != d.treesVersion || s.treeHeightsVersion != d.heightsVersion ||
      s.treeShapes != static_cast<const void*>(shapes.data()) || s.treeShapeCount != shapes.size())
    BuildTrees(s, t);
  return s;
}

void TerrainGl::UploadHeights(State& s, const TerrainData& d) {
  // The keys are recorded along with the upload, so StateFor finds no difference next time.
  s.heightsVersion = d.heightsVersion;
  s.res = d.heightmapResolution();
  s.size = d.size;
  if (!s.heights) glGenTextures(1, &s.heights);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, s.heights);
  // Unpack alignment is state shared by the whole context, so it is set here, not assumed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R32F, s.res, s.res, 0, GL_RED, GL_FLOAT, d.heights().data());
  // Nearest on purpose: OpenGL ES 3.0 cannot filter 32-bit float textures, and a linear filter
  // would make this one incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  // Each chunk's height range, for culling.
  s.chunks = (s.res - 1 + kChunkCells - 1) / kChunkCells;
  // An inverted range, so that the first sample sets both ends.
  s.chunkHeights.assign(static_cast<size_t>(s.chunks) * s.chunks, Vec2{1e30f, -1e30f});
  const std::vector<float>& h = d.heights();
  for (int y = 0; y < s.res; ++y)
    for (int x = 0; x < s.res; ++x) {
      // Stored heights are fractions of the terrain's height. Sample 32 gives chunks 31 / 32 = 0
      // to 32 / 32 = 1 in the loops below, sample 33 only chunk 1. Sample 0 stays in chunk 0, and
      // the last one is held back by the upper limit.
      float m = h[static_cast<size_t>(y) * s.res + x] * d.size.y;
      // A sample on a chunk border belongs to both chunks.
      for (int cy = std::max(0, (y - 1) / kChunkCells); cy <= std::min(s.chunks - 1, y / kChunkCells); ++cy)
        for (int cx = std::max(0, (x - 1) / kChunkCells); cx <= std::min(s.chunks - 1, x / kChunkCells); ++cx) {
          Vec2& r = s.chunkHeights[static_cast<size_t>(cy) * s.chunks + cx];
          r.x = std::min(r.x, m);
          r.y = std::max(r.y, m);
        }
    }
  // Tufts stand at the old heights, so they must be placed anew.
  s.grassBuilt = false;
}

void TerrainGl::UploadWeights(State& s, const TerrainData& d) {
  s.alphamapsVersion = d.alphamapsVersion;
  s.layers = d.alphamapLayers();
  s.alphaRes = d.alphamapResolution();
  if (s.layers > kTerrainMaxLayers)
    LogOnce("terrain: only the first " + std::to_string(kTerrainMaxLayers) + " of " + std::to_string(s.layers) +
            " surface layers are drawn");
  // At least one layer is assumed, so that a terrain without layers still gets a weight map of a
  // sensible size.
  const int R = s.alphaRes, L = std::max(1, s.layers);
  const std::vector<float>& a = d.alphamaps();
  // The array is read only if its length fits the resolution and layer count exactly; otherwise
  // every index below could run past its end.
  const bool written = a.size() == static_cast<size_t>(R) * R * L;
  if (!s.weights[0]) glGenTextures(2, s.weights);
  std::vector<uint8_t> px(static_cast<size_t>(R) * R * 4);
  for (int tex = 0; tex < 2; ++tex) {
    for (size_t cell = 0; cell < static_cast<size_t>(R) * R; ++cell)
      for (int c = 0; c < 4; ++c) {
        // Weights lie interleaved by cell. Layer 5, for example, is texture 1, channel 1; channels
        // past the last layer get 0.
        int layer = tex * 4 + c;
        // A map never written puts all the weight on the first layer.
        float w = written ? (layer < L ? a[cell * L + layer] : 0) : (layer == 0 ? 1.0f : 0.0f);
        // Adding a half rounds to the nearest step: a weight of 0.5 gives 128. The clamp keeps the
        // cast within a byte.
        px[cell * 4 + c] = static_cast<uint8_t>(std::clamp(w, 0.0f, 1.0f) * 255.0f + 0.5f);
      }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, s.weights[tex]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, R, R, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
}

// Rebuilds all the trees of a terrain: for each shape it collects the instances, sorts them by
// chunk and uploads mesh and instances. Positions are stored in world space, with the terrain's
// origin already added.
void TerrainGl::BuildTrees(State& s, Terrain& t) {
  const TerrainData& d = *t.terrainData;
  const auto& shapes = t.treeShapes();
  s.treesVersion = d.treesVersion;
  s.treeHeightsVersion = d.heightsVersion;
  s.treeShapes = shapes.data();
  s.treeShapeCount = shapes.size();
  s.ReleaseTrees();
  const Vec3 origin = t.transform()->position();
  // Must be the same count as in DrawTrees, or the ranges would be read for the wrong chunk.
  const int chunks = std::max(1, s.chunks);
  struct Placed {
    int chunk;
    uint32_t order;  // thinning keeps the first of each chunk
    float data[12];
  };
  for (size_t proto = 0; proto < shapes.size(); ++proto) {
    // The slot is added before the mesh is tested, so a shape without one still leaves its place
    // filled.
    s.prototypes.emplace_back();
    Prototype& p = s.prototypes.back();
    const MeshPtr& mesh = shapes[proto].mesh;
    if (!mesh || mesh->vertices.empty() || mesh->triangles.empty()) continue;
    p.tint = shapes[proto].color;
    std::vector<Placed> placed;
    for (size_t i = 0; i < d.treeInstances.size(); ++i) {
      const TreeInstance& tree = d.treeInstances[i];
      if (tree.prototypeIndex != static_cast<int>(proto)) continue;
      float nx = std::clamp(tree.position.x, 0.0f, 1.0f), nz = std::clamp(tree.position.z, 0.0f, 1.0f);
      // Trees stand on the ground where they are, a little sunk so that a
      // trunk on a slope does not show its foot.
      Vec3 w = origin + Vec3{nx * d.size.x, d.GetInterpolatedHeight(nx, nz) - 0.3f, nz * d.size.z};
      // A tree at exactly 1.0 would fall in a chunk past the end, so the index is held to the last
      // one.
      int cx = std::min(chunks - 1, static_cast<int>(nx * chunks)), cz = std::min(chunks - 1, static_cast<int>(nz * chunks));
      // The same thinning order as the trees' colliders.
      Placed pl{cz * chunks + cx, TreeThinningOrder(i), {}};
      // A rotation of 0 is taken as not chosen and replaced by a turn from the tree's index, which
      // stays the same over rebuilds.
      float turn = tree.rotation != 0 ? tree.rotation : Unit(Hash(static_cast<uint32_t>(i) + 99)) * 6.2831853f;
      // Three groups of four floats, read as attributes 4, 5 and 6: position and turn, the two
      // scales with two spare zeros, then the colour. DrawTrees uses the same layout and a stride
      // of 12 floats.
      const float v[12] = {w.x, w.y, w.z, turn, tree.widthScale, tree.heightScale, 0, 0,
                           tree.color.r, tree.color.g, tree.color.b, tree.color.a};
      std::memcpy(pl.data, v, sizeof v);
      placed.push_back(pl);
    }
    // Sorting by chunk makes each chunk one unbroken run. Within it the thinning order decides, so
    // drawing fewer trees means drawing the start of the run.
    std::sort(placed.begin(), placed.end(),
              [](const Placed& a, const Placed& b) { return a.chunk != b.chunk ? a.chunk < b.chunk : a.order < b.order; });
    p.ranges.assign(static_cast<size_t>(chunks) * chunks, {0, 0});
    std::vector<float> inst;
    inst.reserve(placed.size() * 12);
    for (size_t i = 0; i < placed.size(); ++i) {
      auto& r = p.ranges[static_cast<size_t>(placed[i].chunk)];
      // The first instance seen for a chunk marks its start; the sorting guarantees that the rest
      // follow directly.
      if (r.second == 0) r.first = static_cast<int>(i);
      ++r.second;
      inst.insert(inst.end(), placed[i].data, placed[i].data + 12);
    }
    // The prototype's mesh: position, normal, colour.
    std::vector<float> verts;
    verts.reserve(mesh->vertices.size() * 10);
    for (size_t i = 0; i < mesh->vertices.size(); ++i) {
      Vec3 v = mesh->vertices[i];
      // Normals and colours are used only if there is one for each vertex. Otherwise the normal
      // points up and the colour is white.
      Vec3 n = mesh->normals.size() == mesh->vertices.size() ? mesh->normals[i] : Vec3{0, 1, 0};
      Color c = mesh->colors.size() == mesh->vertices.size() ? mesh->colors[i] : Color::White();
      verts.insert(verts.end(), {v.x, v.y, v.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a});
    }
    glGenVertexArrays(1, &p.vao);
    glGenBuffers(1, &p.meshVbo);
    glGenBuffers(1, &p.ibo);
    glGenBuffers(1, &p.instances);
    glBindVertexArray(p.vao);
    glBindBuffer(GL_ARRAY_BUFFER, p.meshVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(float)), verts.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 10 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 10 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, 10 * sizeof(float), reinterpret_cast<void*>(6 * sizeof(float)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, p.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->triangles.size() * sizeof(uint32_t)),
                 mesh->triangles.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, p.instances);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::max<size_t>(1, inst.size()) * sizeof(float)),
                 inst.empty() ? nullptr : inst.data(), GL_STATIC_DRAW);
    // Only switched on here, advancing once per instance. Their offsets are set by DrawTrees, as
    // they differ from chunk to chunk.
    for (int a = 4; a <= 6; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    p.indexCount = static_cast<GLsizei>(mesh->triangles.size());
  }
}

// Scatters tufts around the camera for every detail layer. All choices come from hashes of cell,
// layer and tuft number, so ground covered by two builds in a row gets the same tufts and nothing
// jumps.
void TerrainGl::BuildGrass(State& s, Terrain& t, Vec3 camera, float radius, float perDensity) {
  const TerrainData& d = *t.terrainData;
  s.ReleaseGrass();
  // Recorded before the early return below, so settings that give no grass do not cause a rebuild
  // each frame.
  s.grassBuilt = true;
  s.grassCentre = camera;
  s.grassRadius = radius;
  s.grassPerDensity = perDensity;
  s.grassMinHeight = t.detailMinHeight;
  s.grassDetailsVersion = d.detailsVersion;
  s.grassHeightsVersion = d.heightsVersion;
  const int D = d.detailResolution();
  if (D <= 0 || radius <= 0 || perDensity <= 0) return;
  const Vec3 origin = t.transform()->position();
  const float cx = d.size.x / D, cz = d.size.z / D;
  // Built a little wider than drawn, so that a moving camera meets no edge
  // before the next build.
  const float reach = radius * 1.2f;
  const Vec3 local = camera - origin;
  // The cell window around the camera, with x1 and y1 exclusive. Clamping to 0 and D leaves it
  // empty when the camera is far off the terrain, and the layers are then skipped.
  const int x0 = std::clamp(static_cast<int>((local.x - reach) / cx), 0, D), x1 = std::clamp(static_cast<int>((local.x + reach) / cx) + 1, 0, D);
  const int y0 = std::clamp(static_cast<int>((local.z - reach) / cz), 0, D), y1 = std::clamp(static_cast<int>((local.z + reach) / cz) + 1, 0, D);
  const auto& prototypes = d.detailPrototypes();
  for (size_t layer = 0; layer < prototypes.size(); ++layer) {
    s.grass.emplace_back();
    State::Grass& g = s.grass.back();
    g.texture = prototypes[layer].prototypeTexture;
    if (!g.texture || x1 <= x0 || y1 <= y0) continue;
    std::vector<int> cells = d.GetDetailLayer(x0, y0, x1 - x0, y1 - y0, static_cast<int>(layer));
    std::vector<float> inst;
    for (int y = y0; y < y1 && g.count < kMaxGrassPerLayer; ++y)
      for (int x = x0; x < x1 && g.count < kMaxGrassPerLayer; ++x) {
        // The returned block covers only the window, so its rows are x1 - x0 wide and start at y0.
        int density = cells[static_cast<size_t>(y - y0) * (x1 - x0) + (x - x0)];
        if (density <= 0) continue;
        const uint32_t cell = Hash(static_cast<uint32_t>(y) * 65537u + static_cast<uint32_t>(x) * 31u + static_cast<uint32_t>(layer) * 977u);
        // The fraction becomes a chance. Density 3 at 0.5 tufts each wants 1.5: one tuft for
        // certain and a second in about half of such cells.
        float want = density * perDensity;
        int tufts = static_cast<int>(want) + (Unit(cell) < want - std::floor(want) ? 1 : 0);
        for (int k = 0; k < tufts && g.count < kMaxGrassPerLayer; ++k) {
          uint32_t h = Hash(cell + static_cast<uint32_t>(k) * 0x9E3779B9u);
          float px = (x + Unit(h)) * cx, pz = (y + Unit(Hash(h + 1))) * cz;
          // Cuts the square window down to a circle. Skipped tufts do not count towards the cap.
          if ((Vec2{px - local.x, pz - local.z}).Length() > reach) continue;
          float height = d.GetInterpolatedHeight(px / d.size.x, pz / d.size.z);
          if (height < t.detailMinHeight) continue;
          float size = 0.8f + 0.5f * Unit(Hash(h + 2));
          // Eight floats for each tuft, read below as attributes 4 and 5. The sizes come from a
          // factor between 0.8 and 1.3.
          inst.insert(inst.end(), {origin.x + px, origin.y + height - 0.05f, origin.z + pz, Unit(Hash(h + 3)) * 3.14159f,
                                   0.9f * size, 0.6f * size, 0.8f + 0.3f * Unit(Hash(h + 4)), 0});
          ++g.count;
        }
      }
    // The layer keeps vao 0, which DrawGrass passes over.
    if (g.count == 0) continue;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.instances);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, grassMesh_[0]);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    // Bound while g.vao is bound, which is how the vertex array comes to remember the shared
    // indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, grassMesh_[1]);
    glBindBuffer(GL_ARRAY_BUFFER, g.instances);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(inst.size() * sizeof(float)), inst.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    glVertexAttribDivisor(4, 1);
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(4 * sizeof(float)));
    glVertexAttribDivisor(5, 1);
    glBindVertexArray(0);
  }
}

// ---- drawing ----------------------------------------------------------------------------------

TerrainGl::Stats TerrainGl::Draw(const CameraPass& pass) {
  Stats stats;
  if (Terrain::All().empty() || !pass.camera) return stats;
  // A camera drawing with a replacement shader wants only what that shader
  // can draw: the depth shader draws the ground and the trees (no grass,
  // whose tufts are too thin to matter), any other draws no terrain.
  const ShaderPtr& replacement = pass.camera->replacementShader();
  const bool depth = replacement && replacement->name == "Racer/Depth";
  if (replacement && !depth) return stats;
  if (!Ready()) return stats;
  ++frame_;
  for (Terrain* t : Terrain::All()) {
    if (!t->terrainData || !t->gameObject()->activeInHierarchy()) continue;
    // A terrain is drawn only if the camera's mask has the bit of its layer; the clamp keeps the
    // shift within 32 bits.
    if (!(pass.camera->cullingMask & (1 << std::clamp(t->gameObject()->layer, 0, 31)))) continue;
    State& s = StateFor(*t);
    s.lastFrame = frame_;
    // Set again for each terrain, since the grass of the one before leaves culling switched off.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // Ground and trees show their outsides only (the pass has set which
    // winding is outside, turned round for a mirror); tufts both sides.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    DrawGround(s, *t, pass, stats, depth ? programs_->groundDepth : programs_->ground);
    if (t->drawTreesAndFoliage) {
      DrawTrees(s, *t, pass, stats, depth ? programs_->treesDepth : programs_->trees);
      if (depth) continue;
      glDisable(GL_CULL_FACE);
      DrawGrass(s, *t, pass, stats);
    }
  }
  // Terrains gone since: free their copies.
  for (auto it = states_.begin(); it != states_.end();) {
    // The key may point to a terrain already destroyed, so it is only compared, not followed.
    bool listed = std::find(Terrain::All().begin(), Terrain::All().end(), it->first) != Terrain::All().end();
    if (!listed) {
      it->second->Release();
      it = states_.erase(it);
    } else {
      ++it;
    }
  }
  // The cache holds weak pointers, so it does not keep textures alive; entries of freed ones are
  // swept out here.
  for (auto it = flatMaps_.begin(); it != flatMaps_.end();)
    it = it->second.texture.expired() ? flatMaps_.erase(it) : std::next(it);
  // Leaves no vertex array bound, so that later index buffer bindings cannot alter one of these.
  glBindVertexArray(0);
  glUseProgram(0);
  glActiveTexture(GL_TEXTURE0);
  return stats;
}

// Sets up ground or depth program p, then draws the chunks in view. Uniforms the depth program
// lacks are ignored by GL.
void TerrainGl::DrawGround(State& s, Terrain& t, const CameraPass& pass, Stats& stats, GLuint p) {
  const TerrainData& d = *t.terrainData;
  glUseProgram(p);
  SceneUniforms(p, pass);
  const Vec3 origin = t.transform()->position();
  glUniform1i(Loc(p, "uRes"), s.res);
  glUniform3f(Loc(p, "uSize"), d.size.x, d.size.y, d.size.z);
  glUniform3f(Loc(p, "uOrigin"), origin.x, origin.y, origin.z);
  glUniform1i(Loc(p, "uLayerCount"), std::min(s.layers, kTerrainMaxLayers));
  glUniform1f(Loc(p, "uAlphaRes"), static_cast<float>(s.alphaRes));
  glUniform3f(Loc(p, "uBaseColor"), 0.42f, 0.62f, 0.3f);
  float tiles[kTerrainMaxLayers * 4] = {}, colors[kTerrainMaxLayers * 4] = {};
  // Every texture is made ready first: an upload binds unit 0.
  GLuint layerTex[kTerrainMaxLayers], bumpTex[kTerrainMaxLayers];
  float bumpOn[kTerrainMaxLayers];
  // Goes through every slot, used or not, so that each sampler has a texture and the arrays hold
  // no stray values. A tile size of zero or less becomes 15.
  for (int i = 0; i < kTerrainMaxLayers; ++i) {
    const TerrainLayer* layer = i < s.layers ? &d.terrainLayers[static_cast<size_t>(i)] : nullptr;
    Vec2 tile = layer ? layer->tileSize : Vec2{15, 15};
    tiles[i * 4] = tile.x > 0 ? tile.x : 15;
    tiles[i * 4 + 1] = tile.y > 0 ? tile.y : 15;
    Color c = GlobalColor("_Color" + std::to_string(i));
    colors[i * 4] = c.r;
    colors[i * 4 + 1] = c.g;
    colors[i * 4 + 2] = c.b;
    colors[i * 4 + 3] = c.a;
    layerTex[i] = owner_.TextureId(layer ? layer->diffuseTexture : nullptr);
    const ShaderValue* bump = Shader::globals().Get("_Bump" + std::to_string(i));
    const bool bends = bump && bump->texture && !IsFlatNormalMap(bump->texture);
    bumpOn[i] = bends ? 1.0f : 0.0f;
    bumpTex[i] = bends ? owner_.TextureId(bump->texture) : programs_->flatNormal;
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, s.heights);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, s.weights[0]);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, s.weights[1]);
  for (int i = 0; i < kTerrainMaxLayers; ++i) {
    // These units must match those Ready stored in the program.
    glActiveTexture(GL_TEXTURE3 + i);
    glBindTexture(GL_TEXTURE_2D, layerTex[i]);
    glActiveTexture(GL_TEXTURE3 + kTerrainMaxLayers + i);
    glBindTexture(GL_TEXTURE_2D, bumpTex[i]);
  }
  glUniform4fv(Loc(p, "uTile"), kTerrainMaxLayers, tiles);
  glUniform4fv(Loc(p, "uLayerColor"), kTerrainMaxLayers, colors);
  glUniform1fv(Loc(p, "uBumpOn"), kTerrainMaxLayers, bumpOn);
  glUniform1i(Loc(p, "uTextured"), CurrentTerrainDetail().layerTextures ? 1 : 0);

  const Frustum frustum(pass.projection * pass.view);
  const float cellX = d.size.x / static_cast<float>(std::max(1, s.res - 1));
  const float cellZ = d.size.z / static_cast<float>(std::max(1, s.res - 1));
  const float lodDistance = CurrentTerrainDetail().lodDistance;
  const GLint chunkLoc = Loc(p, "uChunk"), skirtLoc = Loc(p, "uSkirt");
  // Nearest first, so that the depth test spares the hidden ground its shading.
  struct Visible {
    float distance;
    int cx, cz;
  };
  std::vector<Visible> visible;
  for (int cz = 0; cz < s.chunks; ++cz)
    for (int cx = 0; cx < s.chunks; ++cx) {
      Vec2 range = s.chunkHeights[static_cast<size_t>(cz) * s.chunks + cx];
      // The 32 in the box below is twice the coarsest step of 16, which for square cells matches
      // the skirt depth set further down. More levels or a deeper skirt need a larger number, or
      // chunks would vanish with their skirts still in view.
      const float spanX = kChunkCells * cellX, spanZ = kChunkCells * cellZ;
      // Down to the deepest skirt below.
      Vec3 lo = origin + Vec3{cx * spanX, range.x - 1 - cellX * 32, cz * spanZ};
      Vec3 hi = origin + Vec3{(cx + 1) * spanX, range.y + 1, (cz + 1) * spanZ};
      if (!frustum.Touches(Bounds::FromMinMax(lo, hi))) continue;
      Vec3 c = pass.cameraPosition;
      // The nearest point uses the real height range, not the box with its skirt. A camera over
      // the chunk is thus measured down to its highest sample, and one inside the range has
      // distance 0.
      Vec3 nearest{std::clamp(c.x, lo.x, hi.x), std::clamp(c.y, range.x + origin.y, range.y + origin.y), std::clamp(c.z, lo.z, hi.z)};
      visible.push_back({(nearest - c).Length(), cx, cz});
    }
  std::sort(visible.begin(), visible.end(), [](const Visible& a, const Visible& b) { return a.distance < b.distance; });
  for (const Visible& v : visible) {
    // Each level reaches twice as far as the one before. With lodDistance 100, level 0 goes to
    // 100, level 1 to 200, level 2 to 400, level 3 to 800, and level 4 takes the rest; a chunk 250
    // away gets level 2.
    int level = 0;
    while (level + 1 < kLodCount && v.distance > lodDistance * static_cast<float>(1 << level)) ++level;
    const int step = 1 << level;
    // The offset is in height cells, like the grid's points: chunk (2, 1) starts at cell (64, 32).
    glUniform2i(chunkLoc, v.cx * kChunkCells, v.cz * kChunkCells);
    // Deep enough to fill the gap to a coarser neighbour's edge.
    glUniform1f(skirtLoc, 1.0f + std::max(cellX, cellZ) * static_cast<float>(step) * 2.0f);
    const Lod& lod = *lods_[static_cast<size_t>(level)];
    glBindVertexArray(lod.vao);
    glDrawElements(GL_TRIANGLES, lod.indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    ++stats.chunks;
    stats.triangles += lod.indexCount / 3;
  }
}

void TerrainGl::DrawTrees(State& s, Terrain& t, const CameraPass& pass, Stats& stats, GLuint p) {
  // Draws each chunk's trees with one instanced call per shape. Chunks beyond the tree distance or
  // out of view are skipped whole.
  if (s.prototypes.empty()) return;
  const TerrainData& d = *t.terrainData;
  const TerrainDetail detail = CurrentTerrainDetail();
  const float reach = t.treeDistance * detail.treeDistanceScale;
  if (reach <= 0 || detail.treeDensity <= 0) return;
  glUseProgram(p);
  SceneUniforms(p, pass);
  const GLint tintLoc = Loc(p, "uTint");
  const Vec3 origin = t.transform()->position();
  const Frustum frustum(pass.projection * pass.view);
  const int chunks = std::max(1, s.chunks);
  const float sx = d.size.x / chunks, sz = d.size.z / chunks;
  const GLsizei stride = 12 * sizeof(float);
  for (int cz = 0; cz < chunks; ++cz)
    for (int cx = 0; cx < chunks; ++cx) {
      const size_t chunk = static_cast<size_t>(cz) * chunks + cx;
      // Without a range for the chunk, the full height of the terrain is used. The 30 added to the
      // top below leaves room for the trees above the ground.
      Vec2 range = chunk < s.chunkHeights.size() ? s.chunkHeights[chunk] : Vec2{0, d.size.y};
      Vec3 lo = origin + Vec3{cx * sx, range.x - 1, cz * sz}, hi = origin + Vec3{(cx + 1) * sx, range.y + 30, (cz + 1) * sz};
      Vec3 c = pass.cameraPosition;
      // Taking the camera's own height makes this a distance over the ground, so flying higher
      // does not make trees disappear.
      Vec3 nearest{std::clamp(c.x, lo.x, hi.x), c.y, std::clamp(c.z, lo.z, hi.z)};
      if ((nearest - c).Length() > reach) continue;
      if (!frustum.Touches(Bounds::FromMinMax(lo, hi))) continue;
      for (Prototype& proto : s.prototypes) {
        if (!proto.vao || chunk >= proto.ranges.size() || proto.ranges[chunk].second == 0) continue;
        auto [first, count] = proto.ranges[chunk];
        // Rounded up and at least 1, so a chunk with trees does not go bare. Ten trees at density
        // 0.25 give 3, the first three in thinning order. Densities above 1 draw what is there and
        // no more.
        const int n = std::max(1, static_cast<int>(std::ceil(count * std::min(1.0f, detail.treeDensity))));
        glBindVertexArray(proto.vao);
        glUniform4f(tintLoc, proto.tint.r, proto.tint.g, proto.tint.b, 1);
        glBindBuffer(GL_ARRAY_BUFFER, proto.instances);
        // OpenGL 3.3 and ES 3.0 have no draw call with a base instance, so the attribute pointers
        // are moved to the chunk's first tree instead. Instance 40 starts at byte 40 * 48 = 1920.
        // The instance buffer must be bound first, as glVertexAttribPointer takes the buffer from
        // there.
        const uintptr_t base = static_cast<uintptr_t>(first) * stride;
        glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base));
        glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + 4 * sizeof(float)));
        glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + 8 * sizeof(float)));
        glDrawElementsInstanced(GL_TRIANGLES, proto.indexCount, GL_UNSIGNED_INT, nullptr, n);
        ++stats.drawCalls;
        stats.trees += n;
        stats.triangles += proto.indexCount / 3 * n;
      }
    }
}

void TerrainGl::DrawGrass(State& s, Terrain& t, const CameraPass& pass, Stats& stats) {
  const TerrainData& d = *t.terrainData;
  if (d.detailResolution() <= 0 || d.detailPrototypes().empty()) return;
  const TerrainDetail detail = CurrentTerrainDetail();
  const float radius = t.detailObjectDistance * detail.grassDistanceScale;
  // The grass follows the main camera; other cameras (mirrors, maps) see
  // what was built for it.
  const bool mainCamera = pass.camera == Camera::main() || !Camera::main();
  if (mainCamera) {
    // Only movement over the ground counts. At radius 80 a rebuild comes after 12, while the grass
    // was laid out to 96, so the edge at 80 + 12 = 92 is still covered.
    const bool moved = (Vec2{pass.cameraPosition.x - s.grassCentre.x, pass.cameraPosition.z - s.grassCentre.z}).Length() >
                       radius * 0.15f;
    if (!s.grassBuilt || moved || s.grassRadius != radius || s.grassPerDensity != detail.grassPerDensity ||
        s.grassDetailsVersion != d.detailsVersion || s.grassHeightsVersion != d.heightsVersion ||
        s.grassMinHeight != t.detailMinHeight)
      BuildGrass(s, t, pass.cameraPosition, radius, detail.grassPerDensity);
  }
  if (s.grass.empty()) return;
  const GLuint p = programs_->grass;
  glUseProgram(p);
  SceneUniforms(p, pass);
  glUniform1f(Loc(p, "uRadius"), radius);
  for (State::Grass& g : s.grass) {
    if (!g.vao || g.count == 0) continue;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, owner_.TextureId(g.texture));
    glBindVertexArray(g.vao);
    // The 12 indices are the two crossed quads, hence 4 triangles for each tuft in the count
    // below.
    glDrawElementsInstanced(GL_TRIANGLES, 12, GL_UNSIGNED_INT, nullptr, g.count);
    ++stats.drawCalls;
    stats.grass += g.count;
    stats.triangles += 4 * g.count;
  }
}

}  // namespace racer
