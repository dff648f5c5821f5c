// Drawing recipes shared by the picture families, so every button, card and
// icon is lit, outlined and shadowed the same way.
#pragma once
#include "canvas.h"

namespace racer::art::kit {

// White glyph for use on buttons: soft drop shadow, a faint dark rim so it
// reads on light cards, and a white-to-pale-blue fill. Tinting the image in
// the game recolours the glyph and leaves the shadow dark.
void Glyph(Canvas& c, const Shape& glyph);

// A coloured, glossy object: drop shadow, dark outline, vertical gradient
// from `top` to `bottom` across the shape's box, and a gloss on its upper part.
struct Glossy {
  Color top, bottom, outline = Hex(0x050824, .9f);
  float outlineWidth = 5.f;
  float shadow = .45f;   // drop-shadow opacity (0 for none)
  float gloss = .35f;    // strength of the upper highlight
};
void Object(Canvas& c, const Shape& s, const Glossy& look);

// The raised arcade button body used by every button picture: a dark lip
// under a lit face with a gloss band. `body` is the whole button outline.
struct ButtonLook {
  Color light, base, dark, deep;
};
void ButtonBody(Canvas& c, Box body, float radius, const ButtonLook& look, bool round = false);

ButtonLook OrangeButton();
ButtonLook CyanButton();
ButtonLook GreenButton();
ButtonLook RedButton();
ButtonLook GrayButton();
ButtonLook GoldButton();
ButtonLook PurpleButton();

// The standard box of a 128x128 icon with `inset` pixels kept clear.
inline Box IconBox(float inset = 12.f) { return Box{0, 0, 128, 128}.Inset(inset); }

}  // namespace racer::art::kit
