#include "backends/render3d.h"

#include <SDL.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <set>
#include <type_traits>

#include "engine/engine.h"
#include "backends/gl_program.h"
#include "engine/log.h"
#include "engine/render/dynamic_resolution.h"
#include "backends/render3d_shaders.h"
#include "backends/shader_variants.h"
#include "backends/terrain_gl.h"
#include "engine/terrain/terrain.h"

namespace racer {

namespace {

// The order must match kBuiltinNames, because each value indexes both that table and
// Program::builtin. kBuiltinCount stays last, as it sizes the two arrays.
enum Builtin {
  kModel, kView, kViewProj, kInvViewProj, kNormalMatrix, kCameraPos, kLightDir, kLightColor, kAmbient,
  kSkyTop, kSkyHorizon, kSkyBottom, kFogColor, kFogParams, kNearFar, kTime, kPixelLights, kBuiltinCount
};
const char* const kBuiltinNames[kBuiltinCount] = {
    "uModel", "uView", "uViewProj", "uInvViewProj", "uNormalMatrix", "uCameraPos", "uLightDir", "uLightColor",
    "uAmbient", "uSkyTop", "uSkyHorizon", "uSkyBottom", "uFogColor", "uFogParams", "uNearFar", "uTime",
    "uPixelLights"};

// The interleaved layout of the vertex buffer. MeshFor takes offsets and stride from it, and
// attribute locations 0 to 3 follow the field order, so a new or moved field needs a change there
// and in the vertex shaders.
struct Vertex {
  float pos[3];
  float normal[3];
  float uv[2];
  uint8_t color[4];
};

// A location of -1 means the linked program does not use the uniform. The setters below skip it in
// the same way, so callers can set values without knowing what the shader reads.
void SetVec3(GLint loc, Vec3 v) {
  if (loc >= 0) glUniform3f(loc, v.x, v.y, v.z);
}
void SetColor3(GLint loc, Color c) {
  if (loc >= 0) glUniform3f(loc, c.r, c.g, c.b);
}
void SetMat4(GLint loc, const Mat4& m) {
  if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, m.m);
}

// Returns before the inverse is worked out when the shader has no use for normals, which saves
// that cost for each object drawn.
void SetNormalMatrix(GLint loc, const Mat4& model) {
  if (loc < 0) return;
  // The inverse transpose of the linear part keeps normals upright under
  // scaling. GL reads columns, and a transpose's columns are the rows of
  // the inverse.
  Mat4 inv = model.AffineInverse();
  float m3[9] = {inv.at(0, 0), inv.at(0, 1), inv.at(0, 2), inv.at(1, 0), inv.at(1, 1), inv.at(1, 2),
                 inv.at(2, 0), inv.at(2, 1), inv.at(2, 2)};
  glUniformMatrix3fv(loc, 1, GL_FALSE, m3);
}

// Clamps first, because converting a float outside the byte's range is undefined. The added half
// rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// The pixels of a w x h buffer that a pass's scissor (fractions) keeps.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Covers(int w, int h) const { return x0 <= 0 && y0 <= 0 && x1 >= w && y1 >= h; }
};
// Rounds outward so that partly covered pixels are kept: with w = 101, x = 0.25 and width = 0.5,
// the edges 25.25 and 75.75 become 25 and 76.
PixelBox ScissorBox(const Rect& s, int w, int h) {
  auto edge = [](float f, int n, bool up) {
    // An infinite or NaN edge opens the box to that side of the buffer; a NaN would otherwise pass
    // through the clamp into an undefined integer conversion.
    if (!std::isfinite(f)) return up ? n : 0;
    const float px = std::clamp(f, 0.0f, 1.0f) * static_cast<float>(n);
    return static_cast<int>(up ? std::ceil(px) : std::floor(px));
  };
  PixelBox b{edge(s.x, w, false), edge(s.y, h, false), edge(s.x + s.width, w, true), edge(s.y + s.height, h, true)};
  // A negative width or height can put the far edge before the near one. The box then becomes
  // empty, which DrawCamera checks for before it draws.
  b.x1 = std::max(b.x1, b.x0);
  b.y1 = std::max(b.y1, b.y0);
  return b;
}

// Errors that would repeat every frame are logged once.
void LogOnce(const std::string& key, const std::string& text) {
  // The set lives as long as the process, so the key decides what counts as a repeat. Callers put
  // a version in the key where a changed object should be able to report again.
  static std::set<std::string> seen;
  if (seen.insert(key).second) Log::Error(text);
}

}  // namespace

// One linked GL program with its uniform locations. programs_ owns it while shader slots hold bare
// pointers, so several shaders can share one and deleting it means clearing those pointers.
struct Render3d::Program {
  GLuint id = 0;
  uint64_t lastUsed = 0;  // frame
  GLint builtin[kBuiltinCount];
  struct Prop {
    std::string name;  // as the material names it ("_MainTex" for "_MainTex_ST")
    GLint loc = -1;
    GLenum type = 0;
    int unit = -1;  // samplers
    // Value is sent according to its GLSL type. Placement and TexelSize are vec4s worked out from
    // the texture property whose name remains once the suffix is cut off.
    enum Kind { Value, Placement, TexelSize } kind = Value;
  };
  std::vector<Prop> props;
  // The pass whose camera uniforms this program holds. Uniform values stay in a GL program between
  // uses, so one upload per pass is enough.
  uint64_t cameraSerial = 0;
};

struct Render3d::GpuMesh {
  std::weak_ptr<Mesh> mesh;
  GLuint vao = 0, vbo = 0, ibo = 0;
  uint32_t version = 0;
  bool valid = false;
  Vec3 lo, hi;  // of the vertices as uploaded
  bool hasVertices = false;
  int64_t bytes = 0;  // of the GPU copy
  // There is no destructor that frees the GL names, here or in the two structs below. Whoever
  // drops an object has to call Release first, with the owning context current, unless that
  // context is gone.
  void Release() {
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
  }
};

struct Render3d::GpuTexture {
  std::weak_ptr<Texture> texture;
  GLuint id = 0;
  uint32_t version = 0;
  int64_t bytes = 0;  // of the GPU copy, mipmaps included
  void Release() { glDeleteTextures(1, &id); }
};

struct Render3d::GpuTarget {
  std::weak_ptr<Texture> texture;  // the render texture's colour
  GLuint fbo = 0, color = 0, depth = 0;
  // A render texture's colour is a texture the materials sample; the
  // anti-aliasing and resolve buffers' colour is a renderbuffer.
  bool colorIsTexture = false;
  int width = 0, height = 0, depthBits = 0, samples = 0;
  uint64_t lastUsed = 0;  // frame (the pass's own buffers)
  int64_t bytes() const {
    if (!fbo) return 0;
    const int64_t px = static_cast<int64_t>(width) * height * std::max(1, samples);
    return px * 4 + (depth ? px * 4 : 0);
  }
  void Release() {
    glDeleteFramebuffers(1, &fbo);
    if (colorIsTexture) glDeleteTextures(1, &color);
    else glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
  }
  // Colour renderbuffer and, with `withDepth`, a 24-bit depth one, of a
  // size and sample count (0: one sample); the framebuffer's status, and
  // the names released unless it is complete.
  GLenum MakeBuffers(int w, int h, int sampleCount, bool withDepth) {
    width = w;
    height = h;
    samples = sampleCount;
    depthBits = withDepth ? 24 : 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    if (withDepth) {
      glGenRenderbuffers(1, &depth);
      glBindRenderbuffer(GL_RENDERBUFFER, depth);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
      Release();
      fbo = color = depth = 0;
    }
    return status;
  }
};

// A camera's kept picture of its static objects and sky, and what it shows.
struct Render3d::StaticPicture {
  GpuTarget buffers;
  std::vector<unsigned char> key;   // what the picture in the buffers shows
  std::vector<unsigned char> seen;  // what the last frame would have shown
  int changedFrames = 0;            // frames in a row whose view changed
  uint64_t askedFor = 0;            // the last frame the camera drew
  bool failed = false;              // buffers of this size cannot be made here
};

