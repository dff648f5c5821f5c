#include "kit.h"

namespace racer::art::kit {

void Glyph(Canvas& c, const Shape& g) {
  const Box b = g.bounds();
  c.Soft(g, pal::kShadow.WithAlpha(.55f), 5.f, {0, 5});
  c.Fill(g.Grow(2.f), pal::kOutline.WithAlpha(.35f));
  c.Fill(g, Linear({0, b.y0}, {0, b.y1}, {{0, pal::kWhite}, {.55f, pal::kWhite}, {1, pal::kGlyphShade}}));
}

void Object(Canvas& c, const Shape& s, const Glossy& k) {
  const Box b = s.bounds();
  if (k.shadow > 0) c.Soft(s.Grow(k.outlineWidth * .5f), pal::kShadow.WithAlpha(k.shadow), 6.f, {0, 6});
  if (k.outlineWidth > 0) c.Fill(s.Grow(k.outlineWidth), k.outline);
  c.Fill(s, Linear({0, b.y0}, {0, b.y1}, k.top, k.bottom));
  if (k.gloss > 0) {
    // A soft ellipse of light over the top third, clipped to the shape.
    Shape band = s & Ellipse({b.centre().x, b.y0 + b.height() * .18f}, {b.width() * .62f, b.height() * .32f});
    c.Fill(band, Linear({0, b.y0}, {0, b.y0 + b.height() * .5f}, pal::kWhite.WithAlpha(k.gloss), pal::kWhite.WithAlpha(0)));
  }
}

void ButtonBody(Canvas& c, Box body, float radius, const ButtonLook& k, bool round) {
  // Geometry: the lip is the full body; the face sits on it, lifted by `lip`.
  const float lip = std::max(6.f, body.height() * .075f);
  auto shape = [&](Box b) {
    return round ? Circle(b.centre(), std::min(b.width(), b.height()) * .5f) : Rect(b, radius);
  };
  Box face = body.Inset(0, 0, 0, lip);
  c.Soft(shape(body), pal::kShadow.WithAlpha(.5f), 6.f, {0, 5});
  c.Fill(shape(body).Grow(2.5f), pal::kOutline.WithAlpha(.85f));
  c.Fill(shape(body), Linear({0, body.y0}, {0, body.y1}, k.dark, k.deep));
  // Face gradient: light at the top, main colour through the middle.
  c.Fill(shape(face), Linear({0, face.y0}, {0, face.y1}, {{0, k.light}, {.45f, k.base}, {1, k.base}}));
  // A thin bright rim along the top edge of the face (light from above).
  Shape rim = shape(face) - shape(face.Move({0, 3.f}));
  c.Fill(rim, pal::kWhite.WithAlpha(.55f));
  // Gloss over the upper half of the face.
  Box g = face.Inset(face.width() * .06f, face.height() * .08f, face.width() * .06f, face.height() * .52f);
  float gr = round ? g.height() * .5f : std::max(4.f, radius * .7f);
  Shape gloss = (round ? Ellipse(g.centre(), g.half()) : Rect(g, std::min(gr, g.height() * .5f))) & shape(face);
  c.Fill(gloss, Linear({0, g.y0}, {0, g.y1}, pal::kWhite.WithAlpha(.42f), pal::kWhite.WithAlpha(.06f)));
}

ButtonLook OrangeButton() { return {pal::kOrangeLight, pal::kOrange, pal::kOrangeDark, pal::kOrangeDeep}; }
ButtonLook CyanButton() { return {pal::kCyanLight, pal::kCyan, pal::kCyanDark, pal::kCyanDeep}; }
ButtonLook GreenButton() { return {pal::kGreenLight, pal::kGreen, pal::kGreenDark, pal::kGreenDeep}; }
ButtonLook RedButton() { return {pal::kRedLight, pal::kRed, pal::kRedDark, pal::kRedDeep}; }
ButtonLook GrayButton() { return {pal::kGrayLight, pal::kGray, pal::kGrayDark, pal::kGrayDeep}; }
ButtonLook GoldButton() { return {pal::kGoldLight, pal::kGold, pal::kGoldDark, pal::kGoldDeep}; }
ButtonLook PurpleButton() { return {Hex(0xC79BFF), pal::kPurple, pal::kPurpleDark, Hex(0x321070)}; }

}  // namespace racer::art::kit
