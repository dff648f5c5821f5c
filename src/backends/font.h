// The game's typeface: one FreeType face that covers Latin and Simplified
// Chinese, found through fontconfig. Nothing here needs a window, so layout
// code and tests use it directly.
//
// Where the font comes from, in order (see docs/fonts.md):
//   1. $RACER_FONT (a font file) with $RACER_FONT_INDEX (face, default 0);
//   2. fontconfig's best match for ":lang=zh-cn" (":lang=zh" answers DejaVu,
//      which has no Chinese);
//   3. /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc, face 2 (the
//      Simplified Chinese face of the collection, not face 0);
//   4. /usr/share/fonts/truetype/wqy/wqy-microhei.ttc, face 0;
//   5. /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf (Latin only: Chinese
//      then draws as empty boxes, and a log line says so).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace racer {

class Font {
 public:
  struct Location {
    std::string file;
    int faceIndex = 0;
    std::string source;  // "RACER_FONT", "fontconfig", "fallback"
  };
  // Every place worth trying, best first.
  static std::vector<Location> Candidates();
  static std::unique_ptr<Font> Open(const std::string& file, int faceIndex, std::string& error);
  // The process-wide game font, opened on first use from Candidates(): the
  // first that has Chinese, else the first that opens. Null when none opens.
  static Font* Shared();

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Design metrics in em: multiply by the font size. They do not depend on
  // the pixel size, so a layout measured anywhere matches the drawn one.
  float ascender() const;
  float descender() const;   // negative
  float lineHeight() const;  // baseline to baseline
  static constexpr float kBoldExtra = 1.0f / 24;  // em added to each advance in bold

  struct Metrics {
    uint32_t glyph = 0;  // 0: the font has no glyph (drawn as its empty box)
    float advance = 0;   // em
  };
  const Metrics& Glyph(char32_t cp);
  bool HasGlyph(char32_t cp) { return Glyph(cp).glyph != 0; }

  // A glyph rasterised at a pixel size: coverage, top row first; left/top
  // place the bitmap relative to the pen on the baseline (top is upwards).
  struct Bitmap {
    int width = 0, height = 0, left = 0, top = 0;
    std::vector<uint8_t> coverage;
  };
  bool Rasterize(uint32_t glyph, int pixelSize, bool bold, Bitmap& out);

  const std::string& file() const;
  // FreeType's memory for this face and the pages of the font file in memory.
  int64_t memoryBytes() const;
  int faceIndex() const;
  std::string familyName() const;

 private:
  struct Impl;
  explicit Font(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace racer