namespace {

// Frees and forgets the GPU copies whose model object is gone.
template <class Map, class Gone>
void DropWhere(Map& map, Gone gone) {
  // erase returns the next iterator, so the loop steps forward itself only when the entry stays.
  for (auto it = map.begin(); it != map.end();) {
    if (gone(*it->second)) {
      it->second->Release();
      it = map.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace

Render3d::Render3d() : terrain_(std::make_unique<TerrainGl>(*this)) {}

Render3d::~Render3d() {
  if (context_ && SDL_GL_GetCurrentContext() == context_) {
    for (auto& [k, p] : programs_) glDeleteProgram(p->id);
    for (auto& [k, m] : meshes_) m->Release();
    for (auto& [k, t] : textures_) t->Release();
    for (auto& [k, t] : targets_) t->Release();
    for (auto& t : msaa_) t->Release();
    if (resolve_) resolve_->Release();
    if (scaled_ && scaled_->fbo) scaled_->Release();
    if (overlay_ && overlay_->fbo) overlay_->Release();
    for (auto& [k, p] : pictures_) p->buffers.Release();
    glDeleteTextures(1, &white_);
    glDeleteVertexArrays(1, &emptyVao_);
    terrain_->Release();
  }
  Forget();
  if (Graphics::backend() == this) Graphics::SetBackend(nullptr);
}

void Render3d::Forget() {
  // Render textures outlive this pass; their GPU names must not.
  for (auto& [k, t] : targets_)
    if (auto tex = t->texture.lock()) tex->gpu = 0;
  terrain_->Forget();
  programs_.clear();
  slotsByShader_.clear();
  meshes_.clear();
  textures_.clear();
  targets_.clear();
  msaa_.clear();
  resolve_.reset();
  scaled_.reset();
  overlay_.reset();
  pictures_.clear();
  white_ = 0;
  emptyVao_ = 0;
  context_ = nullptr;
}

bool Render3d::Ready() {
  void* ctx = SDL_GL_GetCurrentContext();
  if (!ctx) return false;
  // A context made after ours was destroyed may reuse its address.
  if (ctx == context_ && emptyVao_ && glIsVertexArray(emptyVao_)) return true;
  // The old context is gone or no longer current here, so its names are forgotten rather than
  // deleted; a delete would act on the new context.
  if (context_) Forget();
  context_ = ctx;
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  es_ = version && std::strstr(version, "OpenGL ES");
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
  glGenVertexArrays(1, &emptyVao_);
  // A generated name becomes a vertex array object only once it is bound. Without this bind the
  // glIsVertexArray test above would fail on the next call and every GPU copy would be rebuilt
  // each time.
  glBindVertexArray(emptyVao_);
  glBindVertexArray(0);
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  // Stands in for a missing texture: it samples as 1 in each channel, so a shader that multiplies
  // by its texture keeps its own colour.
  const uint8_t px[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  // GL's default minifying filter expects mipmaps, and with only one level uploaded the texture
  // would count as incomplete and not sample as white.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  SystemInfo::supportsImageEffects = true;
  SystemInfo::supportsDepthTextures = true;
  Graphics::SetBackend(this);
  return true;
}

void Render3d::Sweep() {
  // Idle limits are long counts of frames, so these checks run only now and then, while copies
  // whose owner has died are looked for in each frame.
  if (frameNumber_ % kSweepEvery == 0) {
    ReleaseIdlePrograms();
    ReleaseIdleBuffers();
  }
  DropWhere(meshes_, [](const GpuMesh& m) { return m.mesh.expired(); });
  DropWhere(textures_, [](const GpuTexture& t) { return t.texture.expired(); });
  DropWhere(targets_, [](const GpuTarget& t) { return t.texture.expired(); });
}

// A camera rendered on its own, or a blit, may come before the first frame.
void Render3d::KnowScreenSize() {
  // Render sets the size in each frame, so this matters only before the first one. Without an
  // engine the size stays unset.
  if (screenW_ > 0 || !Engine::Exists()) return;
  screenW_ = Engine::Get().screen().width;
  screenH_ = Engine::Get().screen().height;
}

void Render3d::Render(Engine& engine) {
  if (!Ready()) return;
  screenW_ = engine.screen().width;
  screenH_ = engine.screen().height;
  ++frameNumber_;
  Sweep();
  frame_ = {};
  pending_ = {};
  Graphics::RenderFrame(engine);
  // Only a frame whose one screen write was a still camera's can be followed
  // by a partial one; a second write may have drawn over all of the screen.
  history_ = frame_.screenWrites == 1 && pending_.valid ? pending_ : ScreenHistory{};
  frame_.partialNext = history_.valid;
  if (frame_.screenWrites != 1) frame_.screenDrawn = {};
  screenPartial_ = false;
  last_ = frame_;
  RestoreState();
}

void Render3d::SetScreen(unsigned framebuffer, bool partial, const ClipRect& uiChanged) {
  screenFbo_ = framebuffer;
  screenPartial_ = partial;
  uiChanged_ = uiChanged;
}

void Render3d::RestoreState() {
  glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
  glViewport(0, 0, screenW_, screenH_);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glUseProgram(0);
  glBindVertexArray(0);
  glActiveTexture(GL_TEXTURE0);
}

// ---- programs ---------------------------------------------------------------------

namespace {

// The variant switches both stages are compiled with, before the libraries
// (the fragment stage's holds the shading helpers both may call).
const char* const kPixelLightsSwitch = "RACER_PIXEL_LIGHTS";
const char* const kFogSwitch = "RACER_FOG";

const ShaderLibraryReach& LibraryReach() {
  // Built on the first call and then kept, since the library text and the two switches do not
  // change.
  static const ShaderLibraryReach reach(kFragmentLibrary, {kPixelLightsSwitch, kFogSwitch});
  return reach;
}

}  // namespace

// One program per shader, stage and variant: per-pixel lighting or not, fog
// or not, as the quality level and the render settings are now. A switch the
// shader never reaches is left at 0, and shaders whose sources come out the
// same share one GL program.
Render3d::Program* Render3d::ProgramFor(const Shader& shader, Stage stage) {
  const std::string key = shader.name + (stage == Stage::Mesh ? "#mesh" : "#screen");
  ShaderSlot& slot = slotsByShader_[key];
  // The reset also clears the failure mark, the reach flags and the variant pointers. Programs of
  // the old sources stay in programs_ until ReleaseIdlePrograms finds them idle.
  if (slot.version != shader.version) slot = {shader.version};  // new sources: compiled afresh
  if (slot.failed) return nullptr;
  // Maps the current settings to an index from 0 to 3: lights add 1 and fog adds 2, so both give
  // 3. A shader that never reaches the fog switch keeps that bit at 0 and needs no second program
  // when fog is turned on. The reference returned lets the caller fill the entry.
  auto variantOf = [&slot]() -> Program*& {
    const bool pixelLights = slot.reachesLights && QualitySettings::pixelLightCount > 0;
    const bool fog = slot.reachesFog && RenderSettings::fog;
    return slot.variants[(pixelLights ? 1 : 0) + (fog ? 2 : 0)];
  };
  // The reach flags hold only after the sources have been searched, so an unknown slot must not
  // use the quick path.
  if (slot.known)
    if (Program* p = variantOf()) {
      p->lastUsed = frameNumber_;
      return p;
    }

  ShaderSources built = BuiltInShaderSources(shader.name);
  // The shader's own source comes first, then the built-in one for its name. Only the vertex stage
  // has a further default, so a shader without any fragment source cannot be drawn.
  const std::string fragBody = !shader.fragmentSource.empty() ? shader.fragmentSource : built.fragment ? built.fragment : "";
  std::string vertBody = !shader.vertexSource.empty() ? shader.vertexSource : built.vertex ? built.vertex : "";
  if (vertBody.empty()) vertBody = stage == Stage::Mesh ? kMeshVertex : kFullscreenVertex;
  if (fragBody.empty()) {
    slot.failed = true;
    LogOnce(key, "shader " + shader.name + ": no program to draw it with (give it GLSL sources)");
    return nullptr;
  }
  if (!slot.known) {
    slot.known = true;
    // Both stages have the switches and the shading helpers.
    const ShaderLibraryReach& reach = LibraryReach();
    slot.reachesLights = reach.Reaches(fragBody, kPixelLightsSwitch) || reach.Reaches(vertBody, kPixelLightsSwitch);
    slot.reachesFog = reach.Reaches(fragBody, kFogSwitch) || reach.Reaches(vertBody, kFogSwitch);
  }
  Program*& variantSlot = variantOf();
  if (variantSlot) {  // the switches it does not reach made no other program
    variantSlot->lastUsed = frameNumber_;
    return variantSlot;
  }
  const bool pixelLights = slot.reachesLights && QualitySettings::pixelLightCount > 0;
  const bool fog = slot.reachesFog && RenderSettings::fog;

  // GLSL wants #version ahead of all other code, so the header leads both sources. ES has no
  // default float precision in the fragment stage and needs the precision lines as well.
  const std::string header = es_ ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
  const char* inputs = stage == Stage::Mesh ? kMeshFragmentInputs : kFullscreenFragmentInputs;
  const std::string variant = std::string("#define ") + kPixelLightsSwitch + (pixelLights ? " 1" : " 0") + "\n#define " +
                              kFogSwitch + (fog ? " 1" : " 0") + "\n";
  const std::string vertexSource = header + variant + kShaderPrelude + kShadingLibrary + vertBody;
  const std::string fragmentSource = header + variant + kShaderPrelude + kFragmentLibrary + inputs + fragBody;
  // The key covers the complete text of both stages, with a zero byte marking where the first
  // ends. Shaders of different names whose text comes out equal therefore meet in one entry.
  const size_t sources = std::hash<std::string>{}(vertexSource + '\0' + fragmentSource);
  if (auto same = programs_.find(sources); same != programs_.end()) {
    same->second->lastUsed = frameNumber_;
    return variantSlot = same->second.get();
  }

  std::string error;
  const GLuint id = BuildGlProgram(vertexSource, fragmentSource, error);
  if (!id) {
    // The mark holds for all variants until the shader's version changes, so broken sources are
    // not compiled again in each frame. The version in the log key lets edited sources report
    // their own error.
    slot.failed = true;
    LogOnce(key + std::to_string(shader.version), "shader " + shader.name + ": " + error);
    return nullptr;
  }
  auto owned = std::make_unique<Program>();
  Program& p = *owned;
  p.id = id;
  p.lastUsed = frameNumber_;
  // A name that the linker dropped or the shader never had gives -1, which the setters skip.
  for (int i = 0; i < kBuiltinCount; ++i) p.builtin[i] = glGetUniformLocation(p.id, kBuiltinNames[i]);

  // Every active uniform whose name starts with '_' is a material property.
  GLint count = 0;
  glGetProgramiv(p.id, GL_ACTIVE_UNIFORMS, &count);
  // glUniform1i acts on the program in use, so it is bound while samplers get their units. The
  // units stay stored in the program; later draws only change which textures are bound to them.
  glUseProgram(p.id);
  int unit = 0;
  for (GLint i = 0; i < count; ++i) {
    char name[256] = {};
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(p.id, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
    if (name[0] != '_') continue;
    Program::Prop prop;
    prop.name = name;
    prop.type = type;
    prop.loc = glGetUniformLocation(p.id, name);
    auto endsWith = [&](const char* suffix) {
      size_t n = std::strlen(suffix);
      // The name has to be longer than the suffix, so a uniform called just "_ST" stays a plain
      // value. "_MainTex_ST" loses 3 characters and is then looked up as "_MainTex".
      return prop.name.size() > n && prop.name.compare(prop.name.size() - n, n, suffix) == 0;
    };
    if (type == GL_FLOAT_VEC4 && endsWith("_ST")) {
      prop.kind = Program::Prop::Placement;
      prop.name.resize(prop.name.size() - 3);
    } else if (type == GL_FLOAT_VEC4 && endsWith("_TexelSize")) {
      prop.kind = Program::Prop::TexelSize;
      prop.name.resize(prop.name.size() - 10);
    } else if (type == GL_SAMPLER_2D) {
      prop.unit = unit++;
      glUniform1i(prop.loc, prop.unit);
    }
    p.props.push_back(std::move(prop));
  }
  glUseProgram(0);
  // Moving the unique_ptr leaves the Program itself where it is, so p and the pointer stored in
  // the slot stay valid.
  programs_[sources] = std::move(owned);
  return variantSlot = &p;
}

// A program not drawn with for a while goes: a scene left behind gives its
// programs' memory back (about a megabyte each under a software
// rasteriser), and a screen that needs one again compiles it again.
void Render3d::ReleaseIdlePrograms() {
  for (auto it = programs_.begin(); it != programs_.end();) {
    Program* p = it->second.get();
    if (frameNumber_ - p->lastUsed <= kProgramIdleFrames) {
      ++it;
      continue;
    }
    for (auto& [key, slot] : slotsByShader_)
      for (Program*& v : slot.variants)
        if (v == p) v = nullptr;
    glDeleteProgram(p->id);
    it = programs_.erase(it);
    ++programsReleased_;
  }
}

// The multisampled, resolve and smaller-view buffers of a level or a view
// size no longer drawn at (the level changed, a mirror went) go after a
// while; a screen of the full size takes tens of megabytes at the higher levels.
void Render3d::ReleaseIdleBuffers() {
  auto idle = [this](const GpuTarget& g) { return frameNumber_ - g.lastUsed > kBufferIdleFrames; };
  std::erase_if(msaa_, [&](const std::unique_ptr<GpuTarget>& g) {
    if (!idle(*g)) return false;
    g->Release();
    return true;
  });
  for (std::unique_ptr<GpuTarget>* g : {&resolve_, &scaled_, &overlay_})
    if (*g && idle(**g)) {
      if ((*g)->fbo) (*g)->Release();
      g->reset();
    }
  // A camera gone or no longer keeping its picture: the picture goes too.
  // One on the move lets its buffers go but keeps what it has seen.
  std::erase_if(pictures_, [&](const auto& entry) {
    StaticPicture& picture = *entry.second;
    if (!idle(picture.buffers)) return false;
    if (picture.buffers.fbo) picture.buffers.Release();
    picture.buffers = GpuTarget{};
    picture.key.clear();
    picture.failed = false;
    return frameNumber_ - picture.askedFor > kBufferIdleFrames;
  });
}

Render3d::Buffers Render3d::buffers() const {
  Buffers b{static_cast<int>(msaa_.size()), resolve_ ? 1 : 0, scaled_ ? 1 : 0, 0, overlay_ && overlay_->fbo ? 1 : 0};
  for (const auto& [camera, picture] : pictures_) b.staticPictures += picture->buffers.fbo ? 1 : 0;
  return b;
}

// ---- meshes and textures ---------------------------------------------------------------

Render3d::GpuMesh* Render3d::MeshFor(const MeshPtr& mesh) {
  std::unique_ptr<GpuMesh>& slot = meshes_[mesh->id()];
  if (!slot) {
    slot = std::make_unique<GpuMesh>();
    glGenVertexArrays(1, &slot->vao);
    glGenBuffers(1, &slot->vbo);
    glGenBuffers(1, &slot->ibo);
  }
  GpuMesh& g = *slot;
  if (g.version == mesh->version() && !g.mesh.expired()) return g.valid ? &g : nullptr;
  g.mesh = mesh;
  g.version = mesh->version();
  std::string error;
  g.valid = mesh->Validate(error);
  if (!g.valid) {
    LogOnce("mesh" + std::to_string(mesh->id()) + "v" + std::to_string(mesh->version()),
            "mesh " + mesh->name + " not drawn: " + error);
    return nullptr;
  }
  std::vector<Vertex> verts(mesh->vertices.size());
  g.hasVertices = !verts.empty();
  if (g.hasVertices) g.lo = g.hi = mesh->vertices[0];
  for (size_t i = 0; i < verts.size(); ++i) {
    Vertex& v = verts[i];
    const Vec3 p = mesh->vertices[i];
    g.lo = {std::min(g.lo.x, p.x), std::min(g.lo.y, p.y), std::min(g.lo.z, p.z)};
    g.hi = {std::max(g.hi.x, p.x), std::max(g.hi.y, p.y), std::max(g.hi.z, p.z)};
    const Vec3 n = mesh->normals.empty() ? Vec3{0, 1, 0} : mesh->normals[i];
    const Vec2 uv = mesh->uv.empty() ? Vec2{0, 0} : mesh->uv[i];
    const Color c = mesh->colors.empty() ? Color::White() : mesh->colors[i];
    v = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}};
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(), GL_STATIC_DRAW);
  g.bytes = static_cast<int64_t>(verts.size() * sizeof(Vertex) + mesh->triangles.size() * sizeof(uint32_t));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->triangles.size() * sizeof(uint32_t)),
               mesh->triangles.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, pos)));
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
  glBindVertexArray(0);
  return &g;
}

