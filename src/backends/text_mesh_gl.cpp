#include "backends/text_mesh_gl.h"

#include <algorithm>

#include "backends/font.h"
#include "backends/text_layout.h"
#include "engine/log.h"

namespace racer {

namespace {
// A few signs and number plates fit the first page; a scene with more text
// gets a page twice the size, up to the largest (then it starts over).
constexpr int kFirstPage = 512;
constexpr int kLargestPage = 1024;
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
    texture_ = std::make_shared<Texture>();
    texture_->name = "World text glyphs";
    texture_->glyphs = true;
    font_ = Font::Shared();
    if (!font_) Log::Error("world text: no font found; glyphs are drawn as boxes");
    StartPage(kFirstPage);
  }
  if (!ShapeOnce(utf8, pixelSize, out)) {
    // The page is full: a larger one, or the largest again from blank.
    // Every text shaped before is reshaped (the generation tells them),
    // this one first.
    StartPage(std::min(kLargestPage, atlas_->pageSize() * 2));
    ++generation_;
    if (!ShapeOnce(utf8, pixelSize, out)) Log::Error("world text: too many different glyphs at once; some are left out");
  }
  Publish();
}

void FontGlyphSource::StartPage(int size) {
  glyphs_.reset();
  atlas_ = std::make_unique<Atlas>(size, 1);
  atlas_->SetKeepPixels(false);
  // Transparent white, as the interface atlas starts.
  texture_->width = texture_->height = size;
  texture_->rgba.assign(static_cast<size_t>(size) * size * 4, 255);
  for (size_t i = 3; i < texture_->rgba.size(); i += 4) texture_->rgba[i] = 0;
  ++texture_->version;
  if (font_) glyphs_ = std::make_unique<GlyphCache>(*font_, *atlas_);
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
  if (page.pending.empty()) return;
  // Both store rows bottom first; each block goes to its place.
  const size_t row = static_cast<size_t>(atlas_->pageSize()) * 4;
  for (const Atlas::Pending& b : page.pending)
    for (int y = 0; y < b.h; ++y)
      std::copy_n(b.rgba.begin() + static_cast<long>(y) * b.w * 4, b.w * 4,
                  texture_->rgba.begin() + static_cast<long>((b.y + y) * row + static_cast<size_t>(b.x) * 4));
  atlas_->MarkUploaded(0);
  ++texture_->version;
}

}  // namespace racer
