#include "backends/text_mesh_gl.h"

#include "backends/font.h"
#include "backends/text_layout.h"
#include "engine/log.h"

namespace racer {

namespace {
constexpr int kPage = 1024;
// Laid out at a size where the layout's rounding is far below a pixel, then
// scaled to em.
constexpr float kLayoutSize = 100;

// Wherever the backends are linked in, world-space text uses the game font.
const bool g_installed = (TextMesh::SetGlyphSource(&FontGlyphSource::Shared()), true);
}  // namespace

FontGlyphSource::~FontGlyphSource() = default;

FontGlyphSource& FontGlyphSource::Shared() {
  static FontGlyphSource s;
  return s;
}

void FontGlyphSource::Shape(std::string_view utf8, int pixelSize, TextShape& out) {
  if (!fontChecked_) {
    fontChecked_ = true;
    atlas_ = std::make_unique<Atlas>(kPage, 1);
    texture_ = std::make_shared<Texture>();
    texture_->name = "World text glyphs";
    texture_->width = kPage;
    texture_->height = kPage;
    texture_->rgba.assign(static_cast<size_t>(kPage) * kPage * 4, 0);
    if (Font* f = Font::Shared()) glyphs_ = std::make_unique<GlyphCache>(*f, *atlas_);
    else Log::Error("world text: no font found; glyphs are drawn as boxes");
  }
  if (!ShapeOnce(utf8, pixelSize, out)) {
    // The atlas is full: start it again. Every text shaped before is
    // reshaped (the generation tells them), this one first.
    atlas_->Clear();
    ++generation_;
    if (!ShapeOnce(utf8, pixelSize, out)) Log::Error("world text: too many different glyphs at once; some are left out");
  }
  Publish();
}

bool FontGlyphSource::ShapeOnce(std::string_view utf8, int pixelSize, TextShape& out) {
  out = {};
  if (!glyphs_) {
    out.lines.emplace_back();
    return true;
  }
  Font& font = glyphs_->font();
  TextStyle style;
  style.fontSize = kLayoutSize;
  style.wrap = false;
  TextLayout layout;
  LayoutText(font, utf8, style, 0, layout);
  out.ascender = font.ascender();
  out.descender = font.descender();
  out.lineHeight = font.lineHeight();
  bool complete = true;
  for (const LaidLine& line : layout.lines) {
    TextShapedLine shaped;
    shaped.width = line.width / kLayoutSize;
    for (uint32_t gi = line.first; gi < line.first + line.count; ++gi) {
      const LaidGlyph& g = layout.glyphs[gi];
      const GlyphCache::Entry* e = glyphs_->Get(g.glyph, static_cast<float>(pixelSize), false, true);
      if (!e) {
        complete = false;
        continue;
      }
      if (e->region.w == 0) continue;
      const float px = static_cast<float>(e->pixelSize);
      const float x = g.x / kLayoutSize;
      TextGlyphQuad q;
      q.min = {x + e->left / px, (e->top - e->region.h) / px};
      q.max = {x + (e->left + e->region.w) / px, e->top / px};
      q.uvMin = atlas_->Uv(static_cast<float>(e->region.x), static_cast<float>(e->region.y));
      q.uvMax = atlas_->Uv(static_cast<float>(e->region.x + e->region.w), static_cast<float>(e->region.y + e->region.h));
      shaped.quads.push_back(q);
    }
    out.lines.push_back(std::move(shaped));
  }
  if (out.lines.empty()) out.lines.emplace_back();
  return complete;
}

void FontGlyphSource::Publish() {
  if (!atlas_ || atlas_->pageCount() == 0) return;
  Atlas::Page& page = atlas_->page(0);
  if (page.dirtyMax <= page.dirtyMin) return;
  // Rows are stored bottom first in both; copy only what changed.
  const size_t row = static_cast<size_t>(kPage) * 4;
  std::copy(page.rgba.begin() + static_cast<long>(page.dirtyMin * row),
            page.rgba.begin() + static_cast<long>(page.dirtyMax * row),
            texture_->rgba.begin() + static_cast<long>(page.dirtyMin * row));
  atlas_->MarkUploaded(0);
  ++texture_->version;
}

}  // namespace racer
