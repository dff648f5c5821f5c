// Pictures' pixels: kept, let go after an upload, read again from their
// file. A window's GPU backend holds what it draws, and on a software
// rasteriser that copy is already in this process: a second one on the CPU
// side would double every picture.
#include <atomic>
#include <mutex>
#include <unordered_set>

#include "log.h"
#include "resources.h"

namespace racer {

namespace {

std::atomic<int> g_gpuKeepers{0};

// Every texture alive, for the memory report. Pictures are made on worker
// threads too (downloads, terrain), hence the lock.
struct Registry {
  std::mutex mutex;
  std::unordered_set<const Texture*> all;
};
Registry& TheRegistry() {
  static Registry* r = new Registry;  // outlives static textures
  return *r;
}
void Enter(const Texture* t) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.all.insert(t);
}

}  // namespace

Texture::Texture() { Enter(this); }
Texture::Texture(int w, int h, std::vector<uint8_t> pixels) : width(w), height(h), rgba(std::move(pixels)) {
  Enter(this);
}
Texture::Texture(const Texture& other)
    : name(other.name),
      width(other.width),
      height(other.height),
      rgba(other.rgba),
      version(other.version),
      filterLinear(other.filterLinear),
      isRenderTarget(other.isRenderTarget),
      glyphs(other.glyphs),
      gpu(0),  // the copy has no GPU texture of its own
      sourceFile(other.sourceFile),
      reloadFailed_(other.reloadFailed_),
      opaqueVersion_(other.opaqueVersion_),
      opaque_(other.opaque_) {
  Enter(this);
}
Texture::~Texture() {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.all.erase(this);
}

bool Texture::EnsurePixels() {
  if (HasPixels()) return true;
  if (sourceFile.empty() || reloadFailed_) return false;
  std::string error;
  TexturePtr fresh = DecodePng(sourceFile, error);
  if (fresh && (fresh->width != width || fresh->height != height)) {
    error = sourceFile + ": now " + std::to_string(fresh->width) + "x" + std::to_string(fresh->height) +
            ", was " + std::to_string(width) + "x" + std::to_string(height);
    fresh.reset();
  }
  if (!fresh) {
    // Once: a picture that cannot be read is not asked for every frame.
    reloadFailed_ = true;
    Log::Error("picture \"" + name + "\" cannot be read again (" + error + "); not drawn");
    return false;
  }
  rgba = std::move(fresh->rgba);
  return true;
}

void Texture::ReleasePixels() {
  if (sourceFile.empty() || reloadFailed_ || !gpuKeepsPictures()) return;
  Opaque();  // known from now on without the pixels
  std::vector<uint8_t>().swap(rgba);
}

bool Texture::Opaque() {
  if (opaqueVersion_ == version) return opaque_;
  if (!HasPixels()) return false;
  opaque_ = true;
  for (size_t i = 3; i < rgba.size(); i += 4)
    if (rgba[i] != 255) {
      opaque_ = false;
      break;
    }
  opaqueVersion_ = version;
  return opaque_;
}

void Texture::SetGpuKeepsPictures(bool on) {
  if (!on) {
    if (g_gpuKeepers > 0) --g_gpuKeepers;
    return;
  }
  if (g_gpuKeepers++ > 0) return;
  // Pictures read before the first window opened (screens built early) let
  // go of their pixels too; they are read again when drawn. Only pictures
  // from files, which only the main thread reads.
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  for (const Texture* t : r.all)
    if (!t->sourceFile.empty() && !t->reloadFailed_) std::vector<uint8_t>().swap(const_cast<Texture*>(t)->rgba);
}
bool Texture::gpuKeepsPictures() { return g_gpuKeepers > 0; }

int64_t Texture::CpuBytesOfAll(bool glyphAtlases) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  int64_t sum = 0;
  for (const Texture* t : r.all)
    if (t->glyphs == glyphAtlases) sum += static_cast<int64_t>(t->rgba.capacity());
  return sum;
}

}  // namespace racer
