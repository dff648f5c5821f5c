/*
 * Turns a string into a mesh of glyph quads, lazily: the getters call Rebuild, which does the
 * layout again only when a key of all the inputs differs from the last one built. The text is
 * first cleaned by Printable, then shaped into lines in em by the installed glyph source or the
 * built-in estimate, and finally placed by anchor and alignment and scaled to local units. The
 * glyph source is shared by all text meshes, and its address and generation are part of the key,
 * so a new font or a changed atlas reaches each mesh at its next query.
 */
#include "engine/text/text_mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace racer {

RACER_REGISTER(TextMesh, c.Field("text", &TextMesh::text); c.Field("color", &TextMesh::color);
               c.Field("characterSize", &TextMesh::characterSize); c.Field("fontSize", &TextMesh::fontSize);
               c.Field("anchor", &TextMesh::anchor); c.Field("alignment", &TextMesh::alignment);
               c.Field("lineSpacing", &TextMesh::lineSpacing); c.Field("material", &TextMesh::material))

namespace {

// One code point from text[pos]; a malformed sequence reads as U+FFFD and
// consumes one byte, so a damaged text never stops the layout.
char32_t Next(std::string_view s, size_t& pos) {
  // char may be signed; without the cast bytes from 0x80 up could turn negative and fail the
  // shifts and comparisons below.
  const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = b(pos);
  if (c < 0x80) {
    ++pos;
    return c;
  }
  // n is the number of continuation bytes the lead byte announces; 0 marks a stray continuation or
  // an invalid lead.
  const int n = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 0;
  // The mask keeps the lead's payload bits. For E4 BA AC, n is 2 and the lead gives 4; the next
  // bytes make it 0x13A, then 0x4EAC.
  char32_t cp = c & (0x3F >> n);
  bool ok = n > 0;
  for (int i = 1; ok && i <= n; ++i) {
    ok = pos + i < s.size() && (b(pos + i) & 0xC0) == 0x80;
    if (ok) cp = (cp << 6) | (b(pos + i) & 0x3F);
  }
  // The smallest value each length may encode. It rejects overlong forms such as C0 80, which
  // would decode to 0.
  static const char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  if (!ok || cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return 0xFFFD;
  }
  pos += n + 1;
  return cp;
}

// The inverse of Next: writes the shortest UTF-8 form, which Next accepts again.
void Append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool Wide(char32_t cp) {
  return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) || (cp >= 0xAC00 && cp <= 0xD7A3) ||
         (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
         (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

// Without a font: boxes of estimated widths, so layout, anchors and bounds
// work the same headless.
class EstimatedGlyphs : public TextGlyphSource {
 public:
  void Shape(std::string_view utf8, int, TextShape& out) override {
    // Resetting also restores TextShape's default ascender, descender and line height, which the
    // estimate relies on.
    out = {};
    out.lines.emplace_back();
    float pen = 0;
    for (size_t pos = 0; pos < utf8.size();) {
      const char32_t cp = Next(utf8, pos);
      TextShapedLine& line = out.lines.back();
      if (cp == '\n') {
        out.lines.emplace_back();
        pen = 0;
        continue;
      }
      const bool wide = Wide(cp);
      const float advance = cp == ' ' ? 0.3f : wide ? 1.0f : 0.55f;
      if (cp != ' ') {
        TextGlyphQuad q;
        q.min = {pen + advance * 0.06f, wide ? -0.08f : 0.0f};
        q.max = {pen + advance * 0.94f, wide ? 0.8f : 0.7f};
        line.quads.push_back(q);
        // Set only by visible glyphs, so trailing spaces don't count but inner ones do: "A B" is
        // 0.55 + 0.3 + 0.55 = 1.4 em wide, "A " only 0.55.
        line.width = pen + advance;
      }
      pen += advance;
    }
  }
  TexturePtr texture() override { return nullptr; }
  uint64_t generation() const override { return 1; }
};

// Returns a reference to the pointer, so SetGlyphSource can assign through it.
TextGlyphSource*& Installed() {
  static TextGlyphSource* s = nullptr;
  return s;
}

// Coverage in the texture's alpha, times the vertex and material colours.
constexpr const char* kTextFragment = R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
void main() {
  vec4 c = vColor * _Color;
  c.a *= texture(_MainTex, vUv).a;
  if (c.a <= 0.004) discard;
  fragColor = vec4(Fog(c.rgb, vWorldPos), c.a);
}
)";

}  // namespace

void TextMesh::RegisterShaders() {
  if (Shader::Find("Racer/Text")) return;
  Shader s;
  s.name = "Racer/Text";
  ShaderValue color{ShaderPropertyType::Color, {1, 1, 1, 1}, nullptr, nullptr, {0, 0}, {1, 1}};
  ShaderValue tex{ShaderPropertyType::Texture, {}, nullptr, nullptr, {0, 0}, {1, 1}};
  s.properties = {{"_Color", color}, {"_MainTex", tex}};
  s.subShaders = {Shader::SubShader{{{"RenderType", "Transparent"}}}};
  s.renderQueue = kQueueTransparent;
  s.blend = BlendMode::Alpha;
  // Glyph quads have see-through corners; writing depth there would hide what is drawn behind them
  // later.
  s.zWrite = false;
  s.cull = CullMode::Off;
  s.fragmentSource = kTextFragment;
  Shader::Register(s);
}

MaterialPtr TextMesh::DefaultMaterial() {
  RegisterShaders();
  // One material serves all meshes without their own, so a change to it shows on all of them.
  if (MaterialPtr m = Material::Find("Racer/Text")) return m;
  MaterialPtr m = Material::Create("Racer/Text", "Racer/Text");
  Material::Register("Racer/Text", m);
  return m;
}

// Only the pointer is kept: the source must outlive its use, or be replaced with null first.
void TextMesh::SetGlyphSource(TextGlyphSource* source) { Installed() = source; }

TextGlyphSource& TextMesh::glyphSource() {
  static EstimatedGlyphs estimate;
  return Installed() ? *Installed() : estimate;
}

std::string TextMesh::Printable(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t pos = 0; pos < utf8.size();) {
    const char32_t cp = Next(utf8, pos);
    // A tab becomes one space. Other control characters vanish, so "\r\n" leaves just the line
    // break.
    if (cp == '\t') out += ' ';
    else if (cp == '\n' || (cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0))) Append(out, cp);
  }
  return out;
}

