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

// A metal pedal plate seen slightly from above (narrower at the top), with
// rubber ribs; the coloured inner rim tells gas (green) from brake (red).
void Pedal(Canvas& c, Box plate, int ribs, kit::ButtonLook accent) {
  const float r = 18, taper = plate.width() * .12f;
  auto trapezoid = [&](Box b, float t) {
    return Polygon({{b.x0 + t, b.y0}, {b.x1 - t, b.y0}, {b.x1, b.y1}, {b.x0, b.y1}});
  };
  Box core = plate.Inset(r);
  Shape outer = trapezoid(core, taper).Grow(r);
  // The hinge arm under the plate.
  Shape arm = Rect(Box{plate.centre().x - 18, plate.y1 - 30, plate.centre().x + 18, plate.y1 + 14}, 8);
  c.Soft(outer | arm, pal::kShadow.WithAlpha(.55f), 8, {0, 8});
  c.Fill(arm.Grow(4), pal::kOutline);
  c.Fill(arm, Linear({0, plate.y1 - 30}, {0, plate.y1 + 14}, Hex(0x707A9A), Hex(0x3A4166)));
  c.Fill(outer.Grow(4), pal::kOutline);
  c.Fill(outer, Linear({0, plate.y0}, {0, plate.y1}, {{0, Hex(0xEEF2FA)}, {.5f, Hex(0xAEB7D0)}, {1, Hex(0x6E7898)}}));
  c.Fill(outer - outer.Move({0, 3}), pal::kWhite.WithAlpha(.8f));
  Box inner = core.Inset(10, 14, 10, 12);
  Shape well = trapezoid(inner, taper * inner.width() / core.width()).Grow(10);
  c.Fill(well.Grow(4), Linear({0, inner.y0}, {0, inner.y1}, accent.light, accent.dark));
  c.Fill(well, Hex(0x1C2038));
  for (int i = 0; i < ribs; ++i) {
    float t = (i + .5f) / ribs;
    float y = Mix(inner.y0 + 4, inner.y1 - 4, t);
    float half = Mix(inner.width() * .5f - taper * inner.width() / core.width(), inner.width() * .5f, t) - 2;
    Shape rib = Capsule({inner.centre().x - half, y}, {inner.centre().x + half, y}, 5.5f);
    c.Fill(rib, Linear({0, y - 6}, {0, y + 6}, Hex(0x6A739A), Hex(0x3A4166)));
    c.Fill(rib - rib.Move({0, 2}), pal::kWhite.WithAlpha(.3f));
  }
}

}  // namespace

void AddDriving(Catalog& cat) {
  cat.push_back({"steering", 256, 256, {}, false, "driving", Steering});
  cat.push_back({"pedal_gas", 160, 256, {}, false, "driving", [](Canvas& c) {
                   Pedal(c, Box{14, 8, 146, 226}, 7, kit::GreenButton());
                 }});
  cat.push_back({"pedal_brake", 224, 224, {}, false, "driving", [](Canvas& c) {
                   Pedal(c, Box{10, 20, 214, 192}, 5, kit::RedButton());
                 }});
}

}  // namespace racer::art
