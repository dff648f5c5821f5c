// World-space text with the game font: the glyph source that TextMesh uses
// wherever the backends are linked in (the game, the automation runner, the
// window tests). Glyphs are rasterised with FreeType into an atlas of their
// own, shown to the 3-D pass as one texture; the interface keeps its own.
#pragma once
#include <memory>

#include "backends/atlas.h"
#include "backends/glyph_cache.h"
#include "engine/text/text_mesh.h"

namespace racer {

class FontGlyphSource : public TextGlyphSource {
 public:
  FontGlyphSource() = default;
  ~FontGlyphSource() override;
  void Shape(std::string_view utf8, int pixelSize, TextShape& out) override;
  TexturePtr texture() override { return texture_; }
  uint64_t generation() const override { return generation_; }
  // The process-wide source, installed into TextMesh at start-up.
  static FontGlyphSource& Shared();
  // Glyphs written but not yet in the texture (the texture counts itself).
  int64_t atlasCpuBytes() const { return atlas_ ? atlas_->cpuBytes() : 0; }
  int pageSize() const { return atlas_ ? atlas_->pageSize() : 0; }

 private:
  bool ShapeOnce(std::string_view utf8, int pixelSize, TextShape& out);
  // A blank page of this size; every text shaped before is shaped again.
  void StartPage(int size);
  void Publish();
  std::unique_ptr<Atlas> atlas_;  // made on first use: most runs draw no world text
  std::unique_ptr<GlyphCache> glyphs_;
  Font* font_ = nullptr;
  TexturePtr texture_;  // the one CPU copy of the page: the atlas keeps none
  uint64_t generation_ = 1;
  bool fontChecked_ = false;
};

}  // namespace racer
