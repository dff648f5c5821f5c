// Render textures (pictures a camera draws into, and a pool of temporary
// ones for passes) and what the device can do with them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/resources.h"

namespace racer {

class RenderTexture;
using RenderTexturePtr = std::shared_ptr<RenderTexture>;

enum class RenderTextureFormat { ARGB32, Depth };

// A picture a camera draws into. Its colour is `texture` (isRenderTarget),
// which materials and the interface can show. The backend makes the GPU side
// on first use; headless, it is the size, format and a count of renders.
class RenderTexture {
 public:
  RenderTexture(int width, int height, int depthBits, RenderTextureFormat format = RenderTextureFormat::ARGB32);
  static RenderTexturePtr Create(int width, int height, int depthBits,
                                 RenderTextureFormat format = RenderTextureFormat::ARGB32);

  std::string name;
  bool isPowerOfTwo = false;
  int width() const { return width_; }
  int height() const { return height_; }
  int depth() const { return depth_; }  // 0, 16 or 24 bits
  RenderTextureFormat format() const { return format_; }
  const TexturePtr& texture() const { return texture_; }
  uint64_t renderCount() const { return renders_; }  // cameras and blits that drew into it

  // Pooled textures for passes within a frame.
  static RenderTexturePtr GetTemporary(int width, int height, int depthBits = 0,
                                       RenderTextureFormat format = RenderTextureFormat::ARGB32);
  static void ReleaseTemporary(const RenderTexturePtr& rt);

 private:
  friend class Graphics;
  int width_, height_, depth_;
  RenderTextureFormat format_;
  TexturePtr texture_;
  uint64_t renders_ = 0;
};

// What the device can do; the backend fills it in.
struct SystemInfo {
  static bool supportsImageEffects;
  static bool supportsDepthTextures;
  static bool SupportsRenderTextureFormat(RenderTextureFormat f) {
    return f != RenderTextureFormat::Depth || supportsDepthTextures;
  }
};

}  // namespace racer
