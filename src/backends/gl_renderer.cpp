/*
 * Draws a batch of textured, coloured triangles with one shader program, after bringing the GPU's
 * copies of its pictures up to date. Init has to succeed first: DrawUi does nothing while program_
 * is 0. DrawUi first syncs the atlas pages, by whole rows or by streamed blocks, then the pictures
 * with a texture of their own, and only then issues the draw commands, which look up what the
 * syncs left in pages_ and own_. The syncs bind textures and may change the viewport, so the
 * drawing state is set after them. All of it, the destructor included, needs the GL context to be
 * current.
 */
#include "backends/gl_renderer.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "backends/atlas.h"
#include "backends/gl_program.h"
#include "backends/ui_batch.h"

namespace racer {

namespace {

// Neither stage has a #version line, because Init puts one in front. Positions are in pixels from
// the bottom left: at a width of 1920, x = 480 becomes 480 / 1920 * 2 - 1 = -0.5.
const char* kVertexBody = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragmentBody = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 outColor;
void main() {
  outColor = texture(uTex, vUv) * vColor;
}
)";

// Works on the texture bound at the time. GL's default minifying filter expects mipmaps, and a
// texture with only its first level would be incomplete under it, so every new texture comes
// through here. Calling it again also takes a texture off its mipmap filter.
void SetSampling(bool linear) {
  GLint f = linear ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

GlRenderer::~GlRenderer() {
  // Without a program DrawUi never got as far as making textures, and Init made no buffers, so
  // there is nothing to delete.
  if (!program_) return;
  for (unsigned t : pages_) glDeleteTextures(1, &t);
  if (clearFbo_) glDeleteFramebuffers(1, &clearFbo_);
  for (auto& [k, o] : own_) glDeleteTextures(1, &o.gl);
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
}

bool GlRenderer::Init(bool es, std::string& error) {
  const std::string header = es ? "#version 300 es\nprecision mediump float;\n" : "#version 330 core\n";
  program_ = BuildGlProgram(header + kVertexBody, header + kFragmentBody, error);
  if (!program_) {
    error = "shader " + error;
    return false;
  }
  uScreen_ = glGetUniformLocation(program_, "uScreen");
  uTex_ = glGetUniformLocation(program_, "uTex");

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The vertex array remembers the index buffer bound while it is bound itself, so DrawUi gets
  // ibo_ back with vao_ alone. The GL_ARRAY_BUFFER binding is not remembered, only the buffer each
  // attribute pointer was set with.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, x)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, u)));
  // Normalised: colour bytes 0 to 255 reach the shader as 0 to 1.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, rgba)));
  glBindVertexArray(0);
  return true;
}

void GlRenderer::BeginFrame(int width, int height, Color clearColor, bool clear) {
  glViewport(0, 0, width, height);
  // glClear keeps to the scissor, so one left on would clear only part of the screen.
  glDisable(GL_SCISSOR_TEST);
  if (!clear) return;
  glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// Keeps pages_[i] the GPU copy of atlas page i; DrawUi indexes pages_ by the page number in each
// command.
void GlRenderer::SyncAtlas(Atlas& atlas) {
  const int size = atlas.pageSize();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // The atlas grew its pages: those of the old size go.
  if (size != atlasPageSize_) {
    // With the list empty, the loops below find every page missing and make it anew at the new
    // size.
    for (unsigned t : pages_) glDeleteTextures(1, &t);
    pages_.clear();
    atlasPageSize_ = size;
  }
  // Started over with fewer pages: the others go.
  while (pages_.size() > atlas.pageCount()) {
    glDeleteTextures(1, &pages_.back());
    pages_.pop_back();
  }
  if (!atlas.keepPixels()) {
    SyncStreamedAtlas(atlas);
    return;
  }
  for (size_t i = 0; i < atlas.pageCount(); ++i) {
    Atlas::Page& page = atlas.page(i);
    if (i >= pages_.size()) {
      GLuint t = 0;
      glGenTextures(1, &t);
      glBindTexture(GL_TEXTURE_2D, t);
      SetSampling(true);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, page.rgba.data());
      pages_.push_back(t);
      atlas.MarkUploaded(i);
      continue;
    }
    // Dirty rows run from dirtyMin up to but not including dirtyMax and are sent at full width.
    // With pages 1024 wide, rows 10 to 14 start at byte 10 * 1024 * 4 = 40960 and make four rows.
    if (page.dirtyMax > page.dirtyMin) {
      glBindTexture(GL_TEXTURE_2D, pages_[i]);
      const uint8_t* rows = page.rgba.data() + static_cast<size_t>(page.dirtyMin) * size * 4;
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, page.dirtyMin, size, page.dirtyMax - page.dirtyMin, GL_RGBA,
                      GL_UNSIGNED_BYTE, rows);
      atlas.MarkUploaded(i);
    }
  }
}

// The atlas keeps no copy of its pages: a page is made and cleared on the
// GPU, and each write is uploaded once and then freed on the CPU side.
void GlRenderer::SyncStreamedAtlas(Atlas& atlas) {
  const int size = atlas.pageSize();
  // Started over: every page the GPU has is blank again, so that glyphs
  // (written without padding) sit on transparent white.
  if (atlasGeneration_ != atlas.generation())
    for (unsigned t : pages_) ClearPage(t, size);
  // Noted only after the old pages were cleared. Pages made below need no such check, as each is
  // cleared when it is made.
  atlasGeneration_ = atlas.generation();
  for (size_t i = 0; i < atlas.pageCount(); ++i) {
    const bool fresh = i >= pages_.size();
    if (fresh) {
      GLuint t = 0;
      glGenTextures(1, &t);
      glBindTexture(GL_TEXTURE_2D, t);
      SetSampling(true);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      pages_.push_back(t);
    }
    // Storage made from a null pointer has undefined contents. The clear has to come before the
    // pending blocks, or it would wipe them.
    if (fresh) ClearPage(pages_[i], size);
    Atlas::Page& page = atlas.page(i);
    if (page.pending.empty()) continue;
    glBindTexture(GL_TEXTURE_2D, pages_[i]);
    // Blocks go up in list order, so where two overlap the later one stays.
    for (const Atlas::Pending& block : page.pending)
      glTexSubImage2D(GL_TEXTURE_2D, 0, block.x, block.y, block.w, block.h, GL_RGBA, GL_UNSIGNED_BYTE,
                      block.rgba.data());
    atlas.MarkUploaded(i);
  }
}

// Transparent white, as a kept page starts.
void GlRenderer::ClearPage(unsigned texture, int size) {
  // Clears by drawing into the texture through a framebuffer, so no blank page has to be built in
  // CPU memory. The viewport, clear colour and scissor test are left changed; DrawUi sets its
  // viewport again after the sync.
  if (!clearFbo_) glGenFramebuffers(1, &clearFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, clearFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, size, size);
  glClearColor(1, 1, 1, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  // Detached, so that the framebuffer keeps no hold on a page that is deleted or drawn from later.
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  // Back to the framebuffer given to SetScreenFramebuffer, which therefore has to be set before
  // DrawUi for the batch to land in it.
  glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
}

namespace {

// Frames a picture of its own may go undrawn before its GPU copy is let go
// (it is uploaded again, from its pixels or its file, when it is shown).
constexpr uint64_t kIdleFrames = 300;
// Sizes are chosen in sixteenths of the picture's own, so that a picture
// growing on screen (a pop-in) is uploaded again only a few times.
constexpr float kSizeSteps = 16;

}  // namespace

// How large each texture of its own is drawn this frame: for every triangle,
// screen pixels per whole texture, against the texture's size.
std::unordered_map<const Texture*, GlRenderer::DrawnScale> GlRenderer::DrawnScales(const UiBatch& batch) {
  std::unordered_map<const Texture*, DrawnScale> out;
  const auto& v = batch.vertices();
  const auto& idx = batch.indices();
  for (const DrawCommand& cmd : batch.commands()) {
    const Texture* t = cmd.texture.texture;
    // Atlas commands carry no texture of their own. An empty picture would mean dividing by zero
    // below.
    if (!t || t->width <= 0 || t->height <= 0) continue;
    DrawnScale& d = out[t];
    for (uint32_t i = cmd.firstIndex; i + 2 < cmd.firstIndex + cmd.indexCount && i + 2 < idx.size(); i += 3) {
      float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f, u0 = 1e30f, u1 = -1e30f, v0 = 1e30f, v1 = -1e30f;
      for (uint32_t k = i; k < i + 3; ++k) {
        const UiVertex& p = v[idx[k]];
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        u0 = std::min(u0, p.u), u1 = std::max(u1, p.u), v0 = std::min(v0, p.v), v1 = std::max(v1, p.v);
      }
      float scale = 0;
      // A triangle 128 pixels wide that spans half of a 512-pixel texture gives 128 / 0.5 / 512 =
      // 0.5. A span of almost nothing is left out, as the division would blow up; the larger of
      // the two axes counts.
      if (u1 - u0 > 1e-4f) scale = std::max(scale, (x1 - x0) / (u1 - u0) / t->width);
      if (v1 - v0 > 1e-4f) scale = std::max(scale, (y1 - y0) / (v1 - v0) / t->height);
      if (scale <= 0) continue;
      d.largest = std::max(d.largest, scale);
      d.smallest = d.smallest > 0 ? std::min(d.smallest, scale) : scale;
    }
  }
  return out;
}

// Makes or refreshes the GPU copy of each picture the batch retains. A copy is remade when the
// picture's version changes or it is drawn larger than the copy allows; drawn smaller, it keeps
// its size.
void GlRenderer::SyncOwnTextures(const UiBatch& batch) {
  ++frame_;
  for (auto it = own_.begin(); it != own_.end();) {
    auto t = it->second.texture.lock();
    // Gone, or not drawn for a while and able to come back: let it go.
    const bool idle = t && frame_ - it->second.lastDrawn > kIdleFrames && !t->isRenderTarget && t->PixelsAvailable();
    // own_ is keyed by bare address, which says nothing about whether the picture still lives; the
    // weak pointer does.
    if (!t || idle) {
      glDeleteTextures(1, &it->second.gl);
      it = own_.erase(it);
    } else {
      ++it;
    }
  }
  const auto scales = DrawnScales(batch);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  for (const TexturePtr& t : batch.retained()) {
    if (t->isRenderTarget && t->gpu) continue;  // the 3-D pass owns that texture
    Own& o = own_[t.get()];
    o.lastDrawn = frame_;
    auto drawn = scales.find(t.get());
    // Retained but used by no command: nothing was measured, so it counts as drawn at its own
    // size.
    const DrawnScale d = drawn == scales.end() ? DrawnScale{1, 1} : drawn->second;
    // A smoothly filtered picture is uploaded at the largest size it is
    // drawn at (a backdrop at the window's size, not its source's), in
    // steps; pixel art and render targets at their own.
    const bool scalable = t->filterLinear && !t->isRenderTarget;
    // A largest scale of 0.30 gives 4.8 sixteenths, rounded up to 5, so 0.3125. The small
    // subtraction keeps a scale a hair above a step from taking the next one. Above 1 there would
    // be no more detail to upload.
    const float wanted =
        scalable ? std::clamp(std::ceil(d.largest * kSizeSteps - 1e-3f) / kSizeSteps, 1 / kSizeSteps, 1.0f) : 1.0f;
    // Comparing the locked pointer as well as the version catches a new picture at a freed one's
    // address.
    const bool current = o.gl && o.texture.lock() == t && o.version == t->version;
    if (current && wanted <= o.scale + 1e-6f) {
      // Now drawn well below its size: mipmaps keep it from shimmering.
      if (scalable && !o.mipmapped && d.smallest < o.scale * 0.6f) {
        glBindTexture(GL_TEXTURE_2D, o.gl);
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        o.mipmapped = true;
        o.bytes = o.bytes * 4 / 3;
      }
      continue;
    }
    // A new version starts over at the scale wanted now, which is where a copy can become smaller.
    const float scale = current ? std::max(wanted, o.scale) : wanted;
    // At least one pixel each way: a 1000 x 3 picture at 1/16 becomes 63 x 1.
    const int w = std::max(1, scale >= 1 ? t->width : static_cast<int>(std::lround(t->width * scale)));
    const int h = std::max(1, scale >= 1 ? t->height : static_cast<int>(std::lround(t->height * scale)));
    if (!o.gl) glGenTextures(1, &o.gl);
    glBindTexture(GL_TEXTURE_2D, o.gl);
    // Has to undo a mipmap filter from an earlier upload, since the old smaller levels do not fit
    // a new first level.
    SetSampling(t->filterLinear);
    const bool hasPixels = !t->isRenderTarget && t->EnsurePixels();
    std::vector<uint8_t> resized;
    if (hasPixels && (w != t->width || h != t->height))
      resized = ResizePicture(t->rgba.data(), t->width, t->height, w, h);
    // The resized pixels, else the picture's own, else null, which reserves storage without
    // filling it.
    const uint8_t* pixels = !resized.empty() ? resized.data() : hasPixels ? t->rgba.data() : nullptr;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    o.mipmapped = scalable && hasPixels && d.smallest < scale * 0.6f;
    if (o.mipmapped) {
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    }
    o.texture = t;
    o.version = t->version;
    o.scale = scale;
    o.width = w;
    o.height = h;
    // A full set of mipmaps adds about a third: 64 x 64 is 16384 bytes without and 21845 with.
    o.bytes = static_cast<int64_t>(w) * h * 4 * (o.mipmapped ? 4 : 3) / 3;
    t->ReleasePixels();  // a picture from a file lives on the GPU only
  }
}

// Reads what SyncOwnTextures left, so it is for use after that; 0 means there is no GPU copy.
unsigned GlRenderer::TextureFor(const Texture* t) {
  if (t->isRenderTarget && t->gpu) return static_cast<unsigned>(t->gpu);
  auto it = own_.find(t);
  return it == own_.end() ? 0 : it->second.gl;
}

void GlRenderer::DrawUi(const UiBatch& batch, Atlas& atlas, int width, int height, const ClipRect& area) {
  drawCalls_ = 0;
  if (!program_) return;
  SyncAtlas(atlas);
  SyncOwnTextures(batch);
  // Checked after the syncs, so that atlas writes are uploaded and idle pictures age even when
  // nothing is drawn.
  if (batch.commands().empty() || area.empty()) return;

  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that it adds up as coverage: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 =
  // 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  glUniform2f(uScreen_, static_cast<float>(width), static_cast<float>(height));
  glUniform1i(uTex_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.vertices().size() * sizeof(UiVertex)),
               batch.vertices().data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.indices().size() * sizeof(uint32_t)),
               batch.indices().data(), GL_STREAM_DRAW);

