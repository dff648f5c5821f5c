// Full-colour item icons: the currencies, rewards and badges players collect.
// Same lighting as the buttons: light from above, dark outline, soft shadow.
#include "catalog.h"
#include "kit.h"

namespace racer::art {

namespace {

// Scale affects the outline width alone; the remaining values stay the same at any size. The look
// is returned by value, so callers can clear its shadow or thin its outline without touching other
// icons.
kit::Glossy Gold(float scale = 1) {
  return {pal::kGoldLight, pal::kGoldDark, Hex(0x3A2100, .95f), 5 * scale, .45f, .45f};
}

// Four-pointed sparkle used as a glint on shiny things.
Shape Sparkle(Vec2 c, float r) { return Star(c, r, r * .28f, 4); }

// Draws from back to front around the face's centre m. The edge hangs below the face, so the coin
// needs more room under m than above it.
void Coin(Canvas& c, Vec2 m, float r) {
  // Offsets and line widths are set for a radius of 52 and scaled by k, so the coin keeps its
  // proportions: radius 40 gives k of about .77 and an edge about 4.6 deep instead of 6.
  const float k = r / 52.f;
  c.Soft(Circle(m + Vec2{0, 6 * k}, r), pal::kShadow.WithAlpha(.45f), 6 * k, {0, 4 * k});
  // The coin's edge shows below its face: it has thickness.
  c.Fill(Circle(m + Vec2{0, 6 * k}, r).Grow(4 * k), Hex(0x3A2100, .95f));
  // Both dark outlines, for the edge and for the face, go down before any gold. Drawn later, this
  // one would cover the gold edge.
  c.Fill(Circle(m, r).Grow(4 * k), Hex(0x3A2100, .95f));
  c.Fill(Circle(m + Vec2{0, 6 * k}, r), pal::kGoldDeep);
  // Covers the lowered edge disc except for a crescent 6 * k deep at the bottom, which is what
  // reads as thickness.
  c.Fill(Circle(m, r), Linear(m - Vec2{0, r}, m + Vec2{0, r}, pal::kGoldLight, pal::kGoldDark));
  c.Fill(Circle(m, r * .8f), Radial(m - Vec2{r * .3f, r * .35f}, r * 1.2f, pal::kGoldLight, pal::kGold));
  c.Fill(Ring(m, r * .8f, 3 * k), pal::kGoldDark.WithAlpha(.8f));
  // Embossed star: a dark edge below, a light edge above.
  Shape star = Star(m, r * .46f, r * .2f, 5).Grow(2 * k);
  // The dark and light copies are shifted down and up and then covered by the star itself, so just
  // thin slivers of them show. Filling the star first would lose the effect.
  c.Fill(star.Move({0, 2.5f * k}), pal::kGoldDeep.WithAlpha(.8f));
  c.Fill(star.Move({0, -1.5f * k}), pal::kWhite.WithAlpha(.7f));
  c.Fill(star, Linear(m - Vec2{0, r * .5f}, m + Vec2{0, r * .5f}, pal::kGold, pal::kGoldDark));
  // The ellipse reaches past the coin on its upper left, so it is clipped to the face to keep the
  // shine off the outline.
  Shape gloss = Circle(m, r) & Ellipse(m - Vec2{r * .25f, r * .55f}, {r * .7f, r * .38f});
  c.Fill(gloss, pal::kWhite.WithAlpha(.28f));
  c.Fill(Sparkle(m + Vec2{r * .62f, -r * .62f}, r * .3f), pal::kWhite);
}

Shape Bolt(float s = 1) {
  return Polygon({{68, 8}, {98, 8}, {78, 47}, {104, 47}, {50, 122}, {60, 70}, {28, 70}}).Scale(s, {0, 0});
}

// The additive glow comes first so that it stays behind the bolt. The bevel's half plane keeps the
// side its normal points to, here x < 66 + .35 * y: at y = 47 the part left of about 82 is
// lightened.
void Brawn(Canvas& c) {
  c.Soft(Bolt(), pal::kGreen.WithAlpha(.6f), 14, {0, 0}, Blend::Add);
  kit::Object(c, Bolt(), {pal::kGreenLight, pal::kGreenDark, Hex(0x02300F, .95f), 5, .45f, 0});
  // Bevel: the left half catches the light.
  c.Fill(Bolt() & HalfPlane({66, 0}, {-1, .35f}), pal::kWhite.WithAlpha(.28f));
  c.Fill(Sparkle({92, 22}, 14), pal::kWhite);
}

// Growing by a share of r rounds the points and keeps the look at any size. Both states of the
// star use this outline, so they cover the same spot when one replaces the other.
Shape StarShape(Vec2 m, float r) { return Star(m, r, r * .45f, 5).Grow(r * .09f); }

void StarIcon(Canvas& c, bool earned) {
  Vec2 m{64, 66};
  const float r = 50;
  if (!earned) {
    c.Fill(StarShape(m, r).Grow(4), pal::kOutline.WithAlpha(.9f));
    c.Fill(StarShape(m, r), Linear({0, 16}, {0, 112}, pal::kGrayDeep, Hex(0x171B36)));
    // Subtracting a copy moved down leaves a thin band along the upper edges. Dark there and light
    // along the lower edges, from the next fill, makes the star look sunk in.
    c.Fill(StarShape(m, r) - StarShape(m, r).Move({0, 4}), Hex(0x000000, .4f));
    c.Fill(StarShape(m, r) - StarShape(m, r).Move({0, -2}), pal::kWhite.WithAlpha(.15f));
    return;
  }
  Shape s = StarShape(m, r);
  c.Soft(s, pal::kShadow.WithAlpha(.45f), 6, {0, 6});
  c.Fill(s.Grow(5), Hex(0x3A2100, .95f));
  // Opaque base for the facets, which are translucent and would otherwise show the dark outline
  // fill through the star.
  c.Fill(s, pal::kGold);
  // Facets: each point has a lit and a shaded half.
  for (int i = 0; i < 10; ++i) {
    // Ten wedges of 36 degrees make two per point. They reach to 1.3 * r so that their straight
    // outer edges lie beyond the star's tips, and the intersection with s then trims them to the
    // outline.
    Vec2 a = Polar(m, r * 1.3f, i * 36.f), b = Polar(m, r * 1.3f, (i + 1) * 36.f);
    Color shade = i % 2 ? pal::kGoldDark : pal::kGoldLight;
    c.Fill(s & Polygon({m, a, b}), shade.WithAlpha(i % 2 ? .55f : .7f));
  }
  c.Fill(Sparkle({96, 30}, 13), pal::kWhite);
}

void Gift(Canvas& c) {
  kit::Glossy red{pal::kRedLight, pal::kRedDark, Hex(0x3A0010, .95f), 5, .45f, .2f};
  kit::Object(c, Rect(Box{22, 58, 106, 114}, 8), red);
  // The lid starts at y = 40 and ends at 64, over the box's top at 58, so it has to be drawn after
  // the box.
  kit::Object(c, Rect(Box{14, 40, 114, 64}, 8), {Hex(0xFF6B80), pal::kRed, Hex(0x3A0010, .95f), 5, 0, .3f});
  // Ribbon over lid and box, then the bow.
  kit::Glossy gold = Gold();
  gold.shadow = 0;
  kit::Object(c, Rect(Box{56, 40, 72, 114}, 2), {pal::kGoldLight, pal::kGold, Hex(0x3A2100, .6f), 0, 0, 0});
  // Comes after the ribbon so that the shade crosses it as well as the box; it starts right at the
  // lid's lower edge.
  c.Fill(Rect(Box{22, 64, 106, 70}), Hex(0x3A0010, .35f));  // the lid's shadow on the box
  // Both loops are ellipses with a smaller one cut out, turned by the same angle and mirrored
  // about x = 64. The holes sit 2 units nearer the middle, so the band is thicker at the outer
  // ends.
  Shape loops = (Ellipse({44, 28}, {22, 13}).Turn(25, {44, 28}) - Ellipse({46, 29}, {10, 5}).Turn(25, {46, 29})) |
                (Ellipse({84, 28}, {22, 13}).Turn(-25, {84, 28}) - Ellipse({82, 29}, {10, 5}).Turn(-25, {82, 29}));
  kit::Object(c, loops, gold);
  // The knot is drawn last to hide the inner ends of the loops and the top of the ribbon.
  kit::Object(c, Rect(Box{54, 26, 74, 42}, 6), gold);
}

void Trophy(Canvas& c) {
  // The half plane cuts the ellipse flat at y = 16 for the rim. The bowl's bottom is at 30 + 48 =
  // 78, below the stem's top at 72, so they overlap.
  Shape bowl = Ellipse({64, 30}, {40, 48}) & HalfPlane({0, 16}, {0, 1});
  // Keeps the outer part of each ring, left of 32 and right of 96. The bowl is about 39 units wide
  // to each side at that height and is drawn later, so it hides the cut ends.
  Shape handles = (Ring({28, 42}, 15, 8) & HalfPlane({32, 0}, {-1, 0})) | (Ring({100, 42}, 15, 8) & HalfPlane({96, 0}, {1, 0}));
  Shape stem = Rect(Box{55, 72, 73, 94}, 3);
  Shape base = Rect(Box{38, 90, 90, 102}, 4) | Rect(Box{30, 100, 98, 114}, 5);
  kit::Glossy g = Gold();
  // One shadow is cast by the joined outline, then the look's own shadow is cleared. Otherwise the
  // bowl would drop a shadow on the handles and stem drawn before it.
  c.Soft(bowl | handles | stem | base, pal::kShadow.WithAlpha(.45f), 6, {0, 6});
  g.shadow = 0;
  kit::Object(c, handles | stem | base, g);
  kit::Object(c, bowl, g);
  c.Fill(Rect(Box{32, 100, 96, 114}, 5) & HalfPlane({0, 108}, {0, 1}), pal::kGoldDeep.WithAlpha(.5f));
  Shape star = Star({64, 44}, 15, 6.5f, 5).Grow(1.5f);
  c.Fill(star.Move({0, 2}), pal::kGoldDeep.WithAlpha(.8f));
  c.Fill(star, pal::kGoldLight);
  c.Fill(Sparkle({88, 24}, 12), pal::kWhite);
}

void Calendar(Canvas& c) {
  Box page{16, 28, 112, 114};
  c.Soft(Rect(page, 14), pal::kShadow.WithAlpha(.45f), 6, {0, 6});
  c.Fill(Rect(page, 14).Grow(5), pal::kOutline.WithAlpha(.95f));
  c.Fill(Rect(page, 14), Linear({0, page.y0}, {0, page.y1}, pal::kWhite, Hex(0xD2DBF5)));
  // Rounds the top corners alone, by the page's radius of 14, so the red band follows the page
  // above and meets it in a straight line below.
  Shape head = Rect4(Box{16, 28, 112, 56}, 14, 14, 0, 0);
  c.Fill(head, Linear({0, 28}, {0, 56}, pal::kRedLight, pal::kRed));
  c.Fill(Rect(Box{16, 56, 112, 59}), pal::kRedDeep.WithAlpha(.5f));
  for (float x : {42.f, 86.f}) {
    c.Fill(Rect(Box{x - 6, 14, x + 6, 40}, 6).Grow(3), pal::kOutline);
    c.Fill(Rect(Box{x - 6, 14, x + 6, 40}, 6), Linear({0, 14}, {0, 40}, pal::kGrayLight, pal::kGray));
  }
  for (int i = 0; i < 6; ++i) {
    // Three columns by two rows: i = 4 is the middle of the second row, from (53, 89) to (74,
    // 106), and gets the highlight colour.
    Box cell = Box::Sized(26 + (i % 3) * 27.f, 66 + (i / 3) * 23.f, 21, 17);
    c.Fill(Rect(cell, 5), i == 4 ? pal::kOrange : pal::kCardTop.WithAlpha(.35f));
  }
  Shape tick = Polyline({{70, 88}, {80, 98}, {104, 70}}, 6);
  // The wider white copy separates the tick from the cells it crosses.
  c.Fill(tick.Grow(3.5f), pal::kWhite);
  c.Fill(tick, pal::kGreenDark);
}

// The prize wheel as a small icon, with its pointer on top.
void WheelIcon(Canvas& c) {
  Vec2 m{64, 68};
  const Color sectors[4] = {pal::kOrange, pal::kPurple, pal::kCyan, pal::kGold};
  c.Soft(Circle(m, 50), pal::kShadow.WithAlpha(.45f), 6, {0, 6});
  c.Fill(Circle(m, 50).Grow(5), pal::kOutline);
  c.Fill(Circle(m, 50), Linear({0, 18}, {0, 118}, pal::kBlue, pal::kBlueDeep));
  // Sectors are centred on multiples of 45, so sector 0 spans -22.5 to 22.5, right under the
  // pointer. Four colours over eight sectors give opposite ones the same colour and neighbours
  // different ones.
  for (int i = 0; i < 8; ++i) c.Fill(Pie(m, 40, i * 45.f - 22.5f, i * 45.f + 22.5f), sectors[i % 4]);
  // The dividers lie on the sector boundaries and hide the seams, so they follow the fills. The
  // studs use the same angles, out on the blue rim between 40 and 50.
  for (int i = 0; i < 8; ++i) c.Fill(Capsule(m, Polar(m, 40, i * 45.f + 22.5f), 1.5f), pal::kWhite.WithAlpha(.9f));
  for (int i = 0; i < 8; ++i) c.Fill(Circle(Polar(m, 45.5f, i * 45.f + 22.5f), 2.6f), pal::kGoldLight);
  c.Fill(Circle(m, 40) & Ellipse(m - Vec2{0, 26}, {40, 22}), pal::kWhite.WithAlpha(.22f));
  // Covers the point where the eight dividers meet.
  kit::Object(c, Circle(m, 10), {pal::kGoldLight, pal::kGoldDark, Hex(0x3A2100, .95f), 3, 0, .4f});
  kit::Object(c, Polygon({{52, 6}, {76, 6}, {64, 30}}).Grow(2), {pal::kRedLight, pal::kRedDark, Hex(0x3A0010, .95f), 4, .3f, .3f});
}

// An isometric die: the top face shows 1, the left 2 and the right 3.
void Dice(Canvas& c) {
  Vec2 top{64, 12}, mid{64, 50}, left{22, 34}, right{106, 34}, bottom{64, 118};
  // The vertical edge, shared by both side faces. Adding it to left and right gives the lower
  // corners (22, 102) and (106, 102), so moving one named corner reshapes the faces that use it.
  Vec2 down = bottom - mid;
  Shape cube = Polygon({top, right, right + down, bottom, left + down, left}).Grow(3);
  c.Soft(cube, pal::kShadow.WithAlpha(.5f), 6, {0, 6});
  c.Fill(cube.Grow(5), pal::kOutline);
  // The faces are grown by 1 so that neighbours overlap without a gap at the seams; the fills clip
  // them to the cube's outline.
  Shape topFace = Polygon({top, right, mid, left}).Grow(1);
  Shape leftFace = Polygon({left, mid, bottom, left + down}).Grow(1);
  Shape rightFace = Polygon({mid, right, right + down, bottom}).Grow(1);
  c.Fill(cube & leftFace, Linear(left, bottom, Hex(0xE9EEFF), Hex(0xBCC6E6)));
  c.Fill(cube & rightFace, Linear(mid, right + down, Hex(0xC4CDEB), Hex(0x95A1C9)));
  c.Fill(cube & topFace, Linear(top, mid, pal::kWhite, Hex(0xF0F4FF)));
  c.Fill((Capsule(left, mid, 1.2f) | Capsule(mid, right, 1.2f) | Capsule(mid, bottom, 1.2f)) & cube, Hex(0x6C78A8, .5f));
  // Pips are laid out on a flat 100 by 100 face. OntoFace then maps that square to a corner and
  // two edge vectors, so (50, 50) on the top face lands at (64, 31), its centre, and the circles
  // are skewed with the face.
  auto pip = [](float x, float y) { return Circle({x, y}, 11); };
  c.Fill(pip(50, 50).OntoFace(left, top - left, mid - left), pal::kRed);
  Shape two = pip(27, 27).OntoFace(left, mid - left, left + down - left) | pip(73, 73).OntoFace(left, mid - left, left + down - left);
  c.Fill(two, pal::kIndigo);
  Shape three = pip(25, 25) | pip(50, 50) | pip(75, 75);
  c.Fill(three.OntoFace(mid, right - mid, bottom - mid), pal::kIndigo);
}

// The lucky bag: a red sack tied with gold, an old round coin on its front.
void Bag(Canvas& c, float s) {
  // Shapes are designed for a 128 box and scaled about the corner, so s = 2 fills a 256 picture.
  // Widths and offsets outside the shapes are not scaled by this and carry their own factor s.
  auto S = [s](const Shape& shape) { return shape.Scale(s, {0, 0}); };
  Shape body = S(Ellipse({64, 84}, {46, 36}) | Polygon({{40, 60}, {88, 60}, {78, 42}, {50, 42}}).Grow(2));
  Shape frill = S(Polygon({{46, 44}, {30, 16}, {48, 24}, {56, 8}, {66, 22}, {78, 8}, {82, 24}, {100, 16}, {84, 44}}).Grow(3));
  kit::Glossy red{pal::kRedLight, pal::kRedDark, Hex(0x3A0010, .95f), 5 * s, .45f, .25f};
  c.Soft(body | frill, pal::kShadow.WithAlpha(.45f), 6 * s, {0, 6 * s});
  red.shadow = 0;
  // The frill goes first so that the body covers its lower edge, and the gold tie then covers the
  // join.
  kit::Object(c, frill, red);
  kit::Object(c, body, red);
  kit::Glossy gold = Gold(s);
  gold.shadow = 0;
  kit::Object(c, S(Rect(Box{42, 38, 86, 50}, 6)), gold);
  kit::Object(c, S(Ellipse({80, 54}, {7, 12}).Turn(30, {80, 54})), gold);  // the tie's loose end
  Shape coin = S(Circle({64, 86}, 18) - Rect(Box::Around({64, 86}, {5.5f, 5.5f}), 1));
  // Thins the outline from 5 * s to 3 * s for the coin. It has to stay below the tie, which uses
  // the same look with the full width.
  gold.outlineWidth = 3 * s;
  kit::Object(c, coin, gold);
  c.Fill(S(Ring({64, 86}, 13, 1.5f)), pal::kGoldDark.WithAlpha(.7f));
  c.Fill(S(Sparkle({98, 60}, 10)), pal::kWhite);
}

// A round level badge; the game writes the level number in the middle.
void LevelNode(Canvas& c, bool locked) {
  Vec2 m{80, 78};
  // The locked state changes colours alone; the geometry is the same, so a badge can be swapped
  // without its number moving.
  kit::ButtonLook rim = locked ? kit::GrayButton() : kit::GoldButton();
  c.Soft(Circle(m, 66), pal::kShadow.WithAlpha(.5f), 7, {0, 6});
  c.Fill(Circle(m, 66).Grow(4), pal::kOutline);
  c.Fill(Circle(m, 66), Linear({0, 12}, {0, 144}, rim.light, rim.dark));
  // A disc of 55 under the face of 52 leaves a dark groove 3 wide between rim and face.
  c.Fill(Circle(m, 52).Grow(3), rim.deep);
  Color in0 = locked ? Hex(0x3A4066) : pal::kBlueLight, in1 = locked ? Hex(0x232742) : pal::kBlueDeep;
  // The gradient starts 30 above the centre. The face's farthest point is 30 + 52 = 82 away,
  // within the radius of 90, so the shading keeps changing right down to the lower edge.
  c.Fill(Circle(m, 52), Radial(m - Vec2{0, 30}, 90, in0, in1));
  c.Fill(Circle(m, 52) & Ellipse(m - Vec2{0, 34}, {46, 26}), pal::kWhite.WithAlpha(.2f));
  for (int i = 0; i < 12; ++i) c.Fill(Circle(Polar(m, 59, i * 30.f), 2.4f), rim.light.WithAlpha(.9f));
}

// A toy blaster in profile, muzzle to the right.
void Gun(Canvas& c) {
  kit::Glossy orange{pal::kOrangeLight, pal::kOrangeDark, Hex(0x3A1400, .95f), 4.5f, 0, .35f};
  kit::Glossy cyan{pal::kCyanLight, pal::kCyanDark, Hex(0x00203A, .95f), 4.5f, 0, .35f};
  kit::Glossy dark{Hex(0x5B6694), Hex(0x2A2F55), pal::kOutline, 4.5f, 0, .2f};
  Shape grip = Polygon({{30, 62}, {56, 62}, {50, 108}, {24, 108}}).Grow(4);
  Shape guard = (Ring({60, 74}, 12, 6) & HalfPlane({0, 70}, {0, 1}));
  Shape body = Rect(Box{14, 34, 84, 70}, 12);
  Shape barrel = Rect(Box{70, 40, 112, 60}, 7);
  Shape tip = Rect(Box{104, 36, 120, 64}, 5);
  Shape drum = Rect(Box{40, 26, 74, 50}, 10);
  // One shadow for the joined parts, cast before them.
  c.Soft(grip | body | barrel | tip | drum, pal::kShadow.WithAlpha(.45f), 6, {0, 6});
  kit::Object(c, guard, dark);
  kit::Object(c, grip, cyan);
  kit::Object(c, barrel, dark);
  // The body is drawn over the guard, the grip's top and the barrel's rear end, which all reach
  // under it. The tip and the drum follow because they sit on top.
  kit::Object(c, body, orange);
  kit::Object(c, tip, orange);
  kit::Object(c, drum, cyan);
  for (float x : {48.f, 57.f, 66.f}) c.Fill(Rect(Box{x - 2, 30, x + 2, 46}, 2), pal::kCyanDeep.WithAlpha(.6f));
  c.Fill(Rect(Box{22, 54, 60, 60}, 3), pal::kOrangeDeep.WithAlpha(.5f));
}

void CoinStack(Canvas& c) {
  // A stack of coins behind, two loose coins in front.
  const Vec2 base{160, 150};
  const int count = 6;
  c.Soft(Ellipse(base + Vec2{0, 10}, {64, 26}), pal::kShadow.WithAlpha(.4f), 8, {0, 4});
  // Goes from the bottom coin up, 17 units a step, so that an upper coin covers most of the face
  // below it.
  for (int i = 0; i < count; ++i) {
    Vec2 m = base - Vec2{0, i * 17.f};
    // A coin's side is the lower bulge of an ellipse plus a band 12 high; the face is then laid 12
    // above m.
    Shape edge = Ellipse(m, {58, 22}) | Rect(Box{m.x - 58, m.y - 12, m.x + 58, m.y});
    c.Fill(edge.Grow(4), Hex(0x3A2100, .95f));
    c.Fill(edge, Linear(m - Vec2{58, 0}, m + Vec2{58, 0}, {{0, pal::kGoldDark}, {.35f, pal::kGoldLight}, {1, pal::kGoldDeep}}));
    c.Fill(Ellipse(m - Vec2{0, 12}, {58, 22}), pal::kGold);
  }
  // Same centre as the last face in the loop: 150 - (5 * 17 + 12) = 53. It is derived from count,
  // so the finer shading stays on the top coin if the stack changes height.
  Vec2 top = base - Vec2{0, (count - 1) * 17.f + 12};
  c.Fill(Ellipse(top, {58, 22}), Radial(top - Vec2{10, 8}, {70, 30}, {{0, pal::kGoldLight}, {1, pal::kGold}}));
  c.Fill(Ellipse(top, {42, 15}).Outline(3), pal::kGoldDark.WithAlpha(.7f));
  Coin(c, {82, 178}, 56);
  Coin(c, {190, 196}, 40);
  c.Fill(Sparkle({206, 40}, 18), pal::kWhite);
}

}  // namespace

// The drawing code uses fixed coordinates, so a picture's size has to match its function: Bag
// takes 1 for 128 and 2 for 256, and LevelNode is laid out for 160.
void AddItems(Catalog& cat) {
  // Centred above the middle because the edge hangs lower: with its outline the coin ends near y =
  // 120, leaving room for the shadow.
  cat.push_back({"coin", 128, 128, {}, false, "items", [](Canvas& c) { Coin(c, {64, 60}, 50); }});
  cat.push_back({"coin_stack", 256, 256, {}, false, "items", CoinStack});
  cat.push_back({"brawn", 128, 128, {}, false, "items", Brawn});
  cat.push_back({"star", 128, 128, {}, false, "items", [](Canvas& c) { StarIcon(c, true); }});
  cat.push_back({"star_empty", 128, 128, {}, false, "items", [](Canvas& c) { StarIcon(c, false); }});
  cat.push_back({"gift", 128, 128, {}, false, "items", Gift});
  cat.push_back({"trophy", 128, 128, {}, false, "items", Trophy});
  cat.push_back({"calendar", 128, 128, {}, false, "items", Calendar});
  cat.push_back({"wheel", 128, 128, {}, false, "items", WheelIcon});
  cat.push_back({"dice", 128, 128, {}, false, "items", Dice});
  cat.push_back({"bag", 128, 128, {}, false, "items", [](Canvas& c) { Bag(c, 1); }});
  cat.push_back({"lucky_bag", 256, 256, {}, false, "items", [](Canvas& c) { Bag(c, 2); }});
  cat.push_back({"level_node", 160, 160, {}, false, "items", [](Canvas& c) { LevelNode(c, false); }});
  cat.push_back({"level_node_locked", 160, 160, {}, false, "items", [](Canvas& c) { LevelNode(c, true); }});
  cat.push_back({"gun", 128, 128, {}, false, "items", Gun});
}

}  // namespace racer::art