unsigned Render3d::TextureFor(const ShaderValue* v) {
  if (!v || !v->texture) return white_;
  const TexturePtr& t = v->texture;
  if (t->isRenderTarget) {
    // With its RenderTexture at hand, the GPU side can be created on first sampling. Without it,
    // only a name that TargetFor has already stored in the texture can be used.
    if (v->target) {
      if (GpuTarget* g = TargetFor(*v->target)) return g->color;
    }
    return t->gpu ? static_cast<unsigned>(t->gpu) : white_;
  }
  std::unique_ptr<GpuTexture>& slot = textures_[t.get()];
  // The map key is an address, which a new texture may have taken over from a freed one; comparing
  // the locked pointer catches that, and the version catches changed pixels. Either way the same
  // GL name receives the new picture.
  if (slot && slot->version == t->version && slot->texture.lock() == t) return slot->id;
  if (!t->EnsurePixels()) return white_;
  if (!slot) {
    slot = std::make_unique<GpuTexture>();
    glGenTextures(1, &slot->id);
  }
  slot->texture = t;
  slot->version = t->version;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, slot->id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->rgba.data());
  // The lower mipmap levels add about a third: 512 x 512 gives 1,048,576 bytes for the base and
  // 1,398,101 in total.
  slot->bytes = static_cast<int64_t>(t->width) * t->height * 4 * 4 / 3;
  // Surfaces in 3-D tile and are seen at a slant: repeat and mipmaps.
  glGenerateMipmap(GL_TEXTURE_2D);
  // Plain GL_NEAREST reads the base level only, so pixel-art textures do not blend into their
  // mipmaps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t->filterLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t->filterLinear ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  t->ReleasePixels();  // a picture from a file lives on the GPU only
  return slot->id;
}

