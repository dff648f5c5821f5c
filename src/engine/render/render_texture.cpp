/*
 * Makes render textures and lends temporary ones from a pool in the registry. GetTemporary marks a
 * matching free entry as used, or adds a new one, and the entry stays taken until ReleaseTemporary
 * is given the same pointer. Releasing also trims the pool.
 */
#include "engine/render/render_texture.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/render/registry.h"

namespace racer {

bool SystemInfo::supportsImageEffects = true;
bool SystemInfo::supportsDepthTextures = true;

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

RenderTexturePtr RenderTexture::GetTemporary(int width, int height, int depthBits, RenderTextureFormat format) {
  // Rounded as the constructor does, or a request for 32 bits would never match the 24 a pooled
  // texture reports.
  int d = depthBits <= 0 ? 0 : depthBits <= 16 ? 16 : 24;
  for (RenderRegistry::Pooled& p : Registry().pool)
    if (!p.inUse && p.rt->width() == width && p.rt->height() == height && p.rt->depth() == d &&
        p.rt->format() == format) {
      p.inUse = true;
      return p.rt;
    }
  auto rt = Create(width, height, depthBits, format);
  rt->name = "TempBuffer";
  Registry().pool.push_back({rt, true});
  return rt;
}

void RenderTexture::ReleaseTemporary(const RenderTexturePtr& rt) {
  auto& pool = Registry().pool;
  for (RenderRegistry::Pooled& p : pool)
    if (p.rt == rt) p.inUse = false;
  // Keep a handful of free ones for the next frame; let the rest go.
  size_t free = 0;
  for (auto it = pool.rbegin(); it != pool.rend(); ++it)
    if (!it->inUse) ++free;
  // The free entries nearest the front go first: with 10 free, two are erased. Only the pool's
  // reference is dropped, so a texture still held elsewhere lives on.
  while (free > 8) {
    auto it = std::find_if(pool.begin(), pool.end(), [](const RenderRegistry::Pooled& p) { return !p.inUse; });
    pool.erase(it);
    --free;
  }
}

}  // namespace racer
