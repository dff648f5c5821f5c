// Touch controls of the driving screen: steering wheel and pedals. The wheel
// turns while the player steers, so all its shading is rotation-symmetric.
#include "catalog.h"
#include "kit.h"

namespace racer::art {

namespace {

void Steering(Canvas& c) {
  const Vec2 m = c.centre();
  const float r = 104;  // centre line of the rim
  c.Soft(Circle(m, r + 16), pal::kShadow.WithAlpha(.5f), 10);
  c.Fill(Ring(m, r, 30).Grow(4), pal::kOutline);
  c.Fill(Ring(m, r, 30), Radial(m, r + 15, {{0, pal::kGrayDark}, {(r - 15) / (r + 15), Hex(0x3A4062)},
                                             {r / (r + 15), Hex(0x59608A)}, {1, Hex(0x262A45)}}));
  // Finger grips along the inside of the rim.
  for (int i = 0; i < 36; ++i) {
    if (i % 9 == 0) continue;
    c.Fill(Ellipse(Polar(m, r - 12, i * 10.f), {3.5f, 3.5f}), Hex(0x1A1D33, .7f));
  }
  // The top marker, so the player sees how far the wheel is turned.
  c.Fill(Arc(m, r, 352, 368, 30), Radial(m, r + 15, {{0, pal::kOrangeDark}, {.9f, pal::kOrange}, {1, pal::kOrangeDark}}));
  // Spokes to the left, right and bottom, and the hub.
  Shape spokes;
  for (float a : {90.f, 180.f, 270.f}) {
    Shape s = Polygon({Polar(m, 30, a - 40), Polar(m, r - 8, a - 11), Polar(m, r - 8, a + 11), Polar(m, 30, a + 40)}).Grow(3);
    spokes = spokes.valid() ? spokes | s : s;
  }
  c.Fill(spokes.Grow(4), pal::kOutline);
  c.Fill(spokes, Radial(m, r, Hex(0x4B527C), Hex(0x2E3352)));
  for (float a : {90.f, 270.f}) c.Fill(Capsule(Polar(m, 44, a), Polar(m, r - 20, a), 3), pal::kCyan.WithAlpha(.85f));
  c.Fill(Circle(m, 42).Grow(4), pal::kOutline);
  c.Fill(Circle(m, 42), Radial(m, 42, Hex(0x3C4370), Hex(0x1D2140)));
  c.Fill(Ring(m, 34, 5), pal::kCyan);
  c.Fill(Polyline({m + Vec2{-14, 6}, m + Vec2{0, -8}, m + Vec2{14, 6}}, 5), pal::kWhite);
}

// A metal pedal plate with rubber ribs; `accent` marks gas (green) or brake (red).
void Pedal(Canvas& c, Box plate, int ribs, bool vertical, kit::ButtonLook accent) {
  const float r = 26;
  c.Soft(Rect(plate, r), pal::kShadow.WithAlpha(.55f), 8, {0, 8});
  c.Fill(Rect(plate, r).Grow(4), pal::kOutline);
  c.Fill(Rect(plate, r), Linear({0, plate.y0}, {0, plate.y1}, {{0, Hex(0xE3E8F5)}, {.5f, Hex(0xA9B2CC)}, {1, Hex(0x707A9A)}}));
  Box inner = plate.Inset(16, 26, 16, 30);
  c.Fill(Rect(inner, 14), Hex(0x1C2038, .9f));
  for (int i = 0; i < ribs; ++i) {
    float t = (i + .5f) / ribs;
    Shape rib = vertical ? Rect(Box{inner.x0 + inner.width() * t - 6, inner.y0 + 10, inner.x0 + inner.width() * t + 6,
                                    inner.y1 - 10}, 6)
                         : Rect(Box{inner.x0 + 10, inner.y0 + inner.height() * t - 6, inner.x1 - 10,
                                    inner.y0 + inner.height() * t + 6}, 6);
    c.Fill(rib, Linear({0, inner.y0}, {0, inner.y1}, Hex(0x5A6388), Hex(0x3A4166)));
    c.Fill(rib - rib.Move({0, 2}), pal::kWhite.WithAlpha(.25f));
  }
  Box stripe{plate.x0 + 30, plate.y0 + 9, plate.x1 - 30, plate.y0 + 19};
  c.Fill(Rect(stripe, 5), Linear({0, stripe.y0}, {0, stripe.y1}, accent.light, accent.base));
  c.Fill(Rect(plate, r) - Rect(plate.Move({0, 3}), r), pal::kWhite.WithAlpha(.7f));
}

}  // namespace

void AddDriving(Catalog& cat) {
  cat.push_back({"steering", 256, 256, {}, false, "driving", Steering});
  cat.push_back({"pedal_gas", 160, 256, {}, false, "driving", [](Canvas& c) {
                   Pedal(c, Box{14, 8, 146, 240}, 4, true, kit::GreenButton());
                 }});
  cat.push_back({"pedal_brake", 224, 224, {}, false, "driving", [](Canvas& c) {
                   Pedal(c, Box{12, 24, 212, 204}, 4, false, kit::RedButton());
                 }});
}

}  // namespace racer::art
