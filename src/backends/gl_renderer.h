// The GPU side of drawing: OpenGL 3.3 core, kept within what OpenGL ES 3.0
// also offers (the same code runs on a phone with a "#version 300 es"
// shader header). A frame is BeginFrame, then any 3-D pass, then DrawUi on
// top, then the window swaps.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "backends/ui_batch.h"
#include "engine/math.h"
#include "engine/resources.h"

namespace racer {

class Atlas;
class UiBatch;

class GlRenderer {
 public:
  GlRenderer() = default;
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // With the context current. es: the context is OpenGL ES 3.0.
  bool Init(bool es, std::string& error);
  // `clear`: the screen is cleared first (not when the frame will cover it all).
  void BeginFrame(int width, int height, Color clearColor, bool clear = true);
  // Uploads what changed in the atlas and the batch's own textures, then
  // draws the batch over whatever the frame holds so far; with `area`
  // enabled, only within it (drawable pixels, origin bottom left).
  void DrawUi(const UiBatch& batch, Atlas& atlas, int width, int height, const ClipRect& area = {});
  // The framebuffer that stands for the screen (0: the window's own).
  void SetScreenFramebuffer(unsigned fbo) { screenFbo_ = fbo; }
  // The drawable as it is now (before the swap): top row first, opaque.
  bool ReadPixels(int width, int height, std::vector<uint8_t>& rgbaTopRowFirst, std::string& error);
  int drawCalls() const { return drawCalls_; }
  // GPU bytes of the pictures drawn from textures of their own; the atlas
  // pages are the atlas's, CPU copies are counted with every texture.
  int64_t ownTextureBytes() const;
  // The GPU copy of a texture of its own as uploaded: its size (a picture
  // is uploaded no larger than it is drawn) and whether it has mipmaps.
  // False when it has none.
  bool OwnTextureInfo(const Texture* t, int& width, int& height, bool& mipmapped) const;

 private:
  unsigned TextureFor(const Texture* t);
  void SyncOwnTextures(const UiBatch& batch);
  void SyncAtlas(Atlas& atlas);
  void SyncStreamedAtlas(Atlas& atlas);
  void ClearPage(unsigned texture, int size);

  unsigned program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
  int uScreen_ = -1, uTex_ = -1;
  std::vector<unsigned> pages_;
  uint64_t atlasGeneration_ = 0;
  int atlasPageSize_ = 0;
  unsigned clearFbo_ = 0;
  unsigned screenFbo_ = 0;
  struct Own {
    std::weak_ptr<Texture> texture;
    unsigned gl = 0;
    uint32_t version = 0;
    int64_t bytes = 0;
    float scale = 1;           // of the texture's own size, as uploaded
    int width = 0, height = 0;  // as uploaded
    bool mipmapped = false;
    uint64_t lastDrawn = 0;    // frame_ of the last frame that drew it
  };
  // Screen size against texture size, over the triangles drawn with it.
  struct DrawnScale {
    float largest = 0, smallest = 0;
  };
  static std::unordered_map<const Texture*, DrawnScale> DrawnScales(const UiBatch& batch);
  uint64_t frame_ = 0;
  std::unordered_map<const Texture*, Own> own_;
  int drawCalls_ = 0;
};

}  // namespace racer
