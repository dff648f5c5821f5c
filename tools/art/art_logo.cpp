// The game's logo: "RACER" in blocky italic letters built from shapes (no
// font files), gold with a cyan rim on a dark sticker outline, speed lines
// trailing behind.
#include "catalog.h"
#include "kit.h"

namespace racer::art {

namespace {

constexpr float kTop = 92, kBottom = 282, kStroke = 44;  // letter box and stem width

Shape LetterR(float x) {
  Shape stem = Rect(Box{x, kTop, x + kStroke, kBottom}, 8);
  Shape bowl = Rect4(Box{x, kTop, x + 150, kTop + 118}, 8, 56, 56, 8) -
               Rect4(Box{x + kStroke, kTop + 38, x + 150 - kStroke + 4, kTop + 80}, 2, 20, 20, 2);
  Shape leg = Polygon({{x + 62, kTop + 104}, {x + 112, kTop + 104}, {x + 160, kBottom}, {x + 106, kBottom}}).Grow(2);
  return stem | bowl | leg;
}

Shape LetterA(float x) {
  Shape outer = Polygon({{x, kBottom}, {x + 62, kTop}, {x + 112, kTop}, {x + 174, kBottom}}).Grow(3);
  Shape counter = Polygon({{x + 87, kTop + 54}, {x + 106, kBottom - 86}, {x + 68, kBottom - 86}});
  Shape notch = Polygon({{x + 50, kBottom + 10}, {x + 124, kBottom + 10}, {x + 112, kBottom - 42}, {x + 62, kBottom - 42}});
  return outer - counter - notch;
}

Shape LetterC(float x) {
  return Rect4(Box{x, kTop, x + 150, kBottom}, 64, 24, 24, 64) -
         Rect4(Box{x + kStroke, kTop + 42, x + 220, kBottom - 42}, 26, 0, 0, 26);
}

Shape LetterE(float x) {
  return Rect(Box{x, kTop, x + kStroke, kBottom}, 6) | Rect(Box{x, kTop, x + 132, kTop + 42}, 6) |
         Rect(Box{x, kTop + 74, x + 116, kTop + 116}, 6) | Rect(Box{x, kBottom - 42, x + 132, kBottom}, 6);
}

Shape Word() {
  float x = 150;
  Shape w = LetterR(x);
  x += 160 + 24;
  w |= LetterA(x);
  x += 174 + 18;
  w |= LetterC(x);
  x += 150 + 24;
  w |= LetterE(x);
  x += 132 + 24;
  w |= LetterR(x);
  return w.Shear(-.24f, kBottom);
}

void Logo(Canvas& c) {
  Shape word = Word();
  // Speed lines behind, and a swoosh under the word.
  Shape lines = Capsule({30, 150}, {176, 150}, 9) | Capsule({70, 196}, {166, 196}, 9) | Capsule({16, 242}, {150, 242}, 9);
  Shape swoosh = Polygon({{150, 322}, {1050, 292}, {1110, 302}, {1075, 318}, {190, 344}});
  c.Soft(word.Grow(18) | swoosh.Grow(8), pal::kShadow.WithAlpha(.6f), 14, {0, 12});
  c.Fill(lines.Grow(6), Linear({0, 0}, {120, 0}, pal::kOutline.WithAlpha(0), pal::kOutline));
  c.Fill(lines, Linear({0, 0}, {176, 0}, pal::kCyan.WithAlpha(0), pal::kCyanLight));
  c.Fill(swoosh.Grow(8), pal::kOutline);
  c.Fill(swoosh, Linear({150, 0}, {1110, 0}, {{0, pal::kOrangeDark}, {.6f, pal::kOrange}, {1, pal::kGoldLight}}));
  // Sticker layers: dark outline, cyan rim, thin dark line, gold letters.
  c.Fill(word.Grow(18), pal::kOutline);
  c.Fill(word.Grow(12), Linear({0, kTop - 12}, {0, kBottom + 12}, pal::kCyanLight, pal::kBlueDark));
  c.Fill(word.Grow(5), pal::kNavy);
  c.Fill(word, Linear({0, kTop}, {0, kBottom}, {{0, pal::kGoldLight}, {.45f, pal::kGold}, {.55f, pal::kOrange}, {1, pal::kOrangeDark}}));
  // Gloss on the upper half and a bright edge along the top of each letter.
  c.Fill(word & HalfPlane({0, kTop + 80}, {0, -1}), Linear({0, kTop}, {0, kTop + 80}, pal::kWhite.WithAlpha(.5f), pal::kWhite.WithAlpha(.1f)));
  c.Fill(word - word.Move({0, 5}), pal::kWhite.WithAlpha(.8f));
  c.Fill(word & word.Move({0, -6}) & HalfPlane({0, kBottom - 20}, {0, 1}), pal::kOrangeDeep.WithAlpha(.35f));
  Vec2 glint{952, 96};
  c.Fill(Star(glint, 34, 6, 4), pal::kWhite);
  c.Soft(Circle(glint, 10), pal::kWhite.WithAlpha(.8f), 12, {0, 0}, Blend::Add);
}

}  // namespace

void AddLogo(Catalog& cat) { cat.push_back({"logo", 1200, 400, {}, false, "logo", Logo}); }

}  // namespace racer::art
