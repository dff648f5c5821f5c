// White glyphs of the garage's part groups (128x128), one per page of the
// parts form: spoiler, bumper, hood, skirts, roof and exhaust (the wheels
// use wheel_rim). The car's rear, nose and side as seen in the showroom.
#include "catalog.h"
#include "kit.h"

namespace racer::art {

namespace {

// A car's tail seen from the side, facing left, cut at x = 20.
Shape Tail() {
  return Polygon({{20, 96}, {20, 66}, {58, 62}, {82, 62}, {112, 66}, {116, 96}}).Grow(3) - Circle({86, 102}, 16);
}

Shape Spoiler() {
  Shape blade = Polygon({{52, 22}, {118, 16}, {118, 30}, {56, 34}}).Grow(3);
  Shape struts = Rect(Box{70, 30, 80, 64}, 3) | Rect(Box{100, 28, 110, 64}, 3);
  return Tail() | blade | struts | Circle({86, 102}, 11);
}

Shape Bumper() {
  // The nose from the front: lamps over a bumper with a splitter.
  Shape nose = Rect(Box{12, 34, 116, 78}, 14);
  Shape lamps = Rect(Box{22, 44, 44, 56}, 4) | Rect(Box{84, 44, 106, 56}, 4);
  Shape grille = Rect(Box{50, 46, 78, 62}, 4);
  Shape bumper = Rect(Box{8, 82, 120, 98}, 7) | Rect(Box{18, 104, 110, 112}, 3);
  return ((nose - lamps) - grille) | bumper;
}

Shape Hood() {
  // The bonnet from above the windscreen, with a scoop.
  Shape bonnet = Polygon({{14, 108}, {26, 40}, {102, 40}, {114, 108}}).Grow(4);
  Shape scoop = Rect(Box{46, 56, 82, 88}, 8);
  Shape inlet = Rect(Box{52, 60, 76, 70}, 3);
  Shape screen = Rect(Box{30, 16, 98, 30}, 6);
  return ((bonnet - scoop) | (scoop - inlet).Grow(-2)) | screen;
}

Shape Skirts() {
  Shape body = Polygon({{8, 72}, {12, 56}, {34, 52}, {50, 34}, {84, 32}, {100, 52}, {120, 56}, {120, 72}}).Grow(3);
  Shape arches = Circle({34, 80}, 16) | Circle({96, 80}, 16);
  Shape wheels = Circle({34, 80}, 11) | Circle({96, 80}, 11);
  Shape skirt = Rect(Box{50, 84, 80, 96}, 4);
  return ((body - arches) | wheels | skirt) - Rect(Box{46, 40, 86, 52}, 3);
}

Shape Roof() {
  // A roof seen from the side with a rack of three bars on it.
  Shape roof = Polygon({{10, 100}, {26, 64}, {102, 64}, {118, 100}}).Grow(3) - Rect(Box{34, 74, 94, 92}, 5);
  Shape rails = Rect(Box{20, 44, 108, 52}, 4);
  Shape feet = Rect(Box{30, 50, 38, 64}, 2) | Rect(Box{90, 50, 98, 64}, 2);
  Shape bars = Rect(Box{36, 26, 44, 44}, 3) | Rect(Box{60, 26, 68, 44}, 3) | Rect(Box{84, 26, 92, 44}, 3);
  return roof | rails | feet | bars;
}

Shape Exhaust() {
  // Twin tailpipes, with puffs behind them.
  Shape pipes = Ring({44, 78}, 18, 9) | Ring({86, 78}, 18, 9);
  Shape bracket = Rect(Box{40, 96, 90, 104}, 4);
  Shape puffs = Circle({34, 36}, 10) | Circle({54, 28}, 13) | Circle({78, 34}, 11) | Circle({98, 26}, 9);
  return pipes | bracket | puffs;
}

Picture G(const char* name, Shape (*make)()) {
  return {name, 128, 128, {}, false, "glyphs", [make](Canvas& c) { kit::Glyph(c, make()); }};
}

}  // namespace

void AddGarage(Catalog& cat) {
  cat.push_back(G("part_spoiler", Spoiler));
  cat.push_back(G("part_bumper", Bumper));
  cat.push_back(G("part_hood", Hood));
  cat.push_back(G("part_skirts", Skirts));
  cat.push_back(G("part_roof", Roof));
  cat.push_back(G("part_exhaust", Exhaust));
}

}  // namespace racer::art
