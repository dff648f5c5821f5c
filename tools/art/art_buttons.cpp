// Buttons: nine-slice bodies in the five action colours, plus round ones.
// The corner region is 64 px so corners stay round at any stretched size;
// the caption or glyph is drawn on top by the game.
#include "catalog.h"
#include "kit.h"

namespace racer::art {

namespace {

// 256x160 with the shadow inside the picture: the body spans x 6..250,
// y 6..148. Borders of 64 keep the 40 px corners and the lip intact.
constexpr int kW = 256, kH = 160;
const Box kBody{6, 6, 250, 148};
constexpr float kRadius = 40.f;

Picture Wide(const char* name, kit::ButtonLook look) {
  return {name, kW, kH, {64, 64, 64, 64}, false, "buttons",
          [look](Canvas& c) { kit::ButtonBody(c, kBody, kRadius, look); }};
}

Shape Cross(Vec2 c, float half, float width) {
  return Capsule(c + Vec2{-half, -half}, c + Vec2{half, half}, width * .5f) |
         Capsule(c + Vec2{-half, half}, c + Vec2{half, -half}, width * .5f);
}

}  // namespace

void AddButtons(Catalog& cat) {
  cat.push_back(Wide("btn_primary", kit::OrangeButton()));
  cat.push_back(Wide("btn_secondary", kit::CyanButton()));
  cat.push_back(Wide("btn_green", kit::GreenButton()));
  cat.push_back(Wide("btn_red", kit::RedButton()));
  cat.push_back(Wide("btn_gray", kit::GrayButton()));
  cat.push_back(Wide("btn_gold", kit::GoldButton()));
  cat.push_back(Wide("btn_purple", kit::PurpleButton()));

  // Round button for icon-only actions (settings, pause, drive controls).
  cat.push_back({"btn_round", 160, 160, {}, false, "buttons", [](Canvas& c) {
                   kit::ButtonBody(c, Box{8, 6, 152, 150}, 72, kit::CyanButton(), true);
                 }});
  cat.push_back({"btn_round_orange", 160, 160, {}, false, "buttons", [](Canvas& c) {
                   kit::ButtonBody(c, Box{8, 6, 152, 150}, 72, kit::OrangeButton(), true);
                 }});
  // Dark translucent round button for the driving screen, so the road stays visible.
  cat.push_back({"btn_round_dark", 160, 160, {}, false, "buttons", [](Canvas& c) {
                   Vec2 m{80, 78};
                   c.Soft(Circle(m, 70), pal::kShadow.WithAlpha(.4f), 6, {0, 4});
                   c.Fill(Circle(m, 70), Radial(m - Vec2{0, 30}, 110, Hex(0x2A3580, .78f), Hex(0x0B1038, .78f)));
                   c.Fill(Ring(m, 67, 5), pal::kCyan.WithAlpha(.85f));
                   c.Fill(Ring(m, 61, 2), pal::kWhite.WithAlpha(.18f));
                 }});
  cat.push_back({"btn_close", 112, 112, {}, false, "buttons", [](Canvas& c) {
                   kit::ButtonBody(c, Box{8, 6, 104, 102}, 48, kit::RedButton(), true);
                   Shape x = Cross({56, 51}, 17, 14);
                   c.Soft(x, pal::kRedDeep.WithAlpha(.8f), 3, {0, 3});
                   c.Fill(x, pal::kWhite);
                 }});
}

}  // namespace racer::art
