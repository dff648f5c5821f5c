/*
 * Turns the engine's interface objects into one batch of triangles per frame. Build walks the
 * objects in draw order, gathers masks and canvas settings from their ancestors, and passes each
 * graphic to the image, raw image or text path; immediate-mode items follow and so lie on top.
 * Pictures go through Place, which caches whether they sit in the shared atlas or keep a texture
 * of their own, while text takes its glyphs from a cache on that same atlas. Running out of atlas
 * room only sets a flag, which the next Build acts on. DrawText leaves its result in layout_,
 * which the caret reads straight afterwards.
 */
#include "backends/ui_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/log.h"
#include "backends/font.h"

namespace racer {

namespace {

// Pictures at most this large share the atlas; larger ones keep their own texture.
constexpr int kMaxPackedSize = 512;
// The size best fit shrinks to at most, as layouts expect of a label.
constexpr float kBestFitMinSize = 10;

struct Box {
  float x0, y0, x1, y1;
};

// Bounds of the four transformed corners; for a turned rectangle they are larger than the shape,
// so a turned mask clips to its bounding box.
Box ScreenBox(const Affine2& m, Rect r) {
  Vec2 c[4] = {m({r.x, r.y}), m({r.x, r.y + r.height}), m({r.x + r.width, r.y + r.height}),
               m({r.x + r.width, r.y})};
  Box b{c[0].x, c[0].y, c[0].x, c[0].y};
  for (auto& p : c) {
    b.x0 = std::min(b.x0, p.x);
    b.y0 = std::min(b.y0, p.y);
    b.x1 = std::max(b.x1, p.x);
    b.y1 = std::max(b.y1, p.y);
  }
  return b;
}

// Rounds outwards so that partly covered pixels stay in: 10.2 to 20.7 gives x = 10, w = 21 - 10 =
// 11.
ClipRect ToClip(const Box& b) {
  ClipRect c;
  c.enabled = true;
  c.x = static_cast<int>(std::floor(b.x0));
  c.y = static_cast<int>(std::floor(b.y0));
  c.w = static_cast<int>(std::ceil(b.x1)) - c.x;
  c.h = static_cast<int>(std::ceil(b.y1)) - c.y;
  return c;
}

// Boxes that merely touch an edge count as outside, as they share no area with it.
bool Outside(const Box& b, const ClipRect& clip, int screenW, int screenH) {
  if (b.x1 <= 0 || b.y1 <= 0 || b.x0 >= screenW || b.y0 >= screenH) return true;
  if (!clip.enabled) return false;
  return b.x1 <= clip.x || b.y1 <= clip.y || b.x0 >= clip.x + clip.w || b.y0 >= clip.y + clip.h;
}

Color Tinted(const Graphic& g, float alpha) {
  Color c = g.color * g.tint;
  c.a *= alpha;
  return c;
}

// An opaque picture or plain colour over the whole screen, unclipped and
// unturned, hides everything drawn before it. Pictures count only once
// their pixels are known to be opaque, render targets never (their alpha is
// whatever was drawn).
bool CoversScreen(Graphic& g, Color c, const Affine2& m, Rect r, const ClipRect& clip, int sw, int sh) {
  if (c.a < 1 || !m.axisAligned()) return false;
  // A clip that itself spans the screen does not rule the graphic out.
  if (clip.enabled && (clip.x > 0 || clip.y > 0 || clip.x + clip.w < sw || clip.y + clip.h < sh)) return false;
  const Box b = ScreenBox(m, r);
  // Pixel centres lie at half positions, so an edge up to half a pixel inside the screen still
  // covers the outermost centres.
  if (b.x0 > 0.5f || b.y0 > 0.5f || b.x1 < sw - 0.5f || b.y1 < sh - 0.5f) return false;
  Texture* picture = nullptr;
  if (auto* img = dynamic_cast<Image*>(&g)) {
    // Keeping the aspect may leave bars at the sides, and a partial fill leaves a gap; what lies
    // behind would show there.
    if (img->preserveAspect || (img->type == ImageType::Filled && img->fillAmount < 1)) return false;
    if (img->sprite) picture = img->sprite->texture.get();
  } else if (auto* raw = dynamic_cast<RawImage*>(&g)) {
    picture = raw->texture.get();
  } else {
    return false;
  }
  // No picture means a plain colour, whose alpha was already checked.
  return !picture || (!picture->isRenderTarget && picture->Opaque());
}

// What a node passes on to its children: the clip of the masks above and
// whether they belong to a canvas placed in the 3-D world.
struct NodeInfo {
  ClipRect childClip;
  bool inCanvas = false;
  bool worldSpace = false;
  float canvasScale = 1;  // screen pixels per unit of the root canvas
};

}  // namespace

// Without any font glyphs_ stays null; the text and caret paths test font_ before they use it.
UiRenderer::UiRenderer(Font* font) : font_(font ? font : Font::Shared()) {
  if (font_) glyphs_ = std::make_unique<GlyphCache>(*font_, atlas_);
}

// Returns where the picture's pixels are to be sampled, or null when it cannot be drawn. Failures
// are cached as well, so the error is logged once per texture version and not every frame.
const UiRenderer::Placement* UiRenderer::Place(const TexturePtr& tex, UiBatch& batch) {
  Placement& p = placements_[tex.get()];
  // The key is an address, which a new texture may get after the old one is freed; the weak
  // pointer tells the two apart.
  const bool same = !p.texture.expired() && p.texture.lock() == tex;
  // An atlas region counts only within the generation it was allocated in.
  const bool atlasCurrent = p.generation == atlas_.generation();
  // A picture that found the atlas full tries it again once it starts over.
  if (same && p.version == tex->version && (p.batch.atlasPage < 0 ? !(p.atlasFull && !atlasCurrent) : atlasCurrent)) {
    // Build empties the batch's retained list each frame, so a cached texture has to be retained
    // anew.
    if (p.batch.texture) batch.Retain(tex);
    return p.drawable ? &p : nullptr;
  }
  const int w = tex->width, h = tex->height;
  // Pixels changed in place keep their atlas room when the size did not.
  AtlasRegion keep;
  if (same && atlasCurrent && p.region.valid() && p.region.w == w && p.region.h == h) keep = p.region;
  // Wipes the old entry, so whatever is reused from it must have been copied out before.
  p = Placement{};
  p.texture = tex;
  p.version = tex->version;
  p.generation = atlas_.generation();
  // A picture from a file may hold no pixels now: they are read when packed
  // (and let go again), or by the GPU backend for a texture of its own.
  bool hasPixels = w > 0 && h > 0 && tex->PixelsAvailable();
  // Either side alone decides: a 600 x 4 strip gets a texture of its own. Render targets qualify
  // even without pixels on the CPU.
  const bool ownTexture =
      tex->isRenderTarget || (hasPixels && (!tex->filterLinear || w > kMaxPackedSize || h > kMaxPackedSize));
  // Loading may fail, which leads to the error branch at the end.
  if (!ownTexture && hasPixels) hasPixels = tex->EnsurePixels();
  if (!ownTexture && hasPixels) {
    p.region = keep.valid() ? keep : atlas_.Allocate(w, h);
    if (p.region.valid()) {
      atlas_.WriteRgba(p.region, tex->rgba.data(), w * 4);
      tex->ReleasePixels();  // the atlas has them now
      p.batch.atlasPage = p.region.page;
      p.ox = static_cast<float>(p.region.x);
      p.oy = static_cast<float>(p.region.y);
      // One formula, (pixel + offset) * scale, serves both homes. A 64 pixel wide picture at x =
      // 256 of a 1024 page spans u from 0.25 to 0.3125; a texture of its own has offset 0 and
      // scale 1 / width.
      p.sx = p.sy = 1.0f / atlas_.pageSize();
      p.drawable = true;
      return &p;
    }
    // The atlas is full: the picture draws from a texture of its own (and
    // the atlas starts over with larger pages when it can).
    if (atlas_.willGrow()) resetAtlas_ = true;
    p.atlasFull = true;
  }
  if (ownTexture || hasPixels) {
    p.batch.texture = tex.get();
    // The max avoids dividing by zero for an empty render target, which is then marked as not
    // drawable.
    p.sx = 1.0f / std::max(w, 1);
    p.sy = 1.0f / std::max(h, 1);
    p.drawable = w > 0 && h > 0;
    batch.Retain(tex);
  } else {
    Log::Error("ui: texture \"" + tex->name + "\" has no usable pixels (" + std::to_string(w) + "x" +
               std::to_string(h) + ", " + std::to_string(tex->rgba.size()) + " bytes); not drawn");
  }
  return p.drawable ? &p : nullptr;
}

void UiRenderer::Build(Engine& engine, UiBatch& batch) {
  batch.Clear();
  stats_ = Stats{};
  hasCaret_ = false;
  // Done before the frame has any geometry, because quads already in the batch hold coordinates of
  // the current atlas layout.
  if (resetAtlas_) {
    // Glyphs of many sizes filled every page: start over; what this frame
    // needs is rasterised again.
    atlas_.Clear();
    resetAtlas_ = false;
  } else if (shrinkAtlas_ && atlas_.grown()) {
    atlas_.Restart();
  }
  // The request is dropped even when a reset took its place.
  shrinkAtlas_ = false;
  // Between these sweeps a dead entry only takes up memory, since Place checks the weak pointer
  // before it uses one.
  if (++frames_ % 600 == 0) std::erase_if(placements_, [](auto& kv) { return kv.second.texture.expired(); });

  const int sw = engine.screen().width, sh = engine.screen().height;
  InputField* focused = engine.events().focusedInput();
  const Text* caretText = focused && focused->focused() ? focused->textComponent.get() : nullptr;

  // Filled once per frame, as masks and transforms may change in between; siblings share the walk
  // up their ancestors. References into it stay valid while it grows, because unordered_map does
  // not move its elements.
  std::unordered_map<const Transform*, NodeInfo> nodes;
  std::function<const NodeInfo&(const Transform*)> info = [&](const Transform* t) -> const NodeInfo& {
    auto it = nodes.find(t);
    if (it != nodes.end()) return it->second;
    NodeInfo n;
    if (t->parent()) n = info(t->parent());
    GameObject* go = t->gameObject();
    // The outermost canvas decides; a nested one inherits its mode and scale.
    if (auto* canvas = go->GetComponent<Canvas>(); canvas && !n.inCanvas) {
      n.inCanvas = true;
      n.worldSpace = canvas->renderMode == RenderMode::WorldSpace;
      n.canvasScale = canvas->scaleFactor;
    }
    // Nested masks add up by intersection, and a disabled mask cuts nothing.
    if (auto* mask = go->GetComponent<RectMask>(); mask && mask->enabled()) {
      if (auto* rt = dynamic_cast<const RectTransform*>(t))
        n.childClip = n.childClip.Intersect(ToClip(ScreenBox(Affine2::FromMat4(t->LocalToWorld()), rt->rect())));
    }
    return nodes.emplace(t, n).first->second;
  };

  for (GameObject* go : engine.events().DrawOrder()) {
    if (!go || !go->activeInHierarchy()) continue;
    auto* rt = dynamic_cast<RectTransform*>(go->transform());
    if (!rt) continue;
    // The parent's entry is used so that an object's own mask cuts its children but not the object
    // itself.
    NodeInfo parentInfo = rt->parent() ? info(rt->parent()) : NodeInfo{};
    // World-space canvases belong to the 3-D pass.
    if (parentInfo.worldSpace || (!parentInfo.inCanvas && info(rt).worldSpace)) continue;
    const ClipRect& clip = parentInfo.childClip;
    if (clip.empty()) {
      ++stats_.culled;
      continue;
    }
    // The matrix and alpha are worked out at the first enabled graphic and shared by the others on
    // the object.
    bool matrixReady = false;
    Affine2 m;
    float alpha = -1;
    for (auto& comp : go->components()) {
      auto* g = dynamic_cast<Graphic*>(comp.get());
      if (!g || !g->enabled()) continue;
      if (!matrixReady) {
        m = Affine2::FromMat4(rt->LocalToWorld());
        alpha = EffectiveAlpha(go);
        matrixReady = true;
      }
      Rect r = rt->rect();
      if (auto* text = dynamic_cast<Text*>(g)) {
        TextDraw draw = TextDrawOf(*text, alpha);
        const float canvasScale = parentInfo.inCanvas ? parentInfo.canvasScale : info(rt).canvasScale;
        // At rest means that the text's vertical scale matches the canvas to within a thousandth,
        // so nothing is scaling it at the moment; for a canvas scale of 1.5 the tolerance is
        // 0.0015. The glyph cache uses this when choosing a bitmap size.
        draw.atRest = std::fabs(m.scaleY() - canvasScale) <= 1e-3f * canvasScale;
        // Text skips the culling tests below: the caret needs the pen position even where no glyph
        // shows.
        Vec2 pen = DrawText(draw, m, r, clip, batch);
        // Must come directly after DrawText of the same text, since the next text overwrites
        // layout_.
        if (text == caretText) DrawCaret(Tinted(*text, alpha), pen, m, clip, focused->caretBlink, batch);
        ++stats_.graphics;
        continue;
      }
      Color c = Tinted(*g, alpha);
      if (c.a <= 0 || Outside(ScreenBox(m, r), clip, sw, sh)) {
        ++stats_.culled;
        continue;
      }
      if (CoversScreen(*g, c, m, r, clip, sw, sh)) {
        // This drops the retained textures too, so it has to happen before the covering picture is
        // placed and retained.
        batch.Clear();  // all of it hidden
        stats_.screenCovered = true;
      }
      if (auto* img = dynamic_cast<Image*>(g)) DrawImage(*img, m, r, rt->pivot, PackColor(c), clip, batch);
      else if (auto* raw = dynamic_cast<RawImage*>(g)) DrawRawImage(*raw, m, r, PackColor(c), clip, batch);
      else continue;
      ++stats_.graphics;
    }
  }
  DrawGuiItems(engine, batch);
  // Counted from the finished batch, so geometry dropped under a full-screen cover is left out,
  // while the graphics and glyph counts still include it.
  stats_.vertices = static_cast<int>(batch.vertices().size());
  stats_.drawCalls = batch.drawCalls();
}

void UiRenderer::DrawImage(const Image& img, const Affine2& m, Rect r, Vec2 pivot, uint32_t color,
                           const ClipRect& clip, UiBatch& batch) {
  const Placement* place = nullptr;
  const Sprite* sprite = img.sprite.get();
  if (sprite && sprite->texture) place = Place(sprite->texture, batch);
  if (!place) {
    // No picture (or an unusable one): a plain colour quad from the white block.
    batch.SetState({0, nullptr}, clip);
    // All four corners share one point of the white block, so the vertex colour shows unchanged,
    // and the quad can join a command that already draws from page 0 with the same clip.
    Vec2 w = atlas_.whiteUv();
    UvRect uv{w.x, w.y, w.x, w.y};
    // The fill still applies without a picture, so a plain colour can serve as a progress bar.
    if (img.type == ImageType::Filled) AddFilled(batch, m, r, uv, img.fillMethod, img.fillOrigin, img.fillAmount, color);
    else AddRectQuad(batch, m, r, uv, color);
    return;
  }
  batch.SetState(place->batch, clip);
  // A frame reaching outside its texture would sample its atlas neighbours.
  const float tw = static_cast<float>(sprite->texture->width), th = static_cast<float>(sprite->texture->height);
  Rect sr = sprite->rect;
  sr.x = std::clamp(sr.x, 0.0f, tw);
  sr.y = std::clamp(sr.y, 0.0f, th);
  // The origin is clamped first, as the room left depends on it: in a 64 pixel wide texture a
  // frame at x = 60 with width 10 is cut to 4.
  sr.width = std::clamp(sr.width, 0.0f, tw - sr.x);
  sr.height = std::clamp(sr.height, 0.0f, th - sr.y);
  auto uvAt = [&](float px, float py) { return Vec2{(px + place->ox) * place->sx, (py + place->oy) * place->sy}; };
  Vec2 a = uvAt(sr.x, sr.y), b = uvAt(sr.x + sr.width, sr.y + sr.height);
  UvRect outer{a.x, a.y, b.x, b.y};
  // A sliced image stretches to its rectangle whatever the aspect; the height test avoids a
  // division by zero.
  if (img.preserveAspect && img.type != ImageType::Sliced && sr.height > 0)
    r = FitAspect(r, pivot, sr.width / sr.height);
  switch (img.type) {
    case ImageType::Sliced: {
      const float* bd = sprite->border;
      // Without borders a sliced image is drawn as the plain quad at the end.
      if (bd[0] + bd[1] + bd[2] + bd[3] <= 0) break;
      // Borders are sprite pixels; at 100 pixels per unit one pixel is one unit.
      float k = sprite->pixelsPerUnit > 0 ? 100.0f / sprite->pixelsPerUnit : 1;
      // At 200 pixels per unit k is 0.5, so a 20 pixel border is drawn 10 units wide.
      float border[4] = {bd[0] * k, bd[1] * k, bd[2] * k, bd[3] * k};
      // Texture positions stay in sprite pixels, so the borders are used here without k.
      Vec2 i0 = uvAt(sr.x + bd[0], sr.y + bd[1]), i1 = uvAt(sr.x + sr.width - bd[2], sr.y + sr.height - bd[3]);
      AddSliced(batch, m, r, border, outer, UvRect{i0.x, i0.y, i1.x, i1.y}, color);
      return;
    }
    case ImageType::Filled:
      AddFilled(batch, m, r, outer, img.fillMethod, img.fillOrigin, img.fillAmount, color);
      return;
    case ImageType::Simple: break;
  }
  AddRectQuad(batch, m, r, outer, color);
}

void UiRenderer::DrawRawImage(const RawImage& img, const Affine2& m, Rect r, uint32_t color, const ClipRect& clip,
                              UiBatch& batch) {
  const Placement* place = img.texture ? Place(img.texture, batch) : nullptr;
  if (!place) {
    batch.SetState({0, nullptr}, clip);
    Vec2 w = atlas_.whiteUv();
    AddRectQuad(batch, m, r, UvRect{w.x, w.y, w.x, w.y}, color);
    return;
  }
  batch.SetState(place->batch, clip);
  const float tw = static_cast<float>(img.texture->width), th = static_cast<float>(img.texture->height);
  // uvRect is in fractions of the texture, so it is turned into pixels before the placement's
  // offset is added: 0.5 of a 64 pixel wide picture at x = 256 of a 1024 page gives (32 + 256) /
  // 1024 = 0.28125.
  const Rect& u = img.uvRect;
  auto uvAt = [&](float s, float t) {
    return Vec2{(s * tw + place->ox) * place->sx, (t * th + place->oy) * place->sy};
  };
  Vec2 a = uvAt(u.x, u.y), b = uvAt(u.x + u.width, u.y + u.height);
  AddRectQuad(batch, m, r, UvRect{a.x, a.y, b.x, b.y}, color);
}

UiRenderer::TextDraw UiRenderer::TextDrawOf(const Text& text, float alpha) {
  TextDraw d;
  d.text = text.text;
  d.style = {text.fontSize, text.bold, text.wrap, text.lineSpacing};
  d.alignment = text.alignment;
  d.bestFit = text.bestFit;
  d.color = Tinted(text, alpha);
  d.outline = text.outlineColor;
  // The outline fades with the element and its tint but not with the text colour's own alpha, so a
  // text with a clear fill can still show its outline.
  d.outline.a *= alpha * text.tint.a;
  return d;
}

// Returns the pen position after the last character in the element's local units, or zero when
// nothing was laid out.
Vec2 UiRenderer::DrawText(const TextDraw& text, const Affine2& m, Rect r, const ClipRect& clip, UiBatch& batch) {
  if (!font_) {
    if (!warnedNoFont_) Log::Error("ui: no font, text is not drawn");
    warnedNoFont_ = true;
    return {0, 0};
  }
  const TextStyle& style = text.style;
  // Written as a negated comparison so that a NaN size is refused too.
  if (!(style.fontSize > 0) || style.fontSize > 100000 || !std::isfinite(style.lineSpacing)) return {0, 0};
  // The smaller of the two sizes is the lower limit, so a text set at 8 is not enlarged to 10.
  if (text.bestFit)
    FitFontSize(*font_, text.text, style, {r.width, r.height}, std::min(kBestFitMinSize, style.fontSize), layout_);
  else
    LayoutText(*font_, text.text, style, style.wrap ? r.width : 0, layout_);

  const Vec2 rectSize{r.width, r.height};
  // A layout has at least one line even for empty text, so this does not wrap below zero.
  const size_t last = layout_.lines.size() - 1;
  Vec2 lastStart = AlignLine(layout_, last, text.alignment, rectSize);
  // Worked out before the early return below, so an empty input field still has a place for its
  // caret. Layout distances run down from the top edge while local y runs up, hence the
  // subtraction.
  Vec2 penEnd{r.x + lastStart.x + layout_.lines[last].advance,
              r.y + r.height - (lastStart.y + layout_.Baseline(last))};

  const float sx = m.scaleX(), sy = m.scaleY();
  const float pixelSize = layout_.fontSize * sy;
  // A size below one pixel is not worth drawing, and the test also keeps a zero sy out of the
  // divisions that follow.
  if (sx <= 1e-6f || pixelSize < 1 || layout_.glyphs.empty()) return penEnd;
  // Screen directions of the local axes at length 1: glyph bitmaps are already measured in pixels
  // and need only be turned, not scaled again.
  const Vec2 ux{m.a / sx, m.b / sx}, uy{m.c / sy, m.d / sy};
  // Only upright, unmirrored text is moved to whole pixels, where its bitmaps line up with the
  // screen.
  const bool snap = m.axisAligned() && m.a > 0 && m.d > 0;

  const Color& fill = text.color;
  const Color& outline = text.outline;
  // The outline: the glyph's shape at the four diagonal offsets of a pixel
  // (more on a large screen), one widened glyph of its own under each
  // glyph, all of them before the fill so that no outline covers a
  // neighbour's fill.
  struct Pass { int outline; uint32_t color; };
  Pass passes[2];
  int passCount = 0;
  if (outline.a > 0) {
    // Bitmap pixels per screen pixel, since the cached bitmap may differ in size from the drawn
    // text. If 30 pixel text used a 40 pixel bitmap at scale 1.5, the radius would be 1.5 * 40 /
    // 30 = 2 bitmap pixels, drawn 1.5 pixels wide.
    const float bitmapPixel = static_cast<float>(GlyphCache::Bucket(pixelSize, text.atRest)) / pixelSize;
    const int r = std::clamp(static_cast<int>(std::lround(std::max(1.0f, sy) * bitmapPixel)), 1, GlyphCache::kMaxOutline);
    passes[passCount++] = {r, PackColor(outline)};
  }
  if (fill.a > 0) passes[passCount++] = {0, PackColor(fill)};

  for (int pi = 0; pi < passCount; ++pi) {
    const Pass& pass = passes[pi];
    for (size_t li = 0; li < layout_.lines.size(); ++li) {
      const LaidLine& line = layout_.lines[li];
      Vec2 start = AlignLine(layout_, li, text.alignment, rectSize);
      float baseline = r.y + r.height - (start.y + layout_.Baseline(li));
      for (uint32_t gi = line.first; gi < line.first + line.count; ++gi) {
        const LaidGlyph& g = layout_.glyphs[gi];
        const GlyphCache::Entry* e = glyphs_->Get(g.glyph, pixelSize, style.bold, text.atRest, pass.outline);
        // No room in the atlas: the glyph is left out of this frame, and the next Build starts the
        // atlas over.
        if (!e) {
          resetAtlas_ = true;
          continue;
        }
        // Glyphs without a picture, such as spaces, only move the pen, which the layout has
        // already done.
        if (e->region.w == 0) continue;
        Vec2 pen = m({r.x + start.x + g.x, baseline});
        if (snap) pen = {std::round(pen.x), std::round(pen.y)};
        // Brings the bitmap's measures to the drawn size.
        const float k = pixelSize / e->pixelSize;
        const float left = e->left * k, top = e->top * k, w = e->region.w * k, h = e->region.h * k;
        // top is the height above the baseline, so the lower edge is top - h: a glyph with top 20
        // and h 26 reaches 6 pixels below it.
        Vec2 bl = pen + ux * left + uy * (top - h);
        Vec2 tl = bl + uy * h, br = bl + ux * w, tr = tl + ux * w;
        Vec2 uv0 = atlas_.Uv(e->region.x, e->region.y);
        Vec2 uv1 = atlas_.Uv(e->region.x + e->region.w, e->region.y + e->region.h);
        // Set for each glyph because neighbours may lie on different pages; on the same page no
        // new command opens.
        batch.SetState({e->region.page, nullptr}, clip);
        batch.AddQuad({bl.x, bl.y, uv0.x, uv0.y, pass.color}, {tl.x, tl.y, uv0.x, uv1.y, pass.color},
                      {tr.x, tr.y, uv1.x, uv1.y, pass.color}, {br.x, br.y, uv1.x, uv0.y, pass.color});
        ++stats_.glyphs;
      }
    }
  }
  return penEnd;
}

void UiRenderer::DrawCaret(Color color, Vec2 penEnd, const Affine2& m, const ClipRect& clip, float blink,
                           UiBatch& batch) {
  if (!font_) return;
  // The size actually used, after any best-fit shrinking. At size 30 the caret is 1.8 units wide,
  // or one screen pixel where that is more.
  const float size = layout_.fontSize;
  // From the descender to the ascender, at least one pixel wide.
  const float width = std::max(1.0f / std::max(m.scaleX(), 1e-6f), size * 0.06f);
  // The descender is added as a negative number: with size 20, descender -0.2 and ascender 0.9 the
  // caret starts 4 units below the baseline and is 22 tall.
  Rect caret{penEnd.x, penEnd.y + font_->descender() * size, width, (font_->ascender() - font_->descender()) * size};
  Box box = ScreenBox(m, caret);
  // Recorded before the blink test, so the caret's place is known while it is hidden too.
  caretRect_ = {box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
  hasCaret_ = true;
  // Shown for the first half of every second since focus.
  if (std::fmod(blink, 1.0f) >= 0.5f || color.a <= 0) return;
  batch.SetState({0, nullptr}, clip);
  Vec2 w = atlas_.whiteUv();
  AddRectQuad(batch, m, caret, UvRect{w.x, w.y, w.x, w.y}, PackColor(color));
}

void UiRenderer::DrawGuiItems(Engine& engine, UiBatch& batch) {
  const auto& items = engine.gui().items();
  if (items.empty()) return;
  const float sh = static_cast<float>(engine.screen().height);
  Vec2 white = atlas_.whiteUv();
  UvRect solid{white.x, white.y, white.x, white.y};
  // Items are given in screen pixels, so they need no transform, and no mask clips them.
  Affine2 identity;
  for (const Gui::Item& item : items) {
    // Immediate-mode rectangles are top-left based; the screen is bottom-left.
    Rect r{item.rect.x, sh - item.rect.y - item.rect.height, item.rect.width, item.rect.height};
    TextDraw label;
    label.text = item.label;
    if (item.button && item.image) {
      // A picture button: the picture, brighter under the pointer.
      if (const Placement* place = Place(item.image, batch)) {
        batch.SetState(place->batch, {});
        const float tw = static_cast<float>(item.image->width), th = static_cast<float>(item.image->height);
        Vec2 a{place->ox * place->sx, place->oy * place->sy};
        Vec2 b{(tw + place->ox) * place->sx, (th + place->oy) * place->sy};
        AddRectQuad(batch, identity, r, UvRect{a.x, a.y, b.x, b.y},
                    PackColor(item.hot ? Color::White() : Color(0.85f, 0.85f, 0.85f, 1)));
        // A picture button shows no label; if its picture cannot be placed, the plain button below
        // is drawn with the label instead.
        continue;
      }
    }
    if (item.button) {
      batch.SetState({0, nullptr}, {});
      Color bg = item.hot ? Color(0.45f, 0.45f, 0.5f, 0.9f) : Color(0.2f, 0.2f, 0.24f, 0.85f);
      AddRectQuad(batch, identity, r, solid, PackColor(bg));
      label.alignment = TextAnchor::MiddleCenter;
    } else {
      label.alignment = TextAnchor::UpperLeft;
    }
    // Half the item's height within limits: 40 pixels high gives size 20, 80 gives 28.
    label.style.fontSize = std::clamp(r.height * 0.5f, 10.0f, 28.0f);
    label.style.wrap = !item.button;
    DrawText(label, identity, r, {}, batch);
  }
}

// Adds a translucent dark panel with unwrapped text on top of whatever the batch holds, without
// clearing it. Unlike the immediate-mode items, r is measured from the bottom left.
void UiRenderer::DrawPanel(std::string_view text, float fontSize, Rect r, UiBatch& batch) {
  Affine2 identity;
  Vec2 white = atlas_.whiteUv();
  batch.SetState({0, nullptr}, {});
  AddRectQuad(batch, identity, r, UvRect{white.x, white.y, white.x, white.y}, PackColor(Color(0, 0, 0, 0.6f)));
  TextDraw label;
  label.text = text;
  label.alignment = TextAnchor::UpperLeft;
  label.style.fontSize = fontSize;
  label.style.wrap = false;
  const float pad = fontSize * 0.4f;
  // The padding comes off both sides, hence twice from the size: at font size 20 it is 8 pixels a
  // side, 16 in all.
  DrawText(label, identity, Rect{r.x + pad, r.y + pad, r.width - 2 * pad, r.height - 2 * pad}, {}, batch);
}

}  // namespace racer
