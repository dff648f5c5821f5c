// White glyph icons (128x128) for buttons and tabs: settings, arrows, media,
// navigation, garage parts and driving controls. Drawn in a 128-unit box
// with strokes of 12 px or more so they stay crisp at half size.
#include "catalog.h"
#include "kit.h"

namespace racer::art {

namespace {

// Shared centre for the gear, the close cross, the wheel rim and the turned arrows. It sits two
// units above the middle of the 128 box, so shapes turned about it must be built around y = 62 to
// stay aligned.
const Vec2 kMid{64, 62};

// Half is the reach along each axis, before the round caps. Width is the full stroke and is halved
// because Capsule takes a radius: the close icon's 32 and 22 give strokes of radius 11 running
// from (32, 30) to (96, 94).
Shape Cross(Vec2 c, float half, float width) {
  return Capsule(c + Vec2{-half, -half}, c + Vec2{half, half}, width * .5f) |
         Capsule(c + Vec2{-half, half}, c + Vec2{half, -half}, width * .5f);
}

Shape Gear() {
  Shape g = Circle(kMid, 37);
  // Each tooth is built upright above the centre and then turned by its own angle, so the steps do
  // not accumulate: i = 2 turns it 90 degrees to the right-hand side. Its inner end must overlap
  // the disc of radius 37 or the teeth float free.
  for (int i = 0; i < 8; ++i)
    g |= Rect(Box::Around(kMid + Vec2{0, -44}, {10.5f, 10}), 4).Turn(i * 45.f, kMid);
  return g - Circle(kMid, 15);
}

// Shared by Lock and Unlock so the body stays put when one icon replaces the other. The keyhole's
// wedge starts at y = 80, inside the circle that ends at 86.5, so the two cut as one hole.
Shape LockBody() {
  Shape body = Rect(Box{28, 58, 100, 112}, 14);
  Shape hole = Circle({64, 78}, 8.5f) | Polygon({{59.5f, 80}, {68.5f, 80}, {71, 97}, {57, 97}}).Grow(1.5f);
  return body - hole;
}

Shape Lock() {
  // Angles run clockwise from straight up, so 270 to 450 sweeps over the top from left to right.
  // The legs stand at 64 - 23 and 64 + 23 with half the arc's width, which makes the joins flush,
  // and end at 62, inside the body that starts at 58.
  Shape shackle = Arc({64, 46}, 23, 270, 450, 13) | Capsule({41, 46}, {41, 62}, 6.5f) | Capsule({87, 46}, {87, 62}, 6.5f);
  return LockBody() | shackle;
}

Shape Unlock() {
  // The shackle lifted and swung: only the right leg stays in the body.
  Shape shackle = Arc({64, 32}, 23, 270, 450, 13) | Capsule({41, 32}, {41, 40}, 6.5f) | Capsule({87, 32}, {87, 62}, 6.5f);
  // The shift moves the shackle alone, taking its legs from x = 41 and 87 to 55 and 101. The right
  // leg still overlaps the body's edge at x = 100, while the left one ends near y = 46, clear of
  // the body's top at 58.
  return LockBody() | shackle.Move({14, 0});
}

// Symmetric about y = 62, the height of kMid, because AddGlyphs turns this shape about kMid for
// the other three directions. An uneven edit here would shift the shaft in those icons.
Shape ArrowRight() {
  return Polygon({{22, 51}, {62, 51}, {62, 27}, {104, 62}, {62, 97}, {62, 73}, {22, 73}}).Grow(5);
}

Shape Chevron(bool right) {
  Shape s = Polyline({{50, 26}, {84, 62}, {50, 98}}, 11);
  // Mirroring about 67, the middle of 50 and 84, keeps the same span; the move then puts the left
  // chevron at 44 to 78. The pair are thus mirror images about x = 64, each sitting 3 units
  // towards the side it points to.
  return right ? s : s.MirrorX(67).Move({-6, 0});
}

Shape Check() { return Polyline({{24, 64}, {50, 90}, {104, 34}}, 11.5f); }

Shape Video() {
  Shape screen = Rect(Box{14, 22, 114, 90}, 14);
  Shape play = Polygon({{54, 42}, {54, 72}, {80, 57}}).Grow(3);
  Shape stand = Rect(Box{56, 88, 72, 100}) | Rect(Box{38, 98, 90, 108}, 5);
  return (screen - play) | stand;
}

Shape Music() {
  Shape heads = Ellipse({40, 92}, {16, 11.5f}).Turn(-20, {40, 92}) | Ellipse({88, 82}, {16, 11.5f}).Turn(-20, {88, 82});
  Shape stems = Rect(Box{47, 32, 56, 92}) | Rect(Box{95, 22, 104, 82});
  // The slanted beam covers the square tops of both stems: its upper edge passes above y = 32 at
  // the left stem and above 22 at the right one.
  Shape beam = Polygon({{47, 30}, {104, 18}, {104, 36}, {47, 48}});
  return heads | stems | beam;
}

// Cuts a band of radius 13 first and then lays a bar of radius 7 in it. That leaves a clear gap of
// 6 on both sides, without which a white bar would vanish into a white glyph.
Shape Slashed(const Shape& s) {
  Shape cut = Capsule({22, 22}, {106, 106}, 13);
  return (s - cut) | Capsule({22, 22}, {106, 106}, 7);
}

Shape Speaker() {
  return Rect(Box{14, 46, 38, 78}, 5) | Polygon({{32, 46}, {62, 22}, {62, 102}, {32, 78}}).Grow(3);
}

Shape SoundOn() {
  // Both arcs are centred on 90 degrees, which is to the right, so the waves open away from the
  // cone. With a stroke of 10, radii 22 and 42 leave a gap of 10 between them.
  return Speaker() | Arc({60, 62}, 22, 50, 130, 10) | Arc({60, 62}, 42, 45, 135, 10);
}

Shape SoundOff() { return Speaker() | Cross({94, 62}, 13, 11); }

Shape Home() {
  Shape house = Polygon({{64, 16}, {114, 60}, {100, 60}, {100, 108}, {28, 108}, {28, 60}, {14, 60}}).Grow(4);
  Shape chimney = Rect(Box{82, 22, 96, 50}, 3);
  // The door is cut after the chimney is joined, and its box runs on to y = 120, past the house's
  // grown bottom edge at 112, so no sliver of wall or rounded corner is left at the threshold.
  return (house | chimney) - Rect(Box{53, 76, 75, 120}, 5);
}

Shape Restart() {
  Vec2 c{64, 64};
  // The arc runs clockwise from 35 to 320 degrees, leaving a gap of 75 at the top for the
  // arrowhead. Changing end moves the head along with the stroke, since p and t both derive from
  // it.
  float r = 36, end = 320;
  Vec2 p = Polar(c, r, end);
  Vec2 t = Vec2{std::cos(Radians(end)), std::sin(Radians(end))};  // clockwise tangent
  // The base of the head lies across the stroke, 21 to either side of p along the radius, and the
  // tip lies 26 ahead along the tangent. At 320 degrees the tip lands near (61, 20), pointing up
  // and to the right.
  Shape head = Polygon({p + Dir(end) * 21, p + t * 26, p - Dir(end) * 21}).Grow(2);
  return Arc(c, r, 35, end, 15) | head;
}

Shape Pause() { return Rect(Box{32, 26, 56, 98}, 8) | Rect(Box{72, 26, 96, 98}, 8); }

Shape Play() { return Polygon({{46, 32}, {46, 92}, {98, 62}}).Grow(8); }

Shape Exit() {
  // A door frame with the door swung open towards the viewer.
  Shape frame = Rect(Box{28, 16, 100, 112}, 8) - Rect(Box{40, 28, 88, 130}, 2);
  // The hinge edge at x = 40 meets the frame's inner edge, and the free edge at x = 80 is taller,
  // 92 units against 74, which gives the perspective. Stopping short of the opening's far side at
  // 88 keeps a dark gap there.
  Shape leaf = Polygon({{40, 34}, {80, 24}, {80, 116}, {40, 108}});
  Shape knob = Circle({71, 70}, 5);
  Shape floor = Rect(Box{16, 106, 112, 114}, 4);
  return frame | (leaf - knob) | floor;
}

Shape Logout() {
  // Outline leaves a hollow frame, and the subtracted box opens its right side between y = 44 and
  // 80. The arrow's shaft covers 55 to 69, so it passes through with 11 units free above and
  // below.
  Shape bracket = Rect(Box{18, 20, 76, 104}, 14).Outline(12) - Rect(Box{58, 44, 96, 80});
  Shape arrow = Capsule({46, 62}, {88, 62}, 7) | Polygon({{82, 40}, {110, 62}, {82, 84}}).Grow(3);
  return bracket | arrow;
}

Shape Mail() {
  Shape env = Rect(Box{14, 28, 114, 100}, 12);
  return env - Polyline({{20, 36}, {64, 70}, {108, 36}}, 5.5f);
}

// Shoulder and sides are distances below top.y, but bottom is an absolute y. Privacy's call gives
// a right side at x = 108 from y = 24 to 64, then a curve down to (64, 116).
std::vector<Vec2> ShieldOutline(Vec2 top, float halfW, float shoulder, float sides, float bottom) {
  // Shield: flat top with a dip, straight sides, curved point at the bottom.
  std::vector<Vec2> v{{top.x, top.y}, {top.x + halfW, top.y + shoulder}, {top.x + halfW, top.y + sides}};
  // The control point shares its x with a, so the curve leaves the straight side vertically and
  // there is no kink at the join.
  Vec2 a{top.x + halfW, top.y + sides}, ctrl{top.x + halfW, bottom - 18}, b{top.x, bottom};
  for (int i = 1; i <= 10; ++i) {
    float t = i / 10.f;
    // Quadratic Bezier from a to b. The loop starts at 1 because a is already in the list. In
    // Privacy, t = .5 gives (97, 94).
    v.push_back(a * ((1 - t) * (1 - t)) + ctrl * (2 * t * (1 - t)) + b * (t * t));
  }
  std::vector<Vec2> left;
  // Walks back from the last point but one to index 1, mirroring x about the axis. The bottom
  // point and the top point lie on the axis and are skipped, or they would appear twice. Going
  // backwards keeps the outline running one way round.
  for (size_t i = v.size() - 1; i-- > 1;) left.push_back({2 * top.x - v[i].x, v[i].y});
  v.insert(v.end(), left.begin(), left.end());
  return v;
}

Shape Privacy() {
  Shape shield = Polygon(ShieldOutline({64, 12}, 44, 12, 52, 116)).Grow(1);
  return shield - Polyline({{44, 62}, {58, 77}, {86, 46}}, 7);
}

Shape MoreGames() {
  Shape s;
  for (int i = 0; i < 4; ++i) {
    // The low bit of i picks the column and the rest the row: i = 3 gives x = 70, y = 68. Tiles of
    // 40 leave gaps of 12 between them.
    float x = i % 2 ? 70 : 18, y = i / 2 ? 68 : 16;
    Shape tile = Rect(Box::Sized(x, y, 40, 40), 11);
    // The shape starts out empty, so the first tile is assigned rather than joined to it.
    s = s.valid() ? (s | tile) : tile;
  }
  return s;
}

Shape Garage() {
  Shape building = Polygon({{64, 14}, {116, 42}, {116, 112}, {12, 112}, {12, 42}}).Grow(2) - Rect(Box{28, 56, 100, 120});
  Shape slats = Rect(Box{32, 60, 96, 70}, 2) | Rect(Box{32, 76, 96, 86}, 2) | Rect(Box{32, 92, 96, 102}, 2);
  // The doorway was cut right through the bottom of the building, so this last strip closes it
  // again below the slats. The slats stop 4 units short of the opening's sides to read as separate
  // bars.
  return building | slats | Rect(Box{24, 106, 104, 112});
}

// Side view of a sporty car, nose to the right; reused by the neon icon.
Shape CarSide() {
  Shape body = Polygon({{10, 82}, {12, 64}, {30, 58}, {48, 38}, {84, 36}, {102, 56}, {118, 62}, {120, 82}}).Grow(4);
  Shape windows = Polygon({{40, 58}, {52, 44}, {64, 43}, {64, 58}}).Grow(1) |
                  Polygon({{70, 58}, {70, 43}, {81, 43}, {94, 58}}).Grow(1);
  Shape arches = Circle({36, 88}, 17) | Circle({94, 88}, 17);
  Shape wheels = Circle({36, 88}, 12.5f) | Circle({94, 88}, 12.5f);
  // The wheels must be joined after the arches are cut. Radius 12.5 inside a cut of 17 leaves a
  // dark ring of 4.5 that separates wheel from body.
  return ((body - windows) - arches) | wheels;
}

Shape PaintRoller() {
  Shape roller = Rect(Box{14, 18, 94, 48}, 11);
  Shape arm = Polyline({{94, 33}, {108, 33}, {108, 62}, {64, 62}, {64, 76}}, 5.5f);
  Shape grip = Rect(Box{55, 74, 73, 114}, 7);
  return roller | arm | grip;
}

Shape WheelRim() {
  Vec2 c = kMid;
  Shape tyre = Ring(c, 44, 14);
  Shape rim = Circle(c, 31);
  for (int i = 0; i < 5; ++i) {
    float a = i * 72.f;
    // Cuts 54 of the 72 degrees per step, leaving spokes 18 degrees wide: i = 0 cuts 9 to 63, i =
    // 1 cuts 81 to 135, so a spoke is centred on 72. Taking the inner circle out of the slice
    // keeps the hub solid.
    rim -= Pie(c, 25, a + 9, a + 63) - Circle(c, 12);
  }
  return tyre | (rim - Circle(c, 5));
}

Shape Plate() {
  Shape plate = Rect(Box{8, 28, 120, 100}, 12).Outline(8);
  Shape text = Rect(Box{24, 50, 44, 80}, 4) | Rect(Box{50, 61, 62, 69}, 3) | Rect(Box{68, 50, 84, 80}, 4) |
               Rect(Box{90, 50, 106, 80}, 4);
  return plate | text | Circle({22, 40}, 4) | Circle({106, 40}, 4);
}

Shape Fuel() {
  Shape pump = Rect(Box{22, 18, 78, 112}, 10) - Rect(Box{32, 28, 68, 54}, 4);
  Shape base = Rect(Box{14, 102, 86, 114}, 5);
  Shape hose = Polyline({{78, 40}, {96, 40}, {106, 50}, {106, 90}, {100, 96}, {94, 90}, {94, 66}}, 5);
  Shape nozzle = Rect(Box{100, 22, 112, 48}, 4).Turn(-20, {106, 35});
  return pump | base | hose | nozzle;
}

Shape Nitro() {
  Shape body = Rect(Box{44, 34, 96, 112}, 18) | Rect(Box{60, 22, 80, 38}, 3) | Rect(Box{52, 12, 88, 24}, 5);
  // The letter is two uprights and a slanted band as wide as they are, meeting them at the
  // corners. It is cut out of the bottle, since the glyph has a single colour.
  Shape n = Rect(Box{56, 62, 63, 96}) | Rect(Box{77, 62, 84, 96}) | Polygon({{56, 62}, {63, 62}, {84, 96}, {77, 96}});
  Shape lines = Capsule({12, 52}, {32, 52}, 5) | Capsule({6, 72}, {32, 72}, 5) | Capsule({12, 92}, {32, 92}, 5);
  return (body - n) | lines;
}

Shape Engine() {
  Shape block = Rect(Box{30, 42, 98, 100}, 8);
  Shape cover = Rect(Box{38, 26, 90, 40}, 5) | Rect(Box{58, 14, 70, 28}, 2) | Rect(Box{48, 12, 80, 18}, 3);
  Shape sides = Rect(Box{12, 56, 32, 84}, 4) | Rect(Box{96, 50, 116, 90}, 4) | Rect(Box{6, 50, 14, 90}, 3);
  Shape fins = Rect(Box{42, 54, 86, 59}, 2) | Rect(Box{42, 67, 86, 72}, 2) | Rect(Box{42, 80, 86, 85}, 2);
  return ((block | cover | sides) - fins) | Rect(Box{40, 98, 88, 110}, 4);
}

Shape Suspension() {
  Shape plates = Rect(Box{26, 12, 102, 26}, 5) | Rect(Box{26, 100, 102, 114}, 5);
  // Both ends run to x = 64 inside the plates, at y = 24 and 102, so the spring stays attached to
  // them.
  Shape coil = Polyline({{64, 24}, {92, 32}, {36, 46}, {92, 58}, {36, 72}, {92, 84}, {36, 96}, {64, 102}}, 6.5f);
  return plates | coil;
}

Shape Slowmo() {
  Vec2 c{64, 68};
  // The small side button is built around the origin and then moved to its place at 45 degrees,
  // just outside the watch's upper right.
  Shape watch = Ring(c, 40, 12) | Rect(Box{54, 10, 74, 20}, 4) | Rect(Box{59, 18, 69, 30}) |
                Rect(Box::Around({0, 0}, {6, 4}), 2).Move(Polar(c, 47, 45)).Turn(0, c);
  Shape slice = Pie(c, 28, 0, 120);
  Shape hands = Capsule(c, Polar(c, 24, 0), 5) | Capsule(c, Polar(c, 20, 220), 5) | Circle(c, 7);
  return watch | slice | hands;
}

Shape TurnLeft() {
  return Polygon({{12, 62}, {56, 20}, {56, 45}, {112, 45}, {112, 79}, {56, 79}, {56, 104}}).Grow(4);
}

Shape Camera() {
  Vec2 c{64, 70};
  Shape body = Rect(Box{12, 38, 116, 106}, 14) | Rect(Box{38, 24, 76, 44}, 6);
  // The lens is a hole of radius 25 with a disc of 16 put back, which leaves a dark ring of 9. The
  // small hole comes last and lies clear of the lens.
  return ((body - Circle(c, 25)) | Circle(c, 16)) - Circle({98, 52}, 5);
}

// A person mid-stride, walking to the right: getting out of the car.
Shape Walk() {
  Shape head = Circle({74, 22}, 13);
  Shape body = Capsule({70, 44}, {61, 74}, 9);
  Shape armFront = Polyline({{69, 48}, {82, 63}, {96, 66}}, 6.5f);
  Shape armBack = Polyline({{67, 48}, {53, 61}, {42, 72}}, 6.5f);
  Shape legFront = Polyline({{62, 76}, {78, 93}, {84, 114}}, 7.5f);
  Shape legBack = Polyline({{60, 76}, {50, 98}, {32, 110}}, 7.5f);
  return head | body | armFront | armBack | legFront | legBack;
}

Shape Shop() {
  Shape basket = Polygon({{32, 34}, {114, 34}, {104, 74}, {42, 74}}).Grow(3);
  Shape handle = Polyline({{10, 22}, {26, 22}, {42, 86}, {102, 86}}, 6);
  return basket | handle | Circle({50, 104}, 9) | Circle({96, 104}, 9);
}

Shape Shirt() {
  std::vector<Vec2> v{{40, 20}, {52, 20}};
  // Neckline: a half circle running from 270 degrees down through 180 to 90, so i = 4 gives its
  // lowest point, (64, 32). The end points at x = 52 and 76 are listed by hand, hence 1 to 7.
  for (int i = 1; i < 8; ++i) v.push_back(Polar({64, 20}, 12, 270 - i * 22.5f));
  for (Vec2 p : std::vector<Vec2>{{76, 20}, {88, 20}, {116, 42}, {103, 64}, {92, 56}, {92, 110}, {36, 110}, {36, 56}, {25, 64}, {12, 42}})
    v.push_back(p);
  return Polygon(v).Grow(3);
}

Shape Plus() { return Rect(Box{52, 20, 76, 104}, 8) | Rect(Box{22, 50, 106, 74}, 8); }
Shape Minus() { return Rect(Box{22, 50, 106, 74}, 8); }

Shape Info() {
  return Circle({64, 62}, 48) - (Circle({64, 36}, 8) | Rect(Box{56, 52, 72, 92}, 5));
}

Shape Share() {
  // Three nodes joined: the usual share/invite sign, used by more-games links.
  return Circle({92, 30}, 14) | Circle({36, 62}, 14) | Circle({92, 94}, 14) | Capsule({36, 62}, {92, 30}, 5) |
         Capsule({36, 62}, {92, 94}, 5);
}

// Stores the function pointer and builds the shape when the callback runs, not at registration. It
// fits makers without parameters; variants that need arguments or a transform get their own lambda
// in AddGlyphs.
Picture G(const char* name, Shape (*make)()) {
  return {name, 128, 128, {}, false, "glyphs", [make](Canvas& c) { kit::Glyph(c, make()); }};
}

}  // namespace

void AddGlyphs(Catalog& cat) {
  cat.push_back(G("settings", Gear));
  cat.push_back(G("lock", Lock));
  cat.push_back(G("unlock", Unlock));
  cat.push_back(G("arrow_right", ArrowRight));
  cat.push_back({"arrow_left", 128, 128, {}, false, "glyphs", [](Canvas& c) { kit::Glyph(c, ArrowRight().Turn(180, kMid)); }});
  // Positive turns are clockwise, so -90 sends the tip from (104, 62) up to (64, 22), and 90 sends
  // it down to (64, 102).
  cat.push_back({"arrow_up", 128, 128, {}, false, "glyphs", [](Canvas& c) { kit::Glyph(c, ArrowRight().Turn(-90, kMid)); }});
  cat.push_back({"arrow_down", 128, 128, {}, false, "glyphs", [](Canvas& c) { kit::Glyph(c, ArrowRight().Turn(90, kMid)); }});
  cat.push_back({"chevron_left", 128, 128, {}, false, "glyphs", [](Canvas& c) { kit::Glyph(c, Chevron(false)); }});
  cat.push_back({"chevron_right", 128, 128, {}, false, "glyphs", [](Canvas& c) { kit::Glyph(c, Chevron(true)); }});
  cat.push_back({"close", 128, 128, {}, false, "glyphs", [](Canvas& c) { kit::Glyph(c, Cross(kMid, 32, 22)); }});
  cat.push_back(G("check", Check));
  cat.push_back(G("plus", Plus));
  cat.push_back(G("minus", Minus));
  cat.push_back(G("info", Info));
  cat.push_back(G("video", Video));
  cat.push_back(G("music_on", Music));
  cat.push_back({"music_off", 128, 128, {}, false, "glyphs", [](Canvas& c) { kit::Glyph(c, Slashed(Music())); }});
  cat.push_back(G("sound_on", SoundOn));
  cat.push_back(G("sound_off", SoundOff));
  cat.push_back(G("home", Home));
  cat.push_back(G("restart", Restart));
  cat.push_back(G("pause", Pause));
  cat.push_back(G("play", Play));
  cat.push_back(G("exit", Exit));
  cat.push_back(G("logout", Logout));
  cat.push_back(G("mail", Mail));
  cat.push_back(G("privacy", Privacy));
  cat.push_back(G("more_games", MoreGames));
  cat.push_back(G("share", Share));
  cat.push_back(G("garage", Garage));
  cat.push_back(G("car", CarSide));
  cat.push_back(G("paint", PaintRoller));
  cat.push_back(G("wheel_rim", WheelRim));
  cat.push_back({"neon", 128, 128, {}, false, "glyphs", [](Canvas& c) {
                   // The underglow: light pooled under a small car.
                   Shape car = CarSide().Scale(.8f, {64, 40});
                   // The glow goes down before the glyph so that it does not tint the white car
                   // and tube. It is the one coloured part among these icons.
                   c.Soft(Ellipse({64, 104}, {50, 7}), pal::kCyan.WithAlpha(.9f), 9, {0, 0}, Blend::Add);
                   // Shrunk about (64, 40), the wheels end near y = 88, which leaves about 10
                   // units of dark between them and the light tube that starts at 99.
                   kit::Glyph(c, car | Capsule({22, 104}, {106, 104}, 5));
                 }});
  cat.push_back(G("plate", Plate));
  cat.push_back(G("fuel", Fuel));
  cat.push_back(G("nitro", Nitro));
  cat.push_back(G("engine", Engine));
  cat.push_back(G("suspension", Suspension));
  cat.push_back(G("slowmo", Slowmo));
  cat.push_back(G("turn_left", TurnLeft));
  // TurnLeft reaches from 12 to 112 before it is grown, so mirroring about 64 puts the tip at x =
  // 116 and the tail at 16.
  cat.push_back({"turn_right", 128, 128, {}, false, "glyphs", [](Canvas& c) { kit::Glyph(c, TurnLeft().MirrorX(64)); }});
  cat.push_back(G("camera", Camera));
  cat.push_back(G("walk", Walk));
  cat.push_back(G("shop", Shop));
  cat.push_back(G("skin", Shirt));
}

}  // namespace racer::art
