// Builds one frame of interface drawing from the UI model: root canvases by
// sorting order, then each hierarchy depth first (the event system's draw
// order), images, raw images, text, the caret of the focused text input and
// the immediate-mode buttons. CPU only: the GPU backend draws the result,
// so tests and benchmarks use this without a window.
#pragma once
#include <memory>
#include <string_view>
#include <unordered_map>

#include "engine/ui.h"
#include "backends/atlas.h"
#include "backends/glyph_cache.h"
#include "backends/text_layout.h"
#include "backends/ui_batch.h"
#include "backends/ui_geometry.h"

namespace racer {

class Engine;
class Font;

class UiRenderer {
 public:
  // font null: the shared game font (text is skipped when there is none).
  explicit UiRenderer(Font* font = nullptr);

  void Build(Engine& engine, UiBatch& batch);

  struct Stats {
    int graphics = 0;  // graphics drawn
    int culled = 0;    // invisible or clipped away
    int glyphs = 0;
    int vertices = 0;
    int drawCalls = 0;
    // An opaque graphic hides the whole screen: what lay under it is left
    // out of the batch, and the window skips the 3-D view.
    bool screenCovered = false;
  };
  const Stats& stats() const { return stats_; }
  Atlas& atlas() { return atlas_; }
  // At the next frame the atlas starts over at its first size if it grew:
  // the screen now shown rasterises what it needs again.
  void ShrinkAtlas() { shrinkAtlas_ = true; }
  int64_t glyphBytes() const { return glyphs_ ? glyphs_->pixelBytes() : 0; }
  // A block of text on a dark panel above everything else this frame
  // (the statistics overlay); `r` in drawable pixels, origin bottom left.
  void DrawPanel(std::string_view text, float fontSize, Rect r, UiBatch& batch);
  // The focused text input's caret in drawable pixels, origin bottom left.
  bool caret(Rect& out) const {
    out = caretRect_;
    return hasCaret_;
  }

  // One graphic each, in an element frame; public for tests.
  void DrawImage(const Image& img, const Affine2& m, Rect r, Vec2 pivot, uint32_t color, const ClipRect& clip,
                 UiBatch& batch);
  void DrawRawImage(const RawImage& img, const Affine2& m, Rect r, uint32_t color, const ClipRect& clip,
                    UiBatch& batch);
  // What a label draws, taken from a Text or made up (immediate-mode labels).
  struct TextDraw {
    std::string_view text;
    TextStyle style;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bestFit = false;
    Color color = Color::White();    // opacity included
    Color outline = Color::Clear();  // opacity included; alpha 0: none
    bool atRest = true;  // not scaled against its canvas: rasterise at the exact size
  };
  static TextDraw TextDrawOf(const Text& text, float alpha);
  // Returns the pen's end on the last line (for the caret), local units.
  Vec2 DrawText(const TextDraw& text, const Affine2& m, Rect r, const ClipRect& clip, UiBatch& batch);

 private:
  // Where a texture's pixels are: packed into the atlas or on their own.
  struct Placement {
    std::weak_ptr<Texture> texture;
    uint32_t version = 0;
    AtlasRegion region;
    uint64_t generation = 0;
    BatchTexture batch;
    float ox = 0, oy = 0, sx = 1, sy = 1;  // uv = ((px + ox) * sx, (py + oy) * sy)
    bool drawable = false;
    bool atlasFull = false;  // drawn from its own texture only for want of room
  };
  const Placement* Place(const TexturePtr& tex, UiBatch& batch);
  void DrawGuiItems(Engine& engine, UiBatch& batch);
  // blink: seconds since the input took focus.
  void DrawCaret(Color color, Vec2 penEnd, const Affine2& m, const ClipRect& clip, float blink, UiBatch& batch);

  Font* font_;
  Atlas atlas_;
  std::unique_ptr<GlyphCache> glyphs_;
  std::unordered_map<const Texture*, Placement> placements_;
  TextLayout layout_;
  Stats stats_;
  bool resetAtlas_ = false;
  bool shrinkAtlas_ = false;
  bool warnedNoFont_ = false;
  uint64_t frames_ = 0;
  Rect caretRect_;
  bool hasCaret_ = false;
};

}  // namespace racer
