// Panel frames, cards, overlays, tooltips and bars: the furniture of every
// screen. All nine-slice except the dimming square and the vignette.
#include "catalog.h"
#include "kit.h"

namespace racer::art {

namespace {

// A panel: soft shadow, dark outline, cyan rim fading to indigo, lit top.
void PanelFrame(Canvas& c) {
  // More room is left below than above because the shadow is dropped 8 px: the bottom inset of 20
  // equals that drop plus the softness of 12. On the 256 px picture the body spans x 16..240 and y
  // 12..236.
  Box body = c.box().Inset(16, 12, 16, 20);
  const float r = 44;
  c.Soft(Rect(body, r), pal::kShadow.WithAlpha(.6f), 12, {0, 8});
  // Layers are painted back to front. This grown copy is almost covered by the next fill, so only
  // its outer 3 px remain as the outline.
  c.Fill(Rect(body, r).Grow(3), pal::kOutline);
  // Gradient points are picture coordinates, not relative to the shape, so they are taken from the
  // box being filled and must follow it if it moves.
  c.Fill(Rect(body, r), Linear({0, body.y0}, {0, body.y1}, {{0, pal::kCyan}, {.5f, pal::kBlueDark}, {1, pal::kIndigo}}));
  Box inner = body.Inset(6);
  // The radius shrinks by the same 6 px as the box, which keeps the corners concentric and the rim
  // evenly wide around them. The fine line below follows the same rule: 6 + 5 px further in gives
  // r - 11.
  c.Fill(Rect(inner, r - 6), Linear({0, inner.y0}, {0, inner.y1}, {{0, pal::kPanelTop}, {.35f, pal::kPanel}, {1, pal::kIndigo}}));
  // Inner top light and a fine inner line for depth.
  c.Fill(Rect(inner, r - 6) - Rect(inner.Inset(0, 4, 0, 0), r - 6), pal::kWhite.WithAlpha(.22f));
  c.Fill(Rect(inner.Inset(5), r - 11).Outline(1.5f), pal::kWhite.WithAlpha(.07f));
}

// The title ribbon: a blue band with folded tails behind both ends.
void Ribbon(Canvas& c) {
  const float w = float(c.width());
  Box band{44, 14, w - 44, 98};
  auto tail = [&](bool left) {
    // Tail: a strip lower than the band with a V notch at the outer end.
    float x0 = left ? 4 : w - 112, x1 = left ? 112 : w - 4;
    // The notch tip lies 26 px in from the outer end, at y 77, halfway between the tail's top at
    // 36 and its bottom at 118.
    float notch = left ? x0 + 26 : x1 - 26;
    // Points must run around the edge in order, so the notch comes last on the left tail but third
    // on the right one; elsewhere in the list it would make the sides cross.
    std::vector<Vec2> pts = left ? std::vector<Vec2>{{x0, 36}, {x1, 36}, {x1, 118}, {x0, 118}, {notch, 77}}
                                 : std::vector<Vec2>{{x0, 36}, {x1, 36}, {notch, 77}, {x1, 118}, {x0, 118}};
    return Polygon(pts).Grow(3);
  };
  Shape tails = tail(true) | tail(false);
  c.Soft(tails | Rect(band, 18), pal::kShadow.WithAlpha(.5f), 6, {0, 6});
  c.Fill(tails.Grow(3), pal::kOutline);
  // The tails reach down to 118 while the band ends at 98, so 20 px show beneath it. The band is
  // painted later and hides their upper inner part.
  c.Fill(tails, Linear({0, 36}, {0, 118}, pal::kBlueDark, pal::kBlueDeep));
  // The fold: a dark triangle where each tail tucks under the band.
  c.Fill(Polygon({{44, 98}, {112, 98}, {112, 118}}), pal::kOutline.WithAlpha(.7f));
  c.Fill(Polygon({{w - 44, 98}, {w - 112, 98}, {w - 112, 118}}), pal::kOutline.WithAlpha(.7f));
  c.Fill(Rect(band, 18).Grow(3), pal::kOutline);
  c.Fill(Rect(band, 18), Linear({0, band.y0}, {0, band.y1}, {{0, pal::kBlueLight}, {.5f, pal::kBlue}, {1, pal::kBlueDark}}));
  // Subtracting a copy moved 4 px down leaves a thin lit strip along the top edge, here y 14..18,
  // that thins out around the corners. Cards, wells and bars use the same trick; a negative shift
  // lights the bottom edge instead.
  c.Fill(Rect(band, 18) - Rect(band.Move({0, 4}), 18), pal::kWhite.WithAlpha(.6f));
  Box gloss = band.Inset(14, 8, 14, 44);
  c.Fill(Rect(gloss, 12), Linear({0, gloss.y0}, {0, gloss.y1}, pal::kWhite.WithAlpha(.35f), pal::kWhite.WithAlpha(.04f)));
}

// Shared by the dark and light cards. `rim` colours only the 3 px highlight along the top, not the
// whole border; the dark outline is the same for both.
void Card(Canvas& c, Color top, Color bottom, Color rim) {
  Box body = c.box().Inset(6, 4, 6, 10);
  const float r = 28;
  c.Soft(Rect(body, r), pal::kShadow.WithAlpha(.45f), 6, {0, 5});
  c.Fill(Rect(body, r).Grow(2.5f), pal::kOutline.WithAlpha(.8f));
  c.Fill(Rect(body, r), Linear({0, body.y0}, {0, body.y1}, top, bottom));
  c.Fill(Rect(body, r) - Rect(body.Move({0, 3}), r), rim);
}

// A recessed well for lists, inputs and value boxes.
void Well(Canvas& c) {
  // No shadow or outline is drawn outside the body, so an even 4 px inset is enough.
  Box body = c.box().Inset(4);
  const float r = 24;
  c.Fill(Rect(body, r), Hex(0x060A2A, .72f));
  c.Fill(Rect(body, r) - Rect(body.Move({0, 5}), r), Hex(0x000000, .35f));  // inner shadow from above
  c.Fill(Rect(body, r) - Rect(body.Move({0, -2}), r), pal::kWhite.WithAlpha(.14f));  // lit lower lip
}

// Draws either the empty track or the fill. The track ignores `look`, so the colour passed for the
// background has no effect.
void Bar(Canvas& c, bool fill, kit::ButtonLook look) {
  Box outer{2, 2, float(c.width()) - 2, float(c.height()) - 2};
  if (!fill) {
    c.Fill(Rect(outer, outer.height() / 2).Grow(1.5f), pal::kOutline.WithAlpha(.9f));
    c.Fill(Rect(outer, outer.height() / 2), Linear({0, outer.y0}, {0, outer.y1}, Hex(0x04071E), Hex(0x141B52)));
    c.Fill(Rect(outer, outer.height() / 2) - Rect(outer.Move({0, 4}), outer.height() / 2), Hex(0x000000, .45f));
    return;
  }
  // Starting from the same outer box as the track and going 5 px in keeps the fill inside it with
  // an even gap. At 128x44 the track is 40 px high and the fill 30, so r is 15.
  Box f = outer.Inset(5);
  float r = f.height() / 2;
  c.Fill(Rect(f, r), Linear({0, f.y0}, {0, f.y1}, {{0, look.light}, {.5f, look.base}, {1, look.dark}}));
  // The gloss covers the upper part only. With r 15 it is inset 9 px at the sides, 3 at the top
  // and 16.5 at the bottom, giving y 10..20.5. Its rounded ends finish at about x 21, within the
  // 24 px border, so they keep their shape when the bar is stretched.
  Box g = f.Inset(r * .6f, 3, r * .6f, f.height() * .55f);
  c.Fill(Rect(g, g.height() / 2), pal::kWhite.WithAlpha(.45f));
}

}  // namespace

// Only registers pictures; each entry carries the function that draws it. The braces after the
// size are the nine-slice borders and must cover the rounded corners: the panel's reach at most 20
// + 44 = 64 px in, below its smallest border of 76. Empty braces, as on the badge and slider
// handle, mean no borders.
void AddFrames(Catalog& cat) {
  cat.push_back({"panel_frame", 256, 256, {80, 84, 80, 76}, false, "frames", PanelFrame});
  // The tails end at x 112, or 118 with both growths, so the 128 px side borders hold them whole
  // and only the plain band stretches in width.
  cat.push_back({"panel_header", 512, 128, {128, 40, 128, 40}, false, "frames", Ribbon});
  // Dimming overlay: plain white so the game tints it (usually black at 60-70%).
  cat.push_back({"dim", 8, 8, {}, false, "frames", [](Canvas& c) { c.Clear(pal::kWhite); }});
  // The radii of 300 and 200 exceed the half size of 240 by 135, so the middle of each side stays
  // lighter than the corners, which lie just past the last stop and are darkest.
  cat.push_back({"vignette", 480, 270, {}, false, "frames", [](Canvas& c) {
                   c.Paint(Radial(c.centre(), {300, 200}, {{0, Hex(0x000000, .0f)}, {.55f, Hex(0x000000, .12f)},
                                                          {1, Hex(0x000000, .62f)}}));
                 }});
  cat.push_back({"card", 192, 192, {56, 56, 56, 56}, false, "frames", [](Canvas& c) {
                   Card(c, pal::kCardTop, pal::kCard, pal::kWhite.WithAlpha(.28f));
                 }});
  cat.push_back({"card_light", 192, 192, {56, 56, 56, 56}, false, "frames", [](Canvas& c) {
                   Card(c, Hex(0xF4F7FF), Hex(0xD5DEF7), pal::kWhite.WithAlpha(.9f));
                 }});
  cat.push_back({"well", 128, 128, {40, 40, 40, 40}, false, "frames", Well});
  cat.push_back({"tooltip", 256, 128, {48, 48, 48, 48}, false, "frames", [](Canvas& c) {
                   Box b = c.box().Inset(8, 6, 8, 12);
                   c.Soft(Rect(b, 22), pal::kShadow.WithAlpha(.5f), 6, {0, 5});
                   c.Fill(Rect(b, 22), Hex(0x0B1140, .94f));
                   c.Fill(Rect(b.Inset(1), 21).Outline(3), pal::kCyan.WithAlpha(.9f));
                 }});
  // The body is 78 px high, so radius 39 makes the ends full half circles. They finish at x 47,
  // just inside the 48 px border.
  cat.push_back({"toast", 384, 96, {48, 44, 48, 44}, false, "frames", [](Canvas& c) {
                   Box b = c.box().Inset(8, 6, 8, 12);
                   c.Soft(Rect(b, 39), pal::kShadow.WithAlpha(.5f), 6, {0, 5});
                   c.Fill(Rect(b, 39), Linear({0, b.y0}, {0, b.y1}, Hex(0x1A2263, .95f), Hex(0x0A0F38, .95f)));
                   c.Fill(Rect(b, 39) - Rect(b.Move({0, 2}), 39), pal::kWhite.WithAlpha(.25f));
                 }});
  // Currency counter on the main screen: a dark capsule the icon overlaps on the left.
  cat.push_back({"hud_pill", 256, 80, {40, 36, 40, 36}, false, "frames", [](Canvas& c) {
                   Box b = c.box().Inset(4, 4, 4, 8);
                   c.Soft(Rect(b, 34), pal::kShadow.WithAlpha(.4f), 4, {0, 4});
                   c.Fill(Rect(b, 34).Grow(2), pal::kOutline.WithAlpha(.8f));
                   // Darker at the top and lighter below, with the light strip on the lower edge,
                   // so the capsule looks sunk in rather than raised.
                   c.Fill(Rect(b, 34), Linear({0, b.y0}, {0, b.y1}, Hex(0x0A0F38, .9f), Hex(0x1A2263, .9f)));
                   c.Fill(Rect(b, 34) - Rect(b.Move({0, -2}), 34), pal::kWhite.WithAlpha(.16f));
                 }});
  cat.push_back({"tab_on", 192, 96, {40, 36, 40, 36}, false, "frames", [](Canvas& c) {
                   kit::ButtonBody(c, c.box().Inset(4, 4, 4, 6), 26, kit::CyanButton());
                 }});
  cat.push_back({"tab_off", 192, 96, {40, 36, 40, 36}, false, "frames", [](Canvas& c) {
                   // The top starts 4 px lower than on the active tab while the bottom inset
                   // matches, so switching tabs keeps the base line and the active one stands
                   // taller.
                   Box b = c.box().Inset(4, 8, 4, 6);
                   c.Fill(Rect(b, 26).Grow(2), pal::kOutline.WithAlpha(.7f));
                   c.Fill(Rect(b, 26), Linear({0, b.y0}, {0, b.y1}, pal::kCard, pal::kIndigo));
                   c.Fill(Rect(b, 26) - Rect(b.Move({0, 3}), 26), pal::kWhite.WithAlpha(.15f));
                 }});
  cat.push_back({"badge", 48, 48, {}, false, "frames", [](Canvas& c) {
                   c.Fill(Circle({24, 24}, 20).Grow(3), pal::kWhite);
                   c.Fill(Circle({24, 24}, 20), Linear({0, 4}, {0, 44}, pal::kRedLight, pal::kRedDark));
                 }});

  // Bars share one geometry so a fill lies exactly on its background.
  cat.push_back({"bar_bg", 128, 44, {24, 20, 24, 20}, false, "bars",
                 [](Canvas& c) { Bar(c, false, kit::CyanButton()); }});
  cat.push_back({"bar_fill", 128, 44, {24, 20, 24, 20}, false, "bars",
                 [](Canvas& c) { Bar(c, true, kit::CyanButton()); }});
  cat.push_back({"bar_fill_orange", 128, 44, {24, 20, 24, 20}, false, "bars",
                 [](Canvas& c) { Bar(c, true, kit::OrangeButton()); }});
  cat.push_back({"bar_fill_green", 128, 44, {24, 20, 24, 20}, false, "bars",
                 [](Canvas& c) { Bar(c, true, kit::GreenButton()); }});
  cat.push_back({"bar_fill_gold", 128, 44, {24, 20, 24, 20}, false, "bars",
                 [](Canvas& c) { Bar(c, true, kit::GoldButton()); }});
  cat.push_back({"slider_handle", 72, 72, {}, false, "bars", [](Canvas& c) {
                   // The centre sits 2 px above the middle of the picture to make room for the
                   // shadow. The gradient ends below are this centre plus and minus each radius
                   // (34 - 28 = 6, 34 + 28 = 62), so they must change with it.
                   Vec2 m{36, 34};
                   c.Soft(Circle(m, 28), pal::kShadow.WithAlpha(.55f), 4, {0, 4});
                   c.Fill(Circle(m, 28).Grow(2.5f), pal::kOutline);
                   c.Fill(Circle(m, 28), Linear({0, 6}, {0, 62}, pal::kWhite, Hex(0xB9C6EC)));
                   // The gradient runs from dark to light, opposite to the knob around it, which
                   // makes the cyan centre look recessed.
                   c.Fill(Circle(m, 13), Linear({0, 21}, {0, 47}, pal::kCyanDark, pal::kCyan));
                   c.Fill(Ring(m, 13, 2), pal::kCyanDeep.WithAlpha(.6f));
                 }});
}

}  // namespace racer::art
