/*
 * Composes two 1920x1080 review screens from pictures looked up by name. Each layout function
 * paints back to front on a Screen, so the order of its calls decides what covers what. A name
 * that is not found sets a flag and the layout carries on; WriteMockups looks at the flag
 * afterwards and gives up before writing that screen.
 */
#include "mockup.h"

namespace racer::art {

namespace {

// An aggregate, so WriteMockups can set `pics` by name and leave the rest at their defaults. The
// map is held by reference and must outlive the Screen.
struct Screen {
  Canvas c{1920, 1080};
  const std::map<std::string, Drawn>& pics;
  bool missing = false;

  // Null means there is nothing to draw; both callers skip the picture, and `missing` remembers
  // it.
  const Drawn* Get(const std::string& name) {
    auto it = pics.find(name);
    if (it == pics.end()) { missing = true; return nullptr; }
    return &it->second;
  }
  // Draws a picture into a box, sliced when it has a border.
  void Put(const std::string& name, Box b) {
    if (auto* d = Get(name)) c.DrawScaled(*d->canvas, b, d->border);
  }
  // Draws a picture whole, centred at a point, at a scale.
  void PutAt(const std::string& name, Vec2 centre, float scale = 1) {
    if (auto* d = Get(name)) {
      // Both sides take the same scale, so proportions hold: a 128x128 picture at .5 covers 64x64
      // around the centre. No border is passed on.
      Vec2 half{d->canvas->width() * scale * .5f, d->canvas->height() * scale * .5f};
      c.DrawScaled(*d->canvas, Box::Around(centre, half));
    }
  }
};

void Menu(Screen& s) {
  s.Put("bg_menu", {0, 0, 1920, 1080});
  s.PutAt("logo", {330, 120}, .5f);
  // Currency counters, top right.
  s.Put("hud_pill", {1240, 40, 1520, 112});
  s.PutAt("coin", {1250, 74}, .75f);
  s.Put("hud_pill", {1580, 40, 1860, 112});
  s.PutAt("brawn", {1590, 74}, .75f);
  s.Put("btn_green", {1800, 48, 1858, 104});
  s.PutAt("plus", {1829, 74}, .38f);
  // A panel with its ribbon and close button.
  Box panel{400, 230, 1520, 930};
  s.Put("panel_frame", panel);
  // Centred on the panel at x 960 and straddling its top edge: the ribbon runs from 176 to 304,
  // the panel starts at 230.
  s.Put("panel_header", {640, 176, 1280, 304});
  s.PutAt("btn_close", {1490, 262}, 1);
  // Check-in row.
  for (int i = 0; i < 5; ++i) {
    // Cards 180 wide at steps of 200 leave gaps of 20. The fifth ends at 1450, inside the panel's
    // right edge at 1520.
    Box card = Box::Sized(470 + i * 200.f, 320, 180, 230);
    // The cards show different states: 0 signed, 1 missed, 2 today, 3 and 4 still plain, with the
    // gift on the last.
    s.Put(i == 2 ? "day_card_today" : "day_card", card);
    s.PutAt(i == 4 ? "gift" : (i % 2 ? "brawn" : "coin"), card.centre() + Vec2{0, 20}, .8f);
    if (i < 2) s.PutAt(i == 0 ? "stamp_signed" : "stamp_missed", card.centre() + Vec2{30, 40}, .6f);
  }
  // A slider and a loading bar.
  s.Put("bar_bg", {480, 590, 1100, 634});
  s.Put("bar_fill", {480, 590, 850, 634});
  // Centred on the fill's right end at x 850; move both together.
  s.PutAt("slider_handle", {850, 612}, 1);
  s.PutAt("music_on", {1170, 612}, .5f);
  s.Put("bar_bg", {480, 660, 1100, 704});
  s.Put("bar_fill_orange", {480, 660, 1000, 704});
  s.Put("well", {1140, 580, 1440, 720});
  s.PutAt("trophy", {1290, 650}, .8f);
  // Buttons: wide with a glyph, plus the disabled look.
  const char* buttons[3] = {"btn_primary", "btn_secondary", "btn_gray"};
  const char* glyphs[3] = {"play", "video", "lock"};
  for (int i = 0; i < 3; ++i) {
    Box b = Box::Sized(470 + i * 340.f, 760, 300, 120);
    s.Put(buttons[i], b);
    // At 56 of 120 the glyph sits 4 pixels above the middle, because a button's face is lifted off
    // the lip along its bottom.
    s.PutAt(glyphs[i], {b.x0 + 70, b.y0 + 56}, .6f);
  }
  // Round menu buttons with half-size glyphs, bottom left and right.
  const char* menu[5] = {"settings", "mail", "privacy", "more_games", "calendar"};
  for (int i = 0; i < 5; ++i) {
    Vec2 m{90, 240 + i * 150.f};
    s.PutAt(i == 4 ? "btn_round_orange" : "btn_round", m, .75f);
    s.PutAt(menu[i], m - Vec2{0, 4}, .5f);
  }
  s.PutAt("level_node", {1700, 400}, 1);
  s.PutAt("level_node_locked", {1700, 580}, 1);
  s.PutAt("lock", {1700, 580}, .5f);
  s.Put("toast", {760, 960, 1160, 1050});
}

void Drive(Screen& s) {
  s.Put("bg_loading1", {0, 0, 1920, 1080});
  s.PutAt("steering", {230, 850}, 1);
  s.PutAt("pedal_brake", {1480, 900}, .9f);
  s.PutAt("pedal_gas", {1760, 880}, 1);
  const char* controls[6] = {"nitro", "engine", "slowmo", "camera", "turn_left", "turn_right"};
  for (int i = 0; i < 6; ++i) {
    // Three to a row: i = 4 is column 1, row 1, at (1330, 600).
    Vec2 m{1200 + (i % 3) * 130.f, 470 + (i / 3) * 130.f};
    s.PutAt("btn_round_dark", m, .75f);
    s.PutAt(controls[i], m - Vec2{0, 2}, .55f);
  }
  s.PutAt("btn_round", {1840, 80}, .6f);
  s.PutAt("pause", {1840, 77}, .45f);
  s.PutAt("fuel", {80, 70}, .5f);
  s.Put("bar_bg", {120, 50, 520, 94});
  // Shares the bar's left edge and covers 300 of its 400 pixels, a tank three quarters full.
  s.Put("bar_fill_green", {120, 50, 420, 94});
  s.PutAt("wheel_8", {960, 420}, .3f);
  s.PutAt("wheel_pointer", {960, 290}, .5f);
  s.Put("tooltip", {760, 620, 1160, 720});
  for (int i = 0; i < 3; ++i) s.PutAt(i < 2 ? "star" : "star_empty", {860 + i * 100.f, 780}, .7f);
  for (int i = 0; i < 3; ++i) s.Put(i == 1 ? "draw_box_lit" : "draw_box", Box::Sized(640 + i * 150.f, 860, 140, 140));
  // Surrounds the third box with a margin of 16 on each side: 140 + 32 = 172.
  s.Put("draw_highlight", Box::Sized(640 + 2 * 150.f - 16, 860 - 16, 172, 172));
  s.PutAt("grid_cell", {1170, 930}, .73f);
  // Its middle is (1320, 930), where the coin goes next.
  s.Put("grid_cell_open", Box::Sized(1250, 860, 140, 140));
  s.PutAt("coin", {1320, 930}, .6f);
}

}  // namespace

bool WriteMockups(const std::map<std::string, Drawn>& pictures, const std::string& dir, std::string& error) {
  using Layout = void (*)(Screen&);
  // Adding a screen takes a layout function and a row here; the name becomes the file name.
  const std::pair<const char*, Layout> screens[] = {{"mockup_menu", Menu}, {"mockup_drive", Drive}};
  for (auto [name, draw] : screens) {
    // A new Screen per layout, so neither the canvas nor the `missing` flag carries over.
    Screen s{.pics = pictures};
    draw(s);
    // Stops at the first incomplete screen. If only the second lacks a picture, mockup_menu.png
    // has already been written.
    if (s.missing) {
      error = "mockups need every picture (run without --only)";
      return false;
    }
    if (!WritePng(dir + "/" + std::string(name) + ".png", 1920, 1080, s.c.ToRGBA8(false), error)) return false;
  }
  return true;
}

}  // namespace racer::art