  // Not 0, which is a value the lookup below can return.
  unsigned bound = ~0u;
  // Assumes the scissor test is off on entry, as BeginFrame leaves it; a 3-D pass in between has
  // to turn it off again.
  bool scissorOn = false;
  ClipRect scissor;
  // There is no depth test, so the order of the commands decides what lies on top.
  for (const DrawCommand& cmd : batch.commands()) {
    const ClipRect clip = cmd.clip.Intersect(area);
    if (clip.empty()) continue;
    unsigned tex = cmd.texture.texture ? TextureFor(cmd.texture.texture)
                   : cmd.texture.atlasPage >= 0 && cmd.texture.atlasPage < static_cast<int>(pages_.size())
                       ? pages_[cmd.texture.atlasPage]
                       : 0;
    if (tex != bound) {
      glBindTexture(GL_TEXTURE_2D, tex);
      bound = tex;
    }
    if (clip.enabled != scissorOn) {
      if (clip.enabled) glEnable(GL_SCISSOR_TEST);
      else glDisable(GL_SCISSOR_TEST);
      scissorOn = clip.enabled;
    }
    if (clip.enabled && !(clip == scissor)) {
      glScissor(clip.x, clip.y, std::max(0, clip.w), std::max(0, clip.h));
      scissor = clip;
    }
    // The last argument is an offset in bytes into the index buffer: a first index of 6 is byte
    // 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(cmd.firstIndex) * sizeof(uint32_t)));
    ++drawCalls_;
  }
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

// The three outputs are left untouched when it returns false.
bool GlRenderer::OwnTextureInfo(const Texture* t, int& width, int& height, bool& mipmapped) const {
  auto it = own_.find(t);
  if (it == own_.end()) return false;
  width = it->second.width;
  height = it->second.height;
  mipmapped = it->second.mipmapped;
  return true;
}

int64_t GlRenderer::ownTextureBytes() const {
  int64_t sum = 0;
  for (const auto& [k, o] : own_) sum += o.bytes;
  return sum;
}

bool GlRenderer::ReadPixels(int width, int height, std::vector<uint8_t>& out, std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "nothing to read: the drawable is empty";
    return false;
  }
  std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 4);
  while (glGetError() != GL_NO_ERROR) {
  }  // earlier errors are not this read's
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // GL_BACK belongs to the window's own framebuffer, so that one has to be bound; with another, GL
  // raises an error, which the check below reports.
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  if (GLenum e = glGetError(); e != GL_NO_ERROR) {
    error = "glReadPixels failed (GL error " + std::to_string(e) + ")";
    return false;
  }
  // GL rows go up from the bottom; pictures go down from the top.
  out.resize(raw.size());
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::memcpy(out.data() + y * row, raw.data() + (height - 1 - y) * row, row);
  // Blending leaves all sorts of alpha in the drawable, which would make the saved picture
  // see-through.
  for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
  return true;
}

}  // namespace racer
