// What the window's drawing holds, by kind, for the statistics; and the
// heap given back once a new scene has settled.
#include <malloc.h>

#include <algorithm>

#include "backends/font.h"
#include "backends/text_mesh_gl.h"
#include "backends/window.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/render/frame_stats.h"
#include "engine/resources.h"

namespace racer {

namespace {
// Frames after a scene load before the heap is given back: by then its
// first screens have been drawn, their pictures uploaded and their shaders
// compiled, which is what leaves the most freed memory behind.
constexpr uint64_t kSettleFrames = 120;
}  // namespace

void Window::ReportMemory(Engine& engine) {
  MemoryReport m;
  const Render3d::Memory m3 = render3d_.memory();
  Atlas& atlas = ui_.atlas();
  // The interface atlas: its GPU pages and what waits on the CPU side,
  // shared between glyphs (the fonts') and small pictures by the room each
  // was given.
  const int64_t page = static_cast<int64_t>(atlas.pageSize()) * atlas.pageSize() * 4;
  const int64_t atlasBytes = page * static_cast<int64_t>(atlas.pageCount()) + atlas.cpuBytes();
  const double glyphShare =
      atlas.allocatedPixels() > 0
          ? std::min(1.0, static_cast<double>(ui_.glyphBytes() / 4) / static_cast<double>(atlas.allocatedPixels()))
          : 0.0;
  const auto atlasGlyphs = static_cast<int64_t>(static_cast<double>(atlasBytes) * glyphShare);
  m.textures = m3.textures + gl_->ownTextureBytes() + (atlasBytes - atlasGlyphs) + Texture::CpuBytesOfAll(false);
  if (shakeColor_) m.textures += static_cast<int64_t>(shakeW_) * shakeH_ * 4;  // the copy a shake shifts
  if (frameFbo_) m.textures += static_cast<int64_t>(frameW_) * frameH_ * 4;  // the composed frame
  m.meshes = m3.meshes;
  // Glyphs of the interface and of world-space text, and the font itself:
  // FreeType's own memory and the pages of the font file in memory.
  m.fonts = atlasGlyphs + m3.glyphs + Texture::CpuBytesOfAll(true) + FontGlyphSource::Shared().atlasCpuBytes();
  if (Font* f = Font::Shared()) m.fonts += f->memoryBytes();
  m.audio = engine.resources().clipBytes();
  if (const AudioBackend* b = engine.audio().backend()) m.audio += b->memoryBytes();
  FrameStats::SetMemory(m);
}

void Window::SettleHeap(Engine& engine) {
  if (engine.sceneHandle() != seenScene_) {
    seenScene_ = engine.sceneHandle();
    sceneSeenAt_ = framesShown_;
  }
  // Idle programs go 300 frames after their last draw, long after a scene's
  // start was given back: their compiled code and Mesa's state for them
  // (about a megabyte each) are small blocks amid the heap, which only a
  // trim hands back.
  const bool programsWent = render3d_.programsReleased() != programsTrimmed_;
  programsTrimmed_ = render3d_.programsReleased();
  if (heapScene_ == seenScene_ || framesShown_ - sceneSeenAt_ < kSettleFrames) {
    if (programsWent) malloc_trim(0);
    return;
  }
  heapScene_ = seenScene_;
  // A page grown for the screens before (the garage's pictures, the drive's
  // texts) is made small again for this one.
  ui_.ShrinkAtlas();
  // The allocator keeps freed blocks for reuse; a scene's loading frees
  // tens of megabytes (decoded pictures, shader compilers' scratch) that
  // would otherwise stay with the process.
  malloc_trim(0);
}

}  // namespace racer
