// Lottery and check-in pictures: the prize wheel and its pointer, lucky-draw
// tiles, nine-grid cells, check-in day cards and stamps.
#include "catalog.h"
#include "kit.h"

namespace racer::art {

namespace {

// Eight sectors; sector i is centred on compass angle i*45 (sector 0 at the
// top when the wheel is at rest). The wheel spins, so nothing on it may
// suggest a light direction: every gradient is radial.
void Wheel(Canvas& c) {
  // Everything is painted back to front, so later layers hide the raw ends of earlier ones. On the
  // 1024 px canvas the centre is (512, 512), and the 500 px rim plus its 12 px shadow fade ends
  // exactly at the canvas edge; a larger rim would be cut off.
  const Vec2 m = c.centre();
  const float rim = 500, face = 438;
  const Color sectors[4] = {pal::kOrange, pal::kBlueDark, pal::kPink, pal::kPurpleDark};
  c.Soft(Circle(m, rim), pal::kShadow.WithAlpha(.6f), 12);
  c.Fill(Circle(m, rim), pal::kOutline);
  c.Fill(Circle(m, rim - 6), Radial(m, rim, {{.85f, pal::kBlueDeep}, {.93f, pal::kIndigo}, {1, pal::kBlueDeep}}));
  c.Fill(Ring(m, rim - 12, 8), pal::kGold);
  c.Fill(Ring(m, face + 8, 10), pal::kGold);
  c.Fill(Ring(m, face + 8, 3), pal::kGoldLight);
  for (int i = 0; i < 8; ++i) {
    // Four colours go round twice, so sectors i and i + 4 match while neighbours differ, also
    // where sector 7 meets sector 0.
    Color col = sectors[i % 4];
    Shape pie = Pie(m, face, i * 45.f - 22.5f, i * 45.f + 22.5f);
    c.Fill(pie, Radial(m, face, {{0, Darken(col, .35f)}, {.45f, col}, {.93f, Lighten(col, .12f)}, {1, Darken(col, .15f)}}));
  }
  // Depth at the edge of the face, then the sector borders with studs.
  c.Fill(Ring(m, face - 10, 20), Hex(0x000000, .18f));
  // A second loop, because each border lies between two sectors: drawn along with the pies, it
  // would be half covered by the next one. Border 0 is at 22.5 degrees, where sector 0 ends and
  // sector 1 begins.
  for (int i = 0; i < 8; ++i) {
    float a = i * 45.f + 22.5f;
    // The spokes start at radius 70, inside the 86 px hub painted later, so their inner ends never
    // show.
    c.Fill(Capsule(Polar(m, 70, a), Polar(m, face, a), 7), pal::kGoldLight);
    c.Fill(Capsule(Polar(m, 70, a), Polar(m, face, a), 3), pal::kWhite.WithAlpha(.7f));
    c.Fill(Circle(Polar(m, face - 26, a), 11).Grow(3), pal::kGoldDeep);
    c.Fill(Circle(Polar(m, face - 26, a), 11), Radial(Polar(m, face - 26, a), 11, pal::kGoldLight, pal::kGold));
  }
  // Bulbs around the rim, lit white and gold in turn.
  for (int i = 0; i < 24; ++i) {
    // Radius (500 + 438) / 2 + 2 = 471 lies between the gold rings at 488 and 446. The bulb count
    // has to stay even, or two of the same colour would meet where the circle closes.
    Vec2 b = Polar(m, (rim + face) * .5f + 2, i * 15.f);
    Color glow = i % 2 ? pal::kGold : pal::kWhite;
    c.Soft(Circle(b, 12), glow.WithAlpha(.55f), 10, {0, 0}, Blend::Add);
    c.Fill(Circle(b, 12).Grow(2), pal::kGoldDeep);
    c.Fill(Circle(b, 12), Radial(b, 12, pal::kWhite, i % 2 ? pal::kGoldLight : Hex(0xFFF6D8)));
  }
  // The hub.
  c.Soft(Circle(m, 86), pal::kShadow.WithAlpha(.6f), 14);
  c.Fill(Circle(m, 86).Grow(5), pal::kOutline);
  c.Fill(Circle(m, 86), Radial(m, 86, {{0, pal::kGoldLight}, {.7f, pal::kGold}, {1, pal::kGoldDark}}));
  c.Fill(Circle(m, 58).Grow(4), pal::kGoldDeep);
  c.Fill(Circle(m, 58), Radial(m, 58, pal::kBlue, pal::kBlueDeep));
}

void Pointer(Canvas& c) {
  // An arrow head pointing down at the wheel's top sector, with a jewel on
  // the pin at (80, 70).
  Vec2 pin{80, 70};
  // The gradient below spans the grown shape: 26 - 16 = 10 at the top and 178 + 16 = 194 at the
  // tip. Change the points or the growth and those ends must follow; the inner arrow pairs 26 and
  // 168 with its growth of 8 in the same way.
  Shape arrow = Polygon({{30, 26}, {130, 26}, {130, 84}, {80, 178}, {30, 84}}).Grow(16);
  c.Soft(arrow, pal::kShadow.WithAlpha(.55f), 8, {0, 8});
  c.Fill(arrow.Grow(5), pal::kOutline);
  c.Fill(arrow, Linear({0, 10}, {0, 194}, pal::kGoldLight, pal::kGoldDark));
  Shape inner = Polygon({{40, 34}, {120, 34}, {120, 82}, {80, 160}, {40, 82}}).Grow(8);
  c.Fill(inner, Linear({0, 26}, {0, 168}, pal::kRedLight, pal::kRedDark));
  c.Fill(inner & HalfPlane({0, 64}, {0, -1}), pal::kWhite.WithAlpha(.22f));
  // Subtracting a copy moved 4 px down leaves just a thin strip along the upward-facing edges.
  c.Fill(arrow - arrow.Move({0, 4}), pal::kWhite.WithAlpha(.6f));
  c.Fill(Circle(pin, 18).Grow(3), pal::kGoldDeep);
  c.Fill(Circle(pin, 18), Radial(pin - Vec2{5, 6}, 22, pal::kWhite, pal::kGoldLight));
}

// A tile of the lucky draw or a nine-grid cell.
void Tile(Canvas& c, Color top, Color bottom, Color border, float borderWidth) {
  Box b = c.box().Inset(10, 8, 10, 14);
  const float r = 30;
  c.Soft(Rect(b, r), pal::kShadow.WithAlpha(.5f), 6, {0, 6});
  c.Fill(Rect(b, r).Grow(3), pal::kOutline);
  // The whole tile is filled with the border colour and the smaller face goes on top, so the
  // border is what remains visible around it.
  c.Fill(Rect(b, r), border);
  Box in = b.Inset(borderWidth);
  // Taking the border width off the radius keeps both corners concentric, for example 30 - 7 = 23.
  // The width must therefore stay below 30.
  c.Fill(Rect(in, r - borderWidth), Linear({0, in.y0}, {0, in.y1}, top, bottom));
  c.Fill(Rect(in, r - borderWidth) - Rect(in.Move({0, 4}), r - borderWidth), Hex(0x000000, .25f));
  c.Fill(Rect(b, r) - Rect(b.Move({0, 3}), r), pal::kWhite.WithAlpha(.45f));
}

// Moving highlight of the lucky draw: a glowing frame with a clear middle,
// 16 px larger than a tile on every side.
void Highlight(Canvas& c) {
  // Each inset is a tile's inset plus 16, which on the 224 px canvas gives the same 172 x 170 box
  // as a 192 px tile. Keep these numbers in step with Tile, or the frame will not sit on the
  // tile's edge.
  Box b = c.box().Inset(26, 24, 26, 30);
  Shape frame = Rect(b, 30).Outline(10);
  // The shape is only the frame band, so its outside includes the middle: the glow fades inwards
  // as well as outwards.
  c.Halo(frame, pal::kGold.WithAlpha(.9f), 22);
  c.Fill(frame.Grow(2), pal::kGoldDeep);
  c.Fill(frame, Linear({0, b.y0}, {0, b.y1}, pal::kGoldLight, pal::kGold));
  c.Fill(Rect(b, 30).Outline(3), pal::kWhite.WithAlpha(.8f));
}

// Builds the mark around m, with each length multiplied by s so that the proportions hold at any
// size.
Shape QuestionMark(Vec2 m, float s) {
  // The sweep runs from 270 degrees (left) over the top to 500, which is 140 degrees (lower
  // right). Going past 360 keeps the arc on the upper side, and the tail starts from the same 500
  // degree point so the two join.
  Shape hook = Arc(m + Vec2{0, -20 * s}, 20 * s, 270, 500, 13 * s) |
               Capsule(Polar(m + Vec2{0, -20 * s}, 20 * s, 500), m + Vec2{0, 12 * s}, 6.5f * s);
  return hook | Circle(m + Vec2{0, 32 * s}, 8 * s);
}

void GridCellClosed(Canvas& c) {
  Tile(c, pal::kPurple, pal::kPurpleDark, pal::kGold, 7);
  // The centre and the gradient ends are fixed for a 192 px canvas, while Tile follows the canvas
  // size.
  Vec2 m{96, 92};
  c.Fill(Circle(m, 52), Radial(m, 52, pal::kWhite.WithAlpha(.25f), pal::kWhite.WithAlpha(0)));
  Shape q = QuestionMark(m, 1.25f);
  c.Fill(q.Move({0, 4}), Hex(0x20064A, .7f));
  c.Fill(q.Grow(3), Hex(0x20064A));
  c.Fill(q, Linear({0, 40}, {0, 140}, pal::kGoldLight, pal::kGold));
}

// Both states share one outer box and differ in colours, glow and edge width, so swapping the
// pictures does not shift the card.
void DayCard(Canvas& c, bool today) {
  Box b = c.box().Inset(8, 6, 8, 12);
  const float r = 26;
  c.Soft(Rect(b, r), pal::kShadow.WithAlpha(.5f), 6, {0, 6});
  // The glow comes after the shadow so that the shadow does not darken it.
  if (today) c.Halo(Rect(b, r), pal::kGold.WithAlpha(.8f), 8);
  c.Fill(Rect(b, r).Grow(3), pal::kOutline);
  Color edge = today ? pal::kGold : pal::kCardTop;
  c.Fill(Rect(b, r), edge);
  Box in = b.Inset(today ? 6 : 3);
  float ri = r - (today ? 6 : 3);
  c.Fill(Rect(in, ri), Linear({0, in.y0}, {0, in.y1}, today ? Hex(0x4A5CD0) : pal::kCard, today ? pal::kPanel : pal::kIndigo));
  // Title band for the day's label.
  Box band{in.x0, in.y0, in.x1, in.y0 + 44};
  Color b0 = today ? pal::kOrangeLight : pal::kBlue, b1 = today ? pal::kOrangeDark : pal::kBlueDark;
  // Only the top corners are rounded, with the face's own radius (20 today, 23 otherwise), so the
  // band follows the card and ends in a straight line below.
  c.Fill(Rect4(band, ri, ri, 0, 0), Linear({0, band.y0}, {0, band.y1}, b0, b1));
  c.Fill(Rect(Box{band.x0, band.y1, band.x1, band.y1 + 3}), Hex(0x000000, .3f));
  c.Fill(Rect(b, r) - Rect(b.Move({0, 3}), r), pal::kWhite.WithAlpha(.5f));
}

// The trailing underscore is needed because signed is a C++ keyword.
void Stamp(Canvas& c, bool signed_) {
  Vec2 m = c.centre();
  Color ink = signed_ ? pal::kGreen : pal::kGray;
  Color deep = signed_ ? pal::kGreenDeep : pal::kGrayDeep;
  const float tilt = signed_ ? -14.f : 10.f;
  Shape ring = Ring(m, 66, 9) | Ring(m, 52, 4);
  // Radius 59 is midway between the rings at 66 and 52. Each star is turned by its own angle, so
  // all twelve point outwards alike.
  for (int i = 0; i < 12; ++i) ring |= Star(Polar(m, 59, i * 30.f + 15), 3.8f, 1.6f, 4, i * 30.f + 15);
  Shape mark = signed_ ? Polyline({m + Vec2{-26, 0}, m + Vec2{-7, 20}, m + Vec2{28, -20}}, 10)
                       : Capsule(m + Vec2{-22, -22}, m + Vec2{22, 22}, 9) | Capsule(m + Vec2{-22, 22}, m + Vec2{22, -22}, 9);
  Shape all = (ring | mark).Turn(tilt, m);
  c.Fill(Circle(m, 70), ink.WithAlpha(.16f));
  c.Fill(all.Grow(3), deep.WithAlpha(.85f));
  c.Fill(all, signed_ ? Linear({0, 20}, {0, 140}, pal::kGreenLight, pal::kGreen) : Linear({0, 20}, {0, 140}, pal::kGrayLight, pal::kGray));
  // Tints just the cross red and leaves the ring grey. It needs the same tilt and pivot as the
  // combined shape to land on the cross already drawn.
  if (!signed_) c.Fill(mark.Turn(tilt, m), pal::kRed.WithAlpha(.85f));
}

}  // namespace

void AddRewards(Catalog& cat) {
  cat.push_back({"wheel_8", 1024, 1024, {}, false, "lottery", Wheel});
  cat.push_back({"wheel_pointer", 160, 200, {}, false, "lottery", Pointer});
  // The 56 px borders hold the rounded corners (inset 10 + radius 30 = 40 across), so stretching
  // the middle leaves them undistorted.
  cat.push_back({"draw_box", 192, 192, {56, 56, 56, 56}, false, "lottery", [](Canvas& c) {
                   Tile(c, pal::kCard, pal::kIndigo, pal::kCardTop, 4);
                 }});
  cat.push_back({"draw_box_lit", 192, 192, {56, 56, 56, 56}, false, "lottery", [](Canvas& c) {
                   // The box and radius repeat those in Tile, which then covers the inside and
                   // leaves the glow around the rim.
                   c.Halo(Rect(c.box().Inset(10, 8, 10, 14), 30), pal::kGold.WithAlpha(.7f), 10);
                   Tile(c, Hex(0xFFB347), pal::kOrangeDark, pal::kGoldLight, 7);
                 }});
  cat.push_back({"draw_highlight", 224, 224, {72, 72, 72, 72}, false, "lottery", Highlight});
  // No border here: slicing would stretch the question mark.
  cat.push_back({"grid_cell", 192, 192, {}, false, "lottery", GridCellClosed});
  cat.push_back({"grid_cell_open", 192, 192, {56, 56, 56, 56}, false, "lottery", [](Canvas& c) {
                   Tile(c, Hex(0x2B3690), Hex(0x141A55), pal::kPurple, 4);
                   Vec2 m{96, 92};
                   c.Fill(Circle(m, 60), Radial(m, 60, pal::kCyan.WithAlpha(.25f), pal::kCyan.WithAlpha(0)));
                 }});
  cat.push_back({"day_card", 192, 240, {56, 64, 56, 64}, false, "checkin", [](Canvas& c) { DayCard(c, false); }});
  cat.push_back({"day_card_today", 192, 240, {56, 64, 56, 64}, false, "checkin", [](Canvas& c) { DayCard(c, true); }});
  cat.push_back({"stamp_signed", 160, 160, {}, false, "checkin", [](Canvas& c) { Stamp(c, true); }});
  cat.push_back({"stamp_missed", 160, 160, {}, false, "checkin", [](Canvas& c) { Stamp(c, false); }});
  // Small "owned / in use" marker for garage and shop items.
  cat.push_back({"badge_check", 64, 64, {}, false, "checkin", [](Canvas& c) {
                   // The centre sits 2 px above the middle to make room for the shadow, which ends
                   // at 30 + 26 + 3 + 3 = 62 of 64.
                   Vec2 m{32, 30};
                   c.Soft(Circle(m, 26), pal::kShadow.WithAlpha(.45f), 3, {0, 3});
                   c.Fill(Circle(m, 26).Grow(3), pal::kWhite);
                   c.Fill(Circle(m, 26), Linear({0, 4}, {0, 56}, pal::kGreenLight, pal::kGreenDark));
                   c.Fill(Polyline({{20, 31}, {28, 39}, {44, 22}}, 5), pal::kWhite);
                 }});
}

}  // namespace racer::art
