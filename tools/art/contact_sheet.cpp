/*
 * Lays drawn pictures out on one page, ten to a row in 200-pixel cells, and writes it as a single
 * PNG. Place shrinks a picture to fit its cell and centres it over the checkerboard painted just
 * before.
 */
#include "contact_sheet.h"

#include <cmath>

namespace racer::art {

// Box-filtered downscale of one picture into a cell (never enlarges).
static void Place(Canvas& sheet, const Canvas& pic, Box cell) {
  // The tightest limit wins: 400x100 in a 200-pixel cell gets .5 and becomes 200x50, while 100x100
  // stays as it is.
  float scale = std::min({1.f, cell.width() / pic.width(), cell.height() / pic.height()});
  int w = std::max(1, int(pic.width() * scale)), h = std::max(1, int(pic.height() * scale));
  Canvas small(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int sx0 = int(x / scale), sy0 = int(y / scale);
      // Each target pixel covers at least one source pixel, and the loops below stop at the
      // picture's edge in case rounding goes past it.
      int sx1 = std::max(sx0 + 1, int((x + 1) / scale)), sy1 = std::max(sy0 + 1, int((y + 1) / scale));
      float r = 0, g = 0, b = 0, a = 0, n = 0;
      for (int sy = sy0; sy < std::min(sy1, pic.height()); ++sy)
        for (int sx = sx0; sx < std::min(sx1, pic.width()); ++sx) {
          Color c = pic.At(sx, sy);
          // Colour is weighted by alpha so clear pixels do not tint the edges. One opaque red
          // pixel and three clear ones give pure red at alpha .25.
          r += c.r * c.a; g += c.g * c.a; b += c.b * c.a; a += c.a; n += 1;
        }
      if (a > 0) small.Fill(Rect(Box::Sized(x, y, 1, 1)), Color{r / a, g / a, b / a, a / n});
    }
  sheet.Draw(small, {cell.x0 + (cell.width() - w) / 2, cell.y0 + (cell.height() - h) / 2});
}

bool WriteContactSheet(const std::vector<std::pair<const Picture*, Canvas>>& drawn, const std::string& file,
                       std::string& error) {
  const int cell = 200, gap = 8, cols = 10;
  // Rounds up, so 11 pictures take 2 rows. An empty list still gets a page one row high.
  int rows = int((drawn.size() + cols - 1) / cols);
  Canvas sheet(cols * (cell + gap) + gap, std::max(1, rows) * (cell + gap) + gap);
  sheet.Clear(Color{.5f, .5f, .55f, 1});
  for (size_t i = 0; i < drawn.size(); ++i) {
    float x = gap + float(i % cols) * (cell + gap), y = gap + float(i / cols) * (cell + gap);
    // Half the cells on a dark checkerboard, half on a light one, so both
    // white glyphs and dark outlines show.
    bool dark = (i / cols) % 2 == 0;
    for (int cy = 0; cy < cell; cy += 20)
      for (int cx = 0; cx < cell; cx += 20) {
        bool odd = ((cx + cy) / 20) % 2;
        Color c = dark ? (odd ? Hex(0x1A1F3A) : Hex(0x23284A)) : (odd ? Hex(0xC8CCD8) : Hex(0xE4E6EE));
        sheet.Fill(Rect(Box::Sized(x + cx, y + cy, 20, 20)), c);
      }
    Place(sheet, drawn[i].second, Box::Sized(x, y, cell, cell));
  }
  return WritePng(file, sheet.width(), sheet.height(), sheet.ToRGBA8(false), error);
}

}  // namespace racer::art