TextMesh::TextMesh() {
  // Made once and refilled in place by Rebuild, so pointers handed out earlier see the new text.
  mesh_ = std::make_shared<Mesh>("Text");
  RegisterShaders();
}

void TextMesh::Awake() {
  Renderer::Awake();
  sharedMaterials = {material ? material : DefaultMaterial()};
}

TextMesh::Key TextMesh::Current() const {
  TextGlyphSource& src = glyphSource();
  return {text, color, characterSize, lineSpacing, fontSize, anchor, alignment, &src, src.generation()};
}

const Mesh* TextMesh::mesh() const {
  Rebuild();
  return glyphs_ > 0 ? mesh_.get() : nullptr;
}

MeshPtr TextMesh::meshShared() const {
  Rebuild();
  return glyphs_ > 0 ? mesh_ : nullptr;
}

Bounds TextMesh::localBounds() const {
  Rebuild();
  return bounds_;
}

int TextMesh::glyphCount() const {
  Rebuild();
  return glyphs_;
}

int TextMesh::lineCount() const {
  Rebuild();
  return lines_;
}

void TextMesh::Rebuild() const {
  // The material and the glyph texture follow the fields; drawing reads
  // them from here, so a const call keeps them in step.
  auto* self = const_cast<TextMesh*>(this);
  // Runs before the key test because the material is not part of the key.
  MaterialPtr wanted = material ? material : DefaultMaterial();
  if (sharedMaterials.empty() || sharedMaterials[0] != wanted) self->sharedMaterials = {wanted};

  Key now = Current();
  if (everBuilt_ && now == built_) return;
  everBuilt_ = true;
  // The key was taken before shaping. If Shape itself moves the source's generation on, the next
  // call sees a difference and builds again.
  built_ = now;

  TextGlyphSource& src = glyphSource();
  TextShape shape;
  // A size of zero or less means 64. Layout is in em, so this does not scale the text.
  const int px = std::clamp(fontSize > 0 ? fontSize : 64, 4, 256);
  src.Shape(Printable(text), px, shape);
  if (shape.lines.empty()) shape.lines.emplace_back();
  if (TexturePtr t = src.texture()) {
    // Works on a copy of the block, so properties set by others survive, and writes it back only
    // when the texture differs.
    MaterialPropertyBlock block = propertyBlock();
    const ShaderValue* v = block.Get("_MainTex");
    if (!v || v->texture != t) {
      block.SetTexture("_MainTex", t);
      self->SetPropertyBlock(block);
    }
  }

  // A NaN or infinite size collapses the text to a point instead of spreading into vertices and
  // bounds.
  const float em = std::isfinite(characterSize) ? characterSize : 0;
  const float step = shape.lineHeight * (std::isfinite(lineSpacing) ? lineSpacing : 1);
  float width = 0;
  for (auto& l : shape.lines) width = std::max(width, l.width);
  const int n = static_cast<int>(shape.lines.size());
  // With the default metrics two lines are 0.88 + 0.12 + 1.2 = 2.2 em high.
  const float height = shape.ascender - shape.descender + step * static_cast<float>(n - 1);
  // The block's top-left corner, in em, from the anchor at the origin.
  const int a = static_cast<int>(anchor);
  // Relies on TextAnchor being numbered row by row from the top left. Value 5 gives column 2, row
  // 1: the block ends at x = 0 and is centred vertically.
  const int col = a % 3, row = a / 3;
  const float left = col == 0 ? 0 : col == 1 ? -width / 2 : -width;
  const float top = row == 0 ? 0 : row == 1 ? height / 2 : height;

  Mesh& m = *mesh_;
  m.vertices.clear();
  m.uv.clear();
  m.colors.clear();
  m.normals.clear();
  m.triangles.clear();
  for (int li = 0; li < n; ++li) {
    const TextShapedLine& line = shape.lines[li];
    // Lines shift against the widest one: in a block 3 em wide a 2 em line starts at 0.5 when
    // centred, at 1 when right-aligned.
    const float x0 = left + (alignment == TextAlignment::Left     ? 0
                             : alignment == TextAlignment::Center ? (width - line.width) / 2
                                                                  : width - line.width);
    const float baseline = top - shape.ascender - step * static_cast<float>(li);
    for (const TextGlyphQuad& q : line.quads) {
      const uint32_t b = static_cast<uint32_t>(m.vertices.size());
      const Vec2 lo{(x0 + q.min.x) * em, (baseline + q.min.y) * em};
      const Vec2 hi{(x0 + q.max.x) * em, (baseline + q.max.y) * em};
      // Corners run bottom left, top left, top right, bottom right; the uv below must keep the
      // same order.
      m.vertices.insert(m.vertices.end(), {{lo.x, lo.y, 0}, {lo.x, hi.y, 0}, {hi.x, hi.y, 0}, {hi.x, lo.y, 0}});
      m.uv.insert(m.uv.end(), {q.uvMin, {q.uvMin.x, q.uvMax.y}, q.uvMax, {q.uvMax.x, q.uvMin.y}});
      for (int k = 0; k < 4; ++k) {
        m.colors.push_back(color);
        m.normals.push_back({0, 0, -1});
      }
      // Clockwise seen from -z, the side it is read from.
      m.triangles.insert(m.triangles.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
  }
  glyphs_ = static_cast<int>(m.vertices.size() / 4);
  lines_ = n;
  // Taken from the layout, not the quads, so text without visible glyphs still has a height.
  bounds_ = Bounds::FromMinMax({left * em, (top - height) * em, 0}, {(left + width) * em, top * em, 0});
  m.bounds = bounds_;
  m.MarkChanged();
}

}  // namespace racer
