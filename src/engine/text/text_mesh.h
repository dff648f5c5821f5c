// World-space text, such as a licence plate or a sign: a renderer whose
// mesh is one quad per glyph in the object's xy plane, read from the -z
// side (where a camera looking along +z stands), x to the right, y up.
//
//   auto* plate = plateObj->AddComponent<TextMesh>();
//   plate->text = "京A·12345";
//   plate->characterSize = 0.08f;   // one em, local units
//   plate->color = Color::Hex(0x1A1A1A);
//
// Glyphs come from a glyph source: the window's build installs the game
// font's (FreeType, the same typeface as the interface, Chinese included);
// headless there is an estimate (Latin 0.55 em, wide characters 1 em), so
// layout and bounds behave the same without a font.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render.h"
#include "engine/ui.h"

namespace racer {

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };
RACER_ENUM(TextAlignment, {{0, "Left"}, {1, "Center"}, {2, "Right"}})

// Laid-out text in em: x from the line's start, y up from its baseline.
struct TextGlyphQuad {
  Vec2 min, max;      // the glyph's box
  Vec2 uvMin, uvMax;  // in the source's texture
};
struct TextShapedLine {
  std::vector<TextGlyphQuad> quads;
  float width = 0;  // trailing spaces excluded
};
struct TextShape {
  std::vector<TextShapedLine> lines;  // at least one
  float ascender = 0.88f, descender = -0.12f, lineHeight = 1.2f;
};

class TextGlyphSource {
 public:
  virtual ~TextGlyphSource() = default;
  // `utf8` has no control characters but "\n", which breaks lines.
  virtual void Shape(std::string_view utf8, int pixelSize, TextShape& out) = 0;
  virtual TexturePtr texture() = 0;  // null: glyph boxes are drawn solid
  // Changes when quads shaped earlier no longer match the texture.
  virtual uint64_t generation() const = 0;
};

class TextMesh : public Renderer {
  RACER_CLASS(TextMesh, Renderer)
  TextMesh();

  std::string text;
  Color color = Color::White();
  float characterSize = 0.1f;  // local units per em
  int32_t fontSize = 64;       // pixels the glyphs are drawn at (sharpness only)
  TextAnchor anchor = TextAnchor::MiddleCenter;  // the point of the block at the origin
  TextAlignment alignment = TextAlignment::Center;  // lines within the block
  float lineSpacing = 1;
  MaterialPtr material;  // null: the shared "Racer/Text" default

  // The text block in local units (z = 0).
  Bounds localBounds() const;
  int glyphCount() const;  // quads drawn
  int lineCount() const;

  const Mesh* mesh() const override;
  MeshPtr meshShared() const override;
  void Awake() override;

  static MaterialPtr DefaultMaterial();
  static void RegisterShaders();
  // The window's build sets the font's source; null: the estimate.
  static void SetGlyphSource(TextGlyphSource* source);
  static TextGlyphSource& glyphSource();
  // What is drawn of a text: control characters other than "\n" dropped,
  // malformed UTF-8 as U+FFFD.
  static std::string Printable(std::string_view utf8);

 private:
  void Rebuild() const;
  struct Key {
    std::string text;
    Color color;
    float characterSize = 0, lineSpacing = 0;
    int32_t fontSize = 0;
    TextAnchor anchor{};
    TextAlignment alignment{};
    const TextGlyphSource* source = nullptr;
    uint64_t generation = 0;
    bool operator==(const Key&) const = default;
  };
  Key Current() const;
  mutable Key built_;
  mutable bool everBuilt_ = false;
  mutable MeshPtr mesh_;
  mutable Bounds bounds_;
  mutable int glyphs_ = 0, lines_ = 1;
};

}  // namespace racer