// The temporary value carries no RenderTexture, so a render texture gives the name it already has,
// or white if it was never created.
unsigned Render3d::TextureId(const TexturePtr& texture) {
  ShaderValue v;
  v.texture = texture;
  return TextureFor(&v);
}

// ---- targets ------------------------------------------------------------------------------

Render3d::GpuTarget* Render3d::TargetFor(RenderTexture& rt) {
  std::unique_ptr<GpuTarget>& slot = targets_[&rt];
  // Another render texture may have taken a freed one's address.
  if (slot && slot->texture.lock() == rt.texture()) return slot->color ? slot.get() : nullptr;
  if (slot) slot->Release();
  slot = std::make_unique<GpuTarget>();
  GpuTarget& g = *slot;
  g.texture = rt.texture();
  g.colorIsTexture = true;
  g.width = rt.width();
  g.height = rt.height();
  g.depthBits = rt.depth();
  glGenFramebuffers(1, &g.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
  glGenTextures(1, &g.color);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, g.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, g.width, g.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // There is just one level, and the default minifying filter would need mipmaps to sample it.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Clamping keeps a filtered full-screen pass from mixing in pixels of the opposite edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.color, 0);
  if (g.depthBits > 0) {
    glGenRenderbuffers(1, &g.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
    // Two formats cover all requests: up to 16 bits gives 16, and both 24 and 32 give 24.
    glRenderbufferStorage(GL_RENDERBUFFER, g.depthBits > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16, g.width, g.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
  }
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    LogOnce("rt" + rt.name + std::to_string(g.width), "render texture " + rt.name + " " + std::to_string(g.width) + "x" +
                                                         std::to_string(g.height) + " cannot be drawn into (framebuffer status " +
                                                         std::to_string(status) + ")");
    glDeleteTextures(1, &g.color);
    // The slot stays in the map with colour 0, so later calls return null at the top instead of
    // building and failing again.
    g.color = 0;
    return nullptr;
  }
  rt.texture()->gpu = g.color;  // the interface shows it from here
  return &g;
}

Render3d::GpuTarget* Render3d::MultisampleTarget(int width, int height, int samples) {
  for (auto& t : msaa_)
    if (t->width == width && t->height == height && t->samples == samples) {
      t->lastUsed = frameNumber_;
      return t.get();
    }
  // A few sizes live at once; the oldest goes when a new one would be the fifth.
  constexpr size_t kKept = 4;
  if (msaa_.size() >= kKept) {
    msaa_.front()->Release();
    msaa_.erase(msaa_.begin());
  }
  msaa_.push_back(std::make_unique<GpuTarget>());
  GpuTarget& g = *msaa_.back();
  g.lastUsed = frameNumber_;
  if (g.MakeBuffers(width, height, samples, true) != GL_FRAMEBUFFER_COMPLETE) {
    LogOnce("msaa" + std::to_string(samples), "anti-aliasing with " + std::to_string(samples) +
                                                  " samples is not available here; drawing without");
    maxSamples_ = 0;
    msaa_.pop_back();
    return nullptr;
  }
  return &g;
}

Render3d::GpuTarget* Render3d::ResolveTarget(int width, int height) {
  if (resolve_ && resolve_->width == width && resolve_->height == height) {
    resolve_->lastUsed = frameNumber_;
    return resolve_.get();
  }
  if (resolve_) resolve_->Release();
  resolve_ = std::make_unique<GpuTarget>();
  GpuTarget& g = *resolve_;
  g.lastUsed = frameNumber_;
  if (g.MakeBuffers(width, height, 0, false) != GL_FRAMEBUFFER_COMPLETE) {
    resolve_.reset();
    return nullptr;
  }
  return &g;
}

// The smaller picture of a render scale below one: colour and depth.
Render3d::GpuTarget* Render3d::ScaledTarget(int width, int height) {
  if (scaled_ && scaled_->width == width && scaled_->height == height) {
    scaled_->lastUsed = frameNumber_;
    return scaled_->fbo ? scaled_.get() : nullptr;
  }
  if (scaled_) scaled_->Release();
  scaled_ = std::make_unique<GpuTarget>();
  GpuTarget& g = *scaled_;
  g.lastUsed = frameNumber_;
  // A failed size is remembered (no framebuffer), so that it is not tried every frame.
  if (GLenum status = g.MakeBuffers(width, height, 0, true); status != GL_FRAMEBUFFER_COMPLETE) {
    LogOnce("scaled", "a smaller 3-D view cannot be drawn here (framebuffer status " + std::to_string(status) +
                          "); drawing at full size");
    return nullptr;
  }
  return &g;
}

// The screen's view copied, with depth, for a camera that does not clear
// drawing to a screen without depth.
Render3d::GpuTarget* Render3d::OverlayTarget(int width, int height) {
  if (overlay_ && overlay_->width == width && overlay_->height == height) {
    overlay_->lastUsed = frameNumber_;
    return overlay_->fbo ? overlay_.get() : nullptr;
  }
  if (overlay_ && overlay_->fbo) overlay_->Release();
  overlay_ = std::make_unique<GpuTarget>();
  GpuTarget& g = *overlay_;
  g.lastUsed = frameNumber_;
  if (GLenum status = g.MakeBuffers(width, height, 0, true); status != GL_FRAMEBUFFER_COMPLETE) {
    LogOnce("overlay", "a camera that does not clear cannot draw with depth here (framebuffer status " +
                           std::to_string(status) + "); drawing without");
    return nullptr;
  }
  return &g;
}

bool Render3d::InStaticPicture(const DrawItem& item) {
  // A property block may change from frame to frame without a trace.
  return item.isStatic && !item.transparent && (!item.renderer || item.renderer->propertyBlock().empty());
}

namespace {

// The bytes of plain values, one after another.
struct KeyWriter {
  std::vector<unsigned char>& out;
  template <class T>
  void operator()(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* b = reinterpret_cast<const unsigned char*>(&v);
    out.insert(out.end(), b, b + sizeof(T));
  }
};

}  // namespace

// The picture is drawn anew when what it shows has changed (its key).
Render3d::GpuTarget* Render3d::StaticPictureFor(const CameraPass& pass, int width, int height, int samples, bool& stale) {
  std::unique_ptr<StaticPicture>& slot = pictures_[pass.camera];
  if (!slot) slot = std::make_unique<StaticPicture>();
  std::vector<unsigned char> key = StaticPictureKey(pass, width, height, samples);
  // A view that changes frame after frame (a camera on the move) would draw
  // its picture anew each frame and copy it in besides: while it goes on,
  // the camera draws everything straight, and the picture is taken again
  // once the view has held still for a frame. Its buffers are let go by the
  // sweep if the moving goes on.
  slot->askedFor = frameNumber_;
  slot->changedFrames = key != slot->seen ? slot->changedFrames + 1 : 0;
  if (slot->changedFrames > 0) slot->seen = key;
  if (slot->changedFrames >= 2) {
    slot->key.clear();
    return nullptr;
  }
  GpuTarget& g = slot->buffers;
  const bool sameSize = g.width == width && g.height == height && g.samples == samples;
  // A size that failed is remembered, so that it is not tried every frame.
  if (sameSize && slot->failed) return nullptr;
  if (!g.fbo || !sameSize) {
    if (g.fbo) g.Release();
    g = GpuTarget{};
    slot->key.clear();
    if (GLenum status = g.MakeBuffers(width, height, samples, true); status != GL_FRAMEBUFFER_COMPLETE) {
      LogOnce("static picture", "a camera's static picture cannot be kept here (framebuffer status " +
                                    std::to_string(status) + "); drawing everything each frame");
      slot->failed = true;
      g.lastUsed = frameNumber_;  // tried again once the sweep lets it go
      return nullptr;
    }
    slot->failed = false;
  }

  stale = slot->key != key;
  if (stale) slot->key = std::move(key);
  return &g;
}

// Everything that goes into the static picture: the view, the light, the
// render settings, the level, and each static object's mesh, material,
// shader and placement with their versions.
std::vector<unsigned char> Render3d::StaticPictureKey(const CameraPass& pass, int width, int height, int samples) {
  std::vector<unsigned char> key;
  key.reserve(512);
  KeyWriter put{key};
  put(width), put(height), put(samples), put(pass.view), put(pass.projection), put(pass.cameraPosition);
  put(pass.clearFlags), put(pass.background), put(pass.invertCulling);
  put(pass.camera->nearClipPlane), put(pass.camera->farClipPlane);
  put(pass.skybox), put(pass.skybox ? pass.skybox->version() : 0u);
  if (pass.skybox && pass.skybox->shader()) put(pass.skybox->shader()->version);
  const Light* light = Light::Main();
  put(light);
  if (light) put(light->direction()), put(light->color), put(light->intensity);
  put(RenderSettings::ambientLight), put(RenderSettings::skyTopColor), put(RenderSettings::skyHorizonColor);
  put(RenderSettings::skyBottomColor), put(RenderSettings::fog), put(RenderSettings::fogColor);
  put(RenderSettings::fogStartDistance), put(RenderSettings::fogEndDistance);
  put(QualitySettings::GetQualityLevel()), put(QualitySettings::pixelLightCount), put(Shader::globalsVersion());
  for (const DrawItem& item : pass.items) {
    if (!InStaticPicture(item)) continue;
    put(item.renderer), put(item.mesh.get()), put(item.mesh->version()), put(item.subMesh);
    put(item.material), put(item.material->version()), put(item.shader), put(item.shader->version), put(item.model);
  }
  return key;
}

// Where in the view's buffer (width x height) the objects that are not in
// the static picture land, from the corners of their meshes' bounds, a
// pixel or two wider for the stretch's filter. False when that cannot be
// told: a vertex stage of the game's own may move vertices anywhere, and a
// mesh that reaches behind the eye has no bounded picture.
bool Render3d::DynamicArea(const CameraPass& pass, int width, int height, bool pictured, ScreenHistory& out) {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  const Mat4 viewProj = pass.projection * pass.view;
  for (const DrawItem& item : pass.items) {
    if (pictured && InStaticPicture(item)) continue;
    if (!item.shader->vertexSource.empty()) return false;
    GpuMesh* mesh = MeshFor(item.mesh);
    if (!mesh || !mesh->hasVertices) continue;  // not drawn
    const Mat4 m = viewProj * item.model;
    for (int c = 0; c < 8; ++c) {
      const Vec4 corner{c & 1 ? mesh->hi.x : mesh->lo.x, c & 2 ? mesh->hi.y : mesh->lo.y, c & 4 ? mesh->hi.z : mesh->lo.z, 1};
      const Vec4 clip = Multiply(m, corner);
      if (!(clip.w > 1e-4f)) return false;
      const float px = (clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(width);
      const float py = (clip.y / clip.w * 0.5f + 0.5f) * static_cast<float>(height);
      if (!std::isfinite(px) || !std::isfinite(py)) return false;
      x0 = std::min(x0, px), y0 = std::min(y0, py), x1 = std::max(x1, px), y1 = std::max(y1, py);
    }
  }
  out.x0 = out.y0 = out.x1 = out.y1 = 0;
  out.valid = true;
  if (x1 < x0 || y1 < y0) return true;  // nothing of theirs drawn
  constexpr float kMargin = 2;
  out.x0 = static_cast<int>(std::floor(std::clamp(x0 - kMargin, 0.0f, static_cast<float>(width))));
  out.y0 = static_cast<int>(std::floor(std::clamp(y0 - kMargin, 0.0f, static_cast<float>(height))));
  out.x1 = static_cast<int>(std::ceil(std::clamp(x1 + kMargin, 0.0f, static_cast<float>(width))));
  out.y1 = static_cast<int>(std::ceil(std::clamp(y1 + kMargin, 0.0f, static_cast<float>(height))));
  return true;
}

void Render3d::BindTarget(RenderTexture* rt, const Rect& vp) {
  GLuint fbo = screenFbo_;
  if (rt)
    if (GpuTarget* g = TargetFor(*rt)) fbo = g->fbo;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(static_cast<GLint>(vp.x), static_cast<GLint>(vp.y), static_cast<GLsizei>(vp.width), static_cast<GLsizei>(vp.height));
  glEnable(GL_SCISSOR_TEST);
  glScissor(static_cast<GLint>(vp.x), static_cast<GLint>(vp.y), static_cast<GLsizei>(vp.width), static_cast<GLsizei>(vp.height));
}

// ---- uniforms -------------------------------------------------------------------------------

void Render3d::SetCameraUniforms(Program& p, const CameraPass& pass) {
  // Does its work once per program and pass. The program must already be in use, since the setters
  // write to the current one.
  if (p.cameraSerial == passSerial_) return;
  p.cameraSerial = passSerial_;
  const GLint* u = p.builtin;
  Mat4 viewProj = pass.projection * pass.view;
  SetMat4(u[kView], pass.view);
  SetMat4(u[kViewProj], viewProj);
  SetMat4(u[kInvViewProj], Inverse(viewProj));
  SetVec3(u[kCameraPos], pass.cameraPosition);
  Light* light = Light::Main();
  // Shaders get the direction towards the light, hence the minus sign. With no light the vector
  // points up and the colour is black, so it adds nothing.
  Vec3 toLight = light ? -light->direction() : Vec3{0, 1, 0};
  Color lc = light ? light->color : Color::Black();
  float li = light ? light->intensity : 0;
  SetVec3(u[kLightDir], toLight);
  if (u[kLightColor] >= 0) glUniform3f(u[kLightColor], lc.r * li, lc.g * li, lc.b * li);
  SetColor3(u[kAmbient], RenderSettings::ambientLight);
  SetColor3(u[kSkyTop], RenderSettings::skyTopColor);
  SetColor3(u[kSkyHorizon], RenderSettings::skyHorizonColor);
  SetColor3(u[kSkyBottom], RenderSettings::skyBottomColor);
  SetColor3(u[kFogColor], RenderSettings::fogColor);
  if (u[kFogParams] >= 0)
    glUniform3f(u[kFogParams], RenderSettings::fogStartDistance, RenderSettings::fogEndDistance, RenderSettings::fog ? 1.0f : 0.0f);
  if (u[kNearFar] >= 0) {
    // A pass without a camera falls back to planes at 0.1 and 100.
    float n = pass.camera ? pass.camera->nearClipPlane : 0.1f, f = pass.camera ? pass.camera->farClipPlane : 100.0f;
    glUniform2f(u[kNearFar], n, f);
  }
  if (u[kTime] >= 0) glUniform1f(u[kTime], Engine::Exists() ? static_cast<float>(Engine::Get().time().time) : 0.0f);
  if (u[kPixelLights] >= 0) glUniform1i(u[kPixelLights], QualitySettings::pixelLightCount);
}

// Sends each material property the program reads, and expects the program to be in use. With no
// material, only the block and the globals are searched.
void Render3d::SetPropertyUniforms(Program& p, const Material* m, const PropertySheet* block) {
  // The renderer's block, the material's own values, the material's shader's
  // defaults, then the globals.
  auto lookup = [&](const std::string& name) -> const ShaderValue* {
    if (block)
      if (const ShaderValue* v = block->Get(name)) return v;
    return m ? m->Resolve(name) : Shader::globals().Get(name);
  };
  for (const Program::Prop& prop : p.props) {
    const ShaderValue* v = lookup(prop.name);
    switch (prop.kind) {
      case Program::Prop::Placement: {
        // A texture that is not set gets scale 1 and offset 0, which leaves the shader's uv
        // unchanged.
        Vec2 s = v ? v->scale : Vec2{1, 1}, o = v ? v->offset : Vec2{0, 0};
        glUniform4f(prop.loc, s.x, s.y, o.x, o.y);
        continue;
      }
      case Program::Prop::TexelSize: {
        // At least 1, so the division below cannot be by zero. A 256 x 128 texture sends 1/256,
        // 1/128, 256 and 128.
        float w = v && v->texture ? static_cast<float>(std::max(1, v->texture->width)) : 1;
        float h = v && v->texture ? static_cast<float>(std::max(1, v->texture->height)) : 1;
        glUniform4f(prop.loc, 1 / w, 1 / h, w, h);
        continue;
      }
      case Program::Prop::Value: break;
    }
    // A property found nowhere is sent as its default vector rather than skipped; a skipped one
    // would keep the value of the last material drawn with this program.
    Vec4 x = v ? v->value : Vec4{};
    switch (prop.type) {
      case GL_FLOAT: glUniform1f(prop.loc, x.x); break;
      case GL_FLOAT_VEC2: glUniform2f(prop.loc, x.x, x.y); break;
      case GL_FLOAT_VEC3: glUniform3f(prop.loc, x.x, x.y, x.z); break;
      case GL_FLOAT_VEC4: glUniform4f(prop.loc, x.x, x.y, x.z, x.w); break;
      case GL_INT:
      case GL_BOOL: glUniform1i(prop.loc, static_cast<int>(x.x)); break;
      case GL_SAMPLER_2D:
        glActiveTexture(GL_TEXTURE0 + prop.unit);
        glBindTexture(GL_TEXTURE_2D, TextureFor(v));
        break;
      default: break;
    }
  }
  // Later texture uploads and binds expect unit 0 to be the active one.
  glActiveTexture(GL_TEXTURE0);
}

// ---- drawing ---------------------------------------------------------------------------------

void Render3d::DrawSky(const CameraPass& pass, bool behindGeometry) {
  Material* sky = pass.skybox;
  if (!sky) {
    // The material is made once, but its colours are copied at each draw so that changed render
    // settings show at once.
    if (!gradientSky_) gradientSky_ = Material::Create("Racer/Skybox", "Sky from the render settings");
    gradientSky_->SetColor("_TopColor", RenderSettings::skyTopColor);
    gradientSky_->SetColor("_HorizonColor", RenderSettings::skyHorizonColor);
    gradientSky_->SetColor("_BottomColor", RenderSettings::skyBottomColor);
    sky = gradientSky_.get();
  }
  Program* p = sky->shader() ? ProgramFor(*sky->shader(), Stage::Fullscreen) : nullptr;
  // Without a usable program the view keeps the horizon colour that DrawCamera cleared it to.
  if (!p) return;
  if (behindGeometry) {
    glEnable(GL_DEPTH_TEST);
    // The depth buffer was cleared to the far value, so a sky drawn exactly at the far plane
    // passes only with "less or equal" and shows where no nearer geometry was written.
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glUseProgram(p->id);
  SetCameraUniforms(*p, pass);
  SetPropertyUniforms(*p, sky, nullptr);
  // The core profile draws only with a vertex array bound, even when no attributes are read. The
  // one triangle gets its corners without a vertex buffer.
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++frame_.drawCalls;
}

void Render3d::DrawCamera(const CameraPass& pass) {
  if (!Ready()) return;
  KnowScreenSize();
  ++passSerial_;
  ++frame_.cameras;
  const Rect vp = pass.pixelRect;
  const int w = static_cast<int>(vp.width), h = static_cast<int>(vp.height);
  if (w <= 0 || h <= 0) return;

  // Anti-aliasing draws into a multisampled buffer, and a render scale
  // below one into a smaller buffer that is then stretched over the view.
  // Only for cameras that clear, as those buffers start empty.
  const QualityLevel& quality = QualitySettings::current();
  const bool clears = pass.clearFlags == CameraClearFlags::Skybox || pass.clearFlags == CameraClearFlags::SolidColor;
  // A scissored view draws at full size: the stretch covers the whole view.
  const bool whole = ScissorBox(pass.scissor, w, h).Covers(w, h);
  const float scale = clears && !pass.target && whole ? std::clamp(DynamicResolution::Scale(), 0.25f, 1.0f) : 1.0f;
  int dw = std::max(1, static_cast<int>(std::lround(w * scale))), dh = std::max(1, static_cast<int>(std::lround(h * scale)));
  GpuTarget* scaled = dw != w || dh != h ? ScaledTarget(dw, dh) : nullptr;
  if (!scaled) dw = w, dh = h;
  int samples = std::min(quality.antiAliasing, maxSamples_);
  GpuTarget* msaa = clears && samples > 1 ? MultisampleTarget(dw, dh, samples) : nullptr;
  // A screen without depth (the window's own buffer for the frame; the
  // window itself unless the driver gave it one) gets depth from a buffer
  // of the view's size, copied over: for a camera that clears, the one of
  // the render scale; for one that does not, a copy of what the screen
  // shows, drawn over and copied back.
  const bool screenDepth = screenFbo_ == 0 && screenDepth_;
  if (!pass.target && !screenDepth && clears && !msaa && !scaled) scaled = ScaledTarget(dw, dh);
  const GLint x = static_cast<GLint>(vp.x), y = static_cast<GLint>(vp.y);
  GpuTarget* over = !pass.target && !screenDepth && !clears ? OverlayTarget(w, h) : nullptr;
  if (over) {
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, screenFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, over->fbo);
    glBlitFramebuffer(x, y, x + w, y + h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    scaled = over;  // drawn through and copied back as a smaller view is
  }
  GpuTarget* target = pass.target ? TargetFor(*pass.target) : nullptr;
  if (pass.target && !target) return;
  // Clears and draws keep to the scissor; so do the copies below.
  const PixelBox box = ScissorBox(pass.scissor, dw, dh);
  const bool part = !box.Covers(dw, dh);
  if (box.x1 <= box.x0 || box.y1 <= box.y0) return;
  if (msaa || scaled) {
    glBindFramebuffer(GL_FRAMEBUFFER, msaa ? msaa->fbo : scaled->fbo);
    glViewport(0, 0, dw, dh);
    glEnable(GL_SCISSOR_TEST);
    glScissor(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
  } else {
    BindTarget(pass.target, vp);
    if (part) glScissor(static_cast<GLint>(vp.x) + box.x0, static_cast<GLint>(vp.y) + box.y0, box.x1 - box.x0, box.y1 - box.y0);
  }
  const bool firstOnScreen = !pass.target && frame_.screenWrites == 0;
  if (!pass.target) {
    frame_.viewWidth = dw;
    frame_.viewHeight = dh;
    frame_.samples = msaa ? samples : 0;
    ++frame_.screenWrites;
  }

  const bool hasDepth = msaa || scaled || (pass.target ? target->depthBits > 0 : screenDepth);
  // With a depth buffer the sky goes on after the opaque geometry, into
  // only the pixels left uncovered, instead of under all of it.
  auto clear = [&] {
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    switch (pass.clearFlags) {
      case CameraClearFlags::Skybox:
        glClearColor(RenderSettings::skyHorizonColor.r, RenderSettings::skyHorizonColor.g, RenderSettings::skyHorizonColor.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (hasDepth) return true;
        DrawSky(pass, false);
        break;
      case CameraClearFlags::SolidColor:
        glClearColor(pass.background.r, pass.background.g, pass.background.b, pass.background.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
      case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
      case CameraClearFlags::Nothing:
        // A screen without depth has none to keep: the copy starts far.
        if (over) glClear(GL_DEPTH_BUFFER_BIT);
        break;
    }
    return false;
  };

  auto geometryState = [&] {
    if (hasDepth) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Front faces wind clockwise in the game's left-handed world; a mirror's
    // reflected view turns them round.
    glFrontFace(pass.invertCulling ? GL_CCW : GL_CW);
  };
  Program* bound = nullptr;
  auto drawItem = [&](const DrawItem& item) {
    Program* p = ProgramFor(*item.shader, Stage::Mesh);
    GpuMesh* mesh = p ? MeshFor(item.mesh) : nullptr;
    if (!mesh) return;
    Mesh::SubMesh sub = item.mesh->GetSubMesh(item.subMesh);
    if (sub.indexCount == 0) return;
    BlendMode blend = item.shader->blend;
    if (blend == BlendMode::Opaque && item.transparent) blend = BlendMode::Alpha;
    if (blend == BlendMode::Opaque) {
      glDisable(GL_BLEND);
    } else {
      glEnable(GL_BLEND);
      if (blend == BlendMode::Additive) glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
      else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    glDepthMask(item.shader->zWrite && !item.transparent ? GL_TRUE : GL_FALSE);
    if (item.shader->cull == CullMode::Off) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glCullFace(item.shader->cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
    if (p != bound) {
      glUseProgram(p->id);
      bound = p;
    }
    SetCameraUniforms(*p, pass);
    SetMat4(p->builtin[kModel], item.model);
    SetNormalMatrix(p->builtin[kNormalMatrix], item.model);
    const PropertySheet* block = item.renderer && !item.renderer->propertyBlock().empty() ? &item.renderer->propertyBlock() : nullptr;
    SetPropertyUniforms(*p, item.material, block);
    glBindVertexArray(mesh->vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(sub.firstIndex) * sizeof(uint32_t)));
    ++frame_.drawCalls;
    frame_.triangles += static_cast<int>(sub.indexCount / 3);
  };

  // A camera that keeps its static picture copies it in, drawn anew only
  // when what it shows has changed, and draws the other objects over it.
  GpuTarget* drawn = msaa ? msaa : scaled;
  const bool keep = pass.keepStaticPicture && clears && drawn && !part && pass.camera;
  bool skyPending = false, pictured = false;
  // What this frame draws of the view: all of it, or in a partial frame the
  // part that may have changed. Its edges fall on whole pixels of the
  // screen, so that the stretch of a part lands exactly as that of all.
  PixelBox work = box;
  bool partial = false;
  if (keep) {
    bool stale = false;
    GpuTarget* picture = StaticPictureFor(pass, dw, dh, msaa ? samples : 0, stale);
    ScreenHistory now;
    if (picture && firstOnScreen && DynamicArea(pass, dw, dh, true, now)) {
      now.camera = pass.camera;
      now.width = dw, now.height = dh, now.samples = msaa ? samples : 0;
      pending_ = now;
      const ScreenHistory& was = history_;
      if (!stale && screenPartial_ && was.valid && was.camera == now.camera && was.width == dw && was.height == dh &&
          was.samples == now.samples && Terrain::All().empty()) {
        PixelBox d{dw, dh, 0, 0};
        auto add = [&](int x0, int y0, int x1, int y1) {
          if (x1 <= x0 || y1 <= y0) return;
          d = {std::min(d.x0, x0), std::min(d.y0, y0), std::max(d.x1, x1), std::max(d.y1, y1)};
        };
        add(now.x0, now.y0, now.x1, now.y1);
        add(was.x0, was.y0, was.x1, was.y1);
        if (uiChanged_.enabled && uiChanged_.w > 0 && uiChanged_.h > 0) {
          // The interface's pixels into the view's buffer, rounded outwards.
          const float sx = static_cast<float>(dw) / static_cast<float>(w), sy = static_cast<float>(dh) / static_cast<float>(h);
          add(static_cast<int>(std::floor((uiChanged_.x - vp.x) * sx)) - 1,
              static_cast<int>(std::floor((uiChanged_.y - vp.y) * sy)) - 1,
              static_cast<int>(std::ceil((uiChanged_.x + uiChanged_.w - vp.x) * sx)) + 1,
              static_cast<int>(std::ceil((uiChanged_.y + uiChanged_.h - vp.y) * sy)) + 1);
        } else if (!uiChanged_.enabled) {
          add(0, 0, dw, dh);
        }
        // Whole screen pixels: a multiple of the buffer's pixels per step.
        const int ax = dw / std::gcd(dw, w), ay = dh / std::gcd(dh, h);
        d.x0 = std::max(0, d.x0 / ax * ax), d.y0 = std::max(0, d.y0 / ay * ay);
        d.x1 = std::min(dw, (d.x1 + ax - 1) / ax * ax), d.y1 = std::min(dh, (d.y1 + ay - 1) / ay * ay);
        if (d.x1 <= d.x0 || d.y1 <= d.y0) d = {0, 0, 0, 0};
        // A part nearly as large as all is drawn as all.
        const int64_t area = static_cast<int64_t>(d.x1 - d.x0) * (d.y1 - d.y0);
        if (area * 10 < static_cast<int64_t>(dw) * dh * 8) {
          partial = true;
          work = d;
          frame_.screenDrawn.enabled = true;
          frame_.screenDrawn.x = static_cast<int>(vp.x) + static_cast<int>(static_cast<int64_t>(d.x0) * w / dw);
          frame_.screenDrawn.y = static_cast<int>(vp.y) + static_cast<int>(static_cast<int64_t>(d.y0) * h / dh);
          frame_.screenDrawn.w = static_cast<int>(static_cast<int64_t>(d.x1 - d.x0) * w / dw);
          frame_.screenDrawn.h = static_cast<int>(static_cast<int64_t>(d.y1 - d.y0) * h / dh);
        }
      }
    }
    if (picture) {
      pictured = true;
      if (stale) {
        // Drawn now: the clear, the static objects, the sky.
        glBindFramebuffer(GL_FRAMEBUFFER, picture->fbo);
        skyPending = clear();
        geometryState();
        for (const DrawItem& item : pass.items)
          if (InStaticPicture(item)) drawItem(item);
        if (skyPending) DrawSky(pass, true);
        skyPending = false;
        bound = nullptr;
        ++frame_.staticPicturesDrawn;
      } else {
        ++frame_.staticPicturesKept;
      }
      picture->lastUsed = frameNumber_;
      glDisable(GL_SCISSOR_TEST);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, picture->fbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawn->fbo);
      if (work.x1 > work.x0 && work.y1 > work.y0)
        glBlitFramebuffer(work.x0, work.y0, work.x1, work.y1, work.x0, work.y0, work.x1, work.y1,
                          GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
      glBindFramebuffer(GL_FRAMEBUFFER, drawn->fbo);
      glEnable(GL_SCISSOR_TEST);
      glScissor(work.x0, work.y0, work.x1 - work.x0, work.y1 - work.y0);
    } else {
      skyPending = clear();
    }
  } else {
    skyPending = clear();
  }
  geometryState();
  // Terrains go after the opaque objects, under the transparent ones (water).
  bool terrainDrawn = false;
  auto drawTerrain = [&] {
    if (terrainDrawn) return;
    terrainDrawn = true;
    TerrainGl::Stats t = terrain_->Draw(pass);
    frame_.drawCalls += t.drawCalls;
    frame_.triangles += t.triangles;
    bound = nullptr;
  };
  const bool nothingToDraw = partial && (work.x1 <= work.x0 || work.y1 <= work.y0);
  for (const DrawItem& item : pass.items) {
    if (nothingToDraw) break;
    if (pictured && InStaticPicture(item)) continue;
    if (item.transparent) drawTerrain();
    if (skyPending && item.transparent) {
      DrawSky(pass, true);
      skyPending = false;
      bound = nullptr;
      geometryState();
    }
    drawItem(item);
  }
  if (!nothingToDraw) drawTerrain();
  if (skyPending) DrawSky(pass, true);

  const int bx0 = work.x0, by0 = work.y0, bx1 = work.x1, by1 = work.y1;
  if (msaa) {
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa->fbo);
    if (scaled) {
      // Samples resolve at the drawn size; the stretch comes after.
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scaled->fbo);
      glBlitFramebuffer(bx0, by0, bx1, by1, bx0, by0, bx1, by1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    } else {
      if (!target && es_) {
        // OpenGL ES resolves samples only into a buffer of the same format,
        // which the screen's need not be: resolve first, then copy.
        GpuTarget* plain = ResolveTarget(w, h);
        if (plain) {
          glBindFramebuffer(GL_DRAW_FRAMEBUFFER, plain->fbo);
          glBlitFramebuffer(bx0, by0, bx1, by1, bx0, by0, bx1, by1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
          glBindFramebuffer(GL_READ_FRAMEBUFFER, plain->fbo);
        }
      }
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target ? target->fbo : screenFbo_);
      glBlitFramebuffer(bx0, by0, bx1, by1, x + bx0, y + by0, x + bx1, y + by1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
  }
  if (scaled) {
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scaled->fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, screenFbo_);
    if (!partial) {
      glBlitFramebuffer(0, 0, dw, dh, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    } else if (bx1 > bx0 && by1 > by0) {
      const ClipRect& to = frame_.screenDrawn;
      glBlitFramebuffer(bx0, by0, bx1, by1, to.x, to.y, to.x + to.w, to.y + to.h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
  }
  RestoreState();
}

void Render3d::Blit(RenderTexture* src, RenderTexture* dst, Material* material) {
  if (!Ready()) return;
  if (src && src == dst) {
    LogOnce("blit-self", "blit: a picture cannot be drawn into itself");
    return;
  }
  KnowScreenSize();
  Shader* shader = material && material->shader() ? material->shader().get() : Shader::Find("Racer/Blit");
  Program* p = shader ? ProgramFor(*shader, Stage::Fullscreen) : nullptr;
  if (!p) return;
  Rect vp{0, 0, static_cast<float>(screenW_), static_cast<float>(screenH_)};
  if (dst) vp = {0, 0, static_cast<float>(dst->width()), static_cast<float>(dst->height())};
  else if (Camera* c = Camera::current(); c && !c->targetTexture) vp = c->pixelRect();
  // A source never drawn into still has a (cleared) GPU side; made before
  // the destination is bound, as making it binds another framebuffer.
  if (src) TargetFor(*src);
  if (!dst) ++frame_.screenWrites;
  BindTarget(dst, vp);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  if (shader->blend == BlendMode::Opaque) {
    glDisable(GL_BLEND);
  } else {
    glEnable(GL_BLEND);
    if (shader->blend == BlendMode::Additive) glBlendFunc(GL_ONE, GL_ONE);
    else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  glUseProgram(p->id);
  CameraPass identity;  // full-screen passes see no camera
  ++passSerial_;
  SetCameraUniforms(*p, identity);
  PropertySheet source;
  if (src) source.SetTexture("_MainTex", src->texture());
  SetPropertyUniforms(*p, material, &source);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++frame_.drawCalls;
  RestoreState();
}

Render3d::Memory Render3d::memory() const {
  Memory m;
  for (const auto& [k, g] : meshes_) {
    m.meshes += g->bytes;
    if (auto mesh = g->mesh.lock())
      m.meshes += static_cast<int64_t>(mesh->vertices.size() * sizeof(Vec3) + mesh->normals.size() * sizeof(Vec3) +
                                       mesh->uv.size() * sizeof(Vec2) + mesh->colors.size() * sizeof(Color) +
                                       mesh->triangles.size() * sizeof(uint32_t));
  }
  // GPU copies only: the CPU side is counted with every texture alive.
  for (const auto& [k, g] : textures_) {
    auto t = g->texture.lock();
    (t && t->glyphs ? m.glyphs : m.textures) += g->bytes;
  }
  for (const auto& [k, g] : targets_) m.textures += g->bytes();
  for (const auto& g : msaa_) m.textures += g->bytes();
  for (const auto* g : {resolve_.get(), scaled_.get(), overlay_.get()})
    if (g) m.textures += g->bytes();
  for (const auto& [k, p] : pictures_) m.textures += p->buffers.bytes();
  return m;
}

bool Render3d::ReadPixels(const RenderTexture& rt, std::vector<uint8_t>& rgba, std::string& error) {
  if (!Ready()) return error = "no GL context", false;
  auto it = targets_.find(&rt);
  // Only looks the target up and does not create it. The texture comparison turns down an entry
  // left by another render texture that had the same address.
  if (it == targets_.end() || it->second->texture.lock() != rt.texture() || !it->second->fbo) {
    error = "render texture " + rt.name + " was never drawn into";
    return false;
  }
  rgba.resize(static_cast<size_t>(rt.width()) * rt.height() * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, it->second->fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // GL returns the bottom row first, and the rows are passed on in that order.
  glReadPixels(0, 0, rt.width(), rt.height(), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (GLenum e = glGetError(); e != GL_NO_ERROR) {
    error = "glReadPixels failed (GL error " + std::to_string(e) + ")";
    return false;
  }
  return true;
}

}  // namespace racer
