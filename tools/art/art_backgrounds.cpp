// Full-screen backgrounds (1920x1080): the start screen's evening highway,
// three loading screens and the calm garage behind the main menu.
// Smooth gradients and flat low-poly facets, no noise: they must stay small.
#include <cstdint>

#include "catalog.h"
#include "kit.h"

namespace racer::art {

namespace {

constexpr float W = 1920, H = 1080;

// Small deterministic generator, so stars and windows land in the same place
// on every machine.
struct Rng {
  uint32_t s;
  float Next() {
    s = s * 1664525u + 1013904223u;
    return float(s >> 8) / float(1u << 24);
  }
  float Range(float a, float b) { return a + (b - a) * Next(); }
};

void Stars(Canvas& c, uint32_t seed, int count, float maxY) {
  Rng r{seed};
  for (int i = 0; i < count; ++i) {
    Vec2 p{r.Range(0, W), r.Range(0, maxY)};
    float size = r.Range(1.2f, 3.f), a = r.Range(.35f, .9f) * (1 - p.y / maxY * .7f);
    c.Fill(Circle(p, size), pal::kWhite.WithAlpha(a));
    if (size > 2.6f) c.Fill(Star(p, size * 4, size * .6f, 4), pal::kWhite.WithAlpha(a * .6f));
  }
}

// Low-poly ridge: a jagged skyline filled down to the bottom edge (later
// layers cover it), each slope shaded
// as a facet (light on the left, shade on the right).
void Ridge(Canvas& c, uint32_t seed, float baseY, float minH, float maxH, float step, Color lit, Color shade) {
  Rng r{seed};
  std::vector<Vec2> peaks;
  for (float x = -step; x <= W + step; x += step * r.Range(.6f, 1.4f)) peaks.push_back({x, baseY - r.Range(minH, maxH)});
  for (size_t i = 0; i + 1 < peaks.size(); ++i) {
    Vec2 a = peaks[i], b = peaks[i + 1];
    Vec2 valley{(a.x + b.x) * .5f, std::max(a.y, b.y) + r.Range(10, 40) * (maxH / 200.f)};
    valley.y = std::min(valley.y, baseY);
    c.Fill(Polygon({a, valley, {valley.x, H}, {a.x, H}}).Grow(.5f), lit);
    c.Fill(Polygon({valley, b, {b.x, H}, {valley.x, H}}).Grow(.5f), shade);
    // A facet line from each peak down to the foot gives the low-poly cut.
    c.Fill(Polygon({a, {a.x + (valley.x - a.x) * .35f, baseY + 2}, {a.x - step * .2f, baseY + 2}}), Darken(lit, .12f));
  }
}

// A city skyline of flat blocks; `windows` lights a sparse pattern on them.
void Skyline(Canvas& c, uint32_t seed, float baseY, float minH, float maxH, Color body, bool windows) {
  Rng r{seed};
  for (float x = -20; x < W + 20;) {
    float w = r.Range(50, 130), h = r.Range(minH, maxH);
    Box b{x, baseY - h, x + w, baseY + 2};
    c.Fill(Rect(b), body);
    if (r.Next() < .3f) c.Fill(Rect(Box{b.x0 + w * .4f, b.y0 - 30, b.x0 + w * .4f + 4, b.y0}), body);  // antenna
    if (r.Next() < .25f) c.Fill(Rect(Box{b.x0 + 8, b.y0 - 16, b.x1 - 8, b.y0}), body);                // roof box
    if (windows) {
      for (float wy = b.y0 + 14; wy < baseY - 14; wy += 22)
        for (float wx = b.x0 + 10; wx < b.x1 - 14; wx += 18)
          if (r.Next() < .16f) {
            Color lit = r.Next() < .7f ? Hex(0xFFC46B, .85f) : Hex(0x7FE6FF, .8f);
            c.Fill(Rect(Box{wx, wy, wx + 8, wy + 10}), lit);
          }
    }
    x += w + r.Range(0, 12);
  }
}

// Perspective road from a vanishing point down to the bottom edge.
struct Road {
  Vec2 vanish;
  float topHalf, bottomHalf;  // half widths at the horizon and at the bottom edge
  Vec2 At(float t, float side) const {  // t 0 at the horizon, 1 at the bottom; side -1..1
    float y = Mix(vanish.y, H, t);
    return {vanish.x + side * Mix(topHalf, bottomHalf, t), y};
  }
};

void DrawRoad(Canvas& c, const Road& r, Color near, Color far, Color edge, Color dash, int dashes = 14) {
  c.Fill(Polygon({r.At(0, -1), r.At(0, 1), r.At(1, 1), r.At(1, -1)}), Linear(r.vanish, {r.vanish.x, H}, far, near));
  // Edge lines with a glow.
  for (float side : {-1.f, 1.f}) {
    Shape line = Polygon({r.At(0, side * .985f), r.At(0, side), r.At(1, side), r.At(1, side * .965f)});
    c.Soft(line, edge.WithAlpha(.35f), 14, {0, 0}, Blend::Add);
    c.Fill(line, edge);
  }
  // Centre dashes, closer together towards the horizon.
  for (int i = 0; i < dashes; ++i) {
    float t0 = std::pow((i + .1f) / 14.f, 2.2f), t1 = std::pow((i + .55f) / 14.f, 2.2f);
    c.Fill(Polygon({r.At(t0, -.018f), r.At(t0, .018f), r.At(t1, .018f), r.At(t1, -.018f)}), dash);
  }
}

// Synthwave ground grid: lines running to the vanishing point and cross lines
// spaced in perspective.
void Grid(Canvas& c, Vec2 vanish, Color line, int rays, float spread) {
  for (int i = -rays; i <= rays; ++i) {
    Vec2 end{vanish.x + i * spread, H};
    c.Fill(Capsule(vanish, end, 1.2f), line, Blend::Add);
  }
  for (int i = 1; i < 16; ++i) {
    float t = std::pow(i / 16.f, 2.f);
    float y = Mix(vanish.y, H, t);
    c.Fill(Rect(Box{0, y - .8f - t, W, y + .8f + t}), line.Fade(.4f + t * .6f), Blend::Add);
  }
}

void Sun(Canvas& c, Vec2 m, float r, bool stripes) {
  c.Soft(Circle(m, r * 1.2f), Hex(0xFF6A3D, .35f), r * .8f, {0, 0}, Blend::Add);
  Shape sun = Circle(m, r);
  if (stripes)
    for (int i = 0; i < 7; ++i) {
      float y = m.y - r * (.2f - i * .16f);
      float gap = 5 + i * 3.5f;
      sun -= Rect(Box{m.x - r - 2, y, m.x + r + 2, y + gap});
    }
  c.Fill(sun, Linear({0, m.y - r}, {0, m.y + r}, {{0, Hex(0xFFF0A0)}, {.45f, Hex(0xFFB347)}, {1, Hex(0xFF4F7B)}}));
}

// Rear view of a low-poly sports car: faceted dark body, rim light, tail lights.
void CarRear(Canvas& c, Vec2 base, float s) {
  auto P = [&](float x, float y) { return base + Vec2{x, y} * s; };
  c.Soft(Ellipse(P(0, 10), Vec2{360, 40} * s), Hex(0x000000, .7f), 30 * s);
  // Wheels first, body over them.
  for (float x : {-250.f, 250.f}) c.Fill(Rect(Box{P(x - 52, -60).x, P(0, -60).y, P(x + 52, 0).x, P(0, 8).y}, 16 * s), Hex(0x06040F));
  Shape lower = Polygon({P(-318, -70), P(318, -70), P(300, -20), P(-300, -20)});
  Shape body = Polygon({P(-330, -150), P(330, -150), P(318, -70), P(-318, -70)});
  Shape shoulder = Polygon({P(-300, -210), P(300, -210), P(330, -150), P(-330, -150)});
  Shape cabin = Polygon({P(-200, -300), P(200, -300), P(250, -210), P(-250, -210)});
  Shape glass = Polygon({P(-182, -290), P(182, -290), P(226, -218), P(-226, -218)});
  c.Fill(lower, Linear(P(0, -70), P(0, -20), Hex(0x1A1038), Hex(0x0A0618)));
  c.Fill(body, Linear(P(0, -150), P(0, -70), Hex(0x2A1A55), Hex(0x150C30)));
  c.Fill(shoulder, Linear(P(0, -210), P(0, -150), Hex(0x3B2775), Hex(0x24164D)));
  c.Fill(cabin, Hex(0x1C1240));
  c.Fill(glass, Linear(P(0, -290), P(0, -218), {{0, Hex(0xFF7A8A)}, {.5f, Hex(0x7A3C9E)}, {1, Hex(0x24145A)}}));
  // Facet splits: the body's side panels are a shade darker.
  for (float side : {-1.f, 1.f}) {
    c.Fill(Polygon({P(side * 330, -150), P(side * 230, -150), P(side * 240, -70), P(side * 318, -70)}), Hex(0x000000, .25f));
    c.Fill(Polygon({P(side * 300, -210), P(side * 250, -210), P(side * 230, -150), P(side * 330, -150)}), Hex(0x000000, .18f));
  }
  // Rim light from the sunset on the top edges, cyan from the road below.
  c.Fill(Capsule(P(-200, -300), P(200, -300), 2.5f * s), Hex(0xFFB0A0, .9f));
  c.Fill(Capsule(P(-300, -210), P(300, -210), 2.f * s), Hex(0xFF9A8A, .75f));
  c.Fill(Capsule(P(-318, -70), P(-300, -20), 2.f * s) | Capsule(P(318, -70), P(300, -20), 2.f * s), pal::kCyan.WithAlpha(.8f));
  // Tail light bar with its glow.
  Shape tail = Polygon({P(-300, -140), P(300, -140), P(292, -112), P(-292, -112)});
  c.Soft(tail, Hex(0xFF2A4A, .7f), 26 * s, {0, 0}, Blend::Add);
  c.Fill(tail, Linear(P(0, -140), P(0, -112), Hex(0xFF6A7A), Hex(0xD0102E)));
  c.Fill(Rect(Box{P(-280, -130).x, P(0, -130).y, P(280, -126).x, P(0, -124).y}, 2), Hex(0xFFE0E0, .9f));
  // Plate recess and exhausts.
  c.Fill(Rect(Box{P(-70, -104).x, P(0, -104).y, P(70, -74).x, P(0, -74).y}, 5 * s), Hex(0x0A0618));
  c.Fill(Rect(Box{P(-60, -99).x, P(0, -99).y, P(60, -79).x, P(0, -79).y}, 3 * s), Hex(0xD8DEF5, .85f));
  for (float x : {-150.f, -110.f, 110.f, 150.f}) {
    c.Fill(Circle(P(x, -40), 13 * s), Hex(0x5A5F7A));
    c.Fill(Circle(P(x, -40), 8 * s), Hex(0x05030C));
  }
}

void StartScreen(Canvas& c) {
  const float horizon = 610;
  c.Paint(Linear({0, 0}, {0, horizon}, {{0, Hex(0x0A0A2E)}, {.38f, Hex(0x2A1B6B)}, {.72f, Hex(0xB23C82)}, {1, Hex(0xFF8F4F)}}));
  Stars(c, 7, 90, 330);
  Sun(c, {960, horizon - 150}, 250, true);
  Ridge(c, 11, horizon, 40, 150, 170, Hex(0x4A2476), Hex(0x351A62));
  Skyline(c, 23, horizon, 40, 150, Hex(0x2C1656), false);
  Skyline(c, 29, horizon, 20, 110, Hex(0x1B0E3E), true);
  c.Fill(Rect(Box{0, horizon - 2, W, horizon + 2}), Hex(0xFF9A6A, .9f), Blend::Add);
  c.Fill(Rect(Box{0, horizon, W, H}), Linear({0, horizon}, {0, H}, Hex(0x1F1045), Hex(0x07051A)));
  Grid(c, {960, horizon}, Hex(0xB04DFF, .35f), 22, 260);
  Road road{{960, horizon}, 24, 980};
  DrawRoad(c, road, Hex(0x0E0A26), Hex(0x2A1850), pal::kCyan, Hex(0xFFD27A, .9f), 11);
  c.Soft(Rect(Box{0, horizon, W, horizon + 30}), Hex(0xFF7A6A, .25f), 20, {0, 0}, Blend::Add);
  CarRear(c, {960, 1010}, 1.0f);
}

void LoadingNight(Canvas& c) {
  // Night highway at speed: light streaks rush past a distant skyline.
  const float horizon = 560;
  c.Paint(Linear({0, 0}, {0, horizon}, {{0, Hex(0x050824)}, {.6f, Hex(0x101A55)}, {1, Hex(0x1E4A9A)}}));
  Stars(c, 3, 60, 300);
  c.Soft(Ellipse({960, horizon}, {900, 60}), Hex(0x22D3FF, .25f), 80, {0, 0}, Blend::Add);
  Skyline(c, 41, horizon, 60, 220, Hex(0x14205E), false);
  Skyline(c, 43, horizon, 30, 140, Hex(0x0B1240), true);
  c.Fill(Rect(Box{0, horizon, W, H}), Linear({0, horizon}, {0, H}, Hex(0x0B1240), Hex(0x03051A)));
  Road road{{1100, horizon}, 30, 1300};
  DrawRoad(c, road, Hex(0x070A24), Hex(0x1A2460), pal::kCyan, Hex(0xE8F0FF, .85f));
  // Light trails rushing out of the vanishing point, thicker as they near.
  Rng r{99};
  for (int i = 0; i < 34; ++i) {
    float angle = r.Next() < .5f ? r.Range(100, 165) : r.Range(195, 262);
    float d0 = r.Range(120, 900), len = r.Range(250, 700);
    Vec2 dir = Dir(angle), a = road.vanish + dir * d0, b = road.vanish + dir * (d0 + len);
    Vec2 n{-dir.y, dir.x};
    float t0 = 1 + d0 / 300, t1 = 1 + (d0 + len) / 300;
    Shape streak = Polygon({a + n * t0 * .5f, b + n * t1 * 1.6f, b + dir * 30, b - n * t1 * 1.6f, a - n * t0 * .5f});
    Color col = r.Next() < .5f ? Hex(0xFF8A3D, .75f) : Hex(0x4FE3FF, .75f);
    c.Soft(streak, col.Fade(.45f), 10, {0, 0}, Blend::Add);
    c.Fill(streak, col, Blend::Add);
  }
  c.Fill(Rect(Box{0, 860, W, H}), Linear({0, 860}, {0, H}, Hex(0x000000, 0), Hex(0x000000, .55f)));
}

void LoadingSunset(Canvas& c) {
  // Desert sunset: layered low-poly mountains and a road winding away.
  const float horizon = 640;
  c.Paint(Linear({0, 0}, {0, horizon}, {{0, Hex(0x2B1A6E)}, {.45f, Hex(0xD9487A)}, {.8f, Hex(0xFF8A4C)}, {1, Hex(0xFFC46B)}}));
  Sun(c, {560, horizon - 170}, 150, false);
  Ridge(c, 51, horizon - 40, 80, 260, 240, Hex(0x8A3C86), Hex(0x6A2C78));
  Ridge(c, 53, horizon + 20, 60, 200, 200, Hex(0x5A2470), Hex(0x441B5E));
  Ridge(c, 57, horizon + 80, 40, 140, 160, Hex(0x33164F), Hex(0x25103D));
  c.Fill(Rect(Box{0, horizon + 78, W, H}), Linear({0, horizon + 78}, {0, H}, Hex(0x3A1A4A), Hex(0x140820)));
  // The road: a strip whose centre swings left and right as it nears.
  std::vector<Vec2> left, right;
  for (int i = 0; i <= 48; ++i) {
    float t = i / 48.f;
    float y = Mix(horizon + 80, H + 10, std::pow(t, 1.7f));
    float cx = 1180 - 220 * std::sin(t * 4.2f) * (1 - t * .6f) - 160 * t;
    float half = Mix(5, 760, std::pow(t, 2.2f));
    left.push_back({cx - half, y});
    right.push_back({cx + half, y});
  }
  std::vector<Vec2> strip = left;
  for (size_t i = right.size(); i-- > 0;) strip.push_back(right[i]);
  c.Fill(Polygon(strip), Linear({0, horizon + 80}, {0, H}, Hex(0x4A2A5C), Hex(0x1A0E26)));
  for (size_t i = 0; i + 1 < left.size(); i += 2) {
    Vec2 a = (left[i] + right[i]) * .5f, b = (left[i + 1] + right[i + 1]) * .5f;
    float th = std::max(1.f, (right[i].x - left[i].x) * .006f);
    c.Fill(Capsule(a, Lerp(a, b, .55f), th), Hex(0xFFD27A, .9f));
  }
  c.Fill(Polyline(left, 2.5f) | Polyline(right, 2.5f), Hex(0xFFB38A, .8f));
  c.Fill(Rect(Box{0, 860, W, H}), Linear({0, 860}, {0, H}, Hex(0x000000, 0), Hex(0x000000, .5f)));
}

void LoadingTunnel(Canvas& c) {
  // Neon tunnel: frames receding to a bright exit.
  Vec2 v{960, 500};
  c.Paint(Radial(v, {1100, 700}, {{0, Hex(0x3A2A8A)}, {.35f, Hex(0x151A5A)}, {1, Hex(0x04061C)}}));
  c.Soft(Ellipse(v, {160, 110}), Hex(0xFFE0B0, .9f), 60, {0, 0}, Blend::Add);
  for (int i = 11; i >= 0; --i) {
    float t = std::pow(.78f, float(i));  // 1 nearest, smaller further away
    Box frame = Box::Around(v + Vec2{0, 40 * t}, Vec2{1100, 640} * t);
    Shape ring = Rect(frame, 120 * t).Outline(std::max(2.f, 14 * t));
    Color col = i % 2 ? pal::kPink : pal::kCyan;
    c.Soft(ring, col.WithAlpha(.35f), 24 * t + 4, {0, 0}, Blend::Add);
    c.Fill(ring, col.WithAlpha(.9f));
  }
  // The floor: a road whose edges run into the exit.
  Road road{{960, 540}, 60, 900};
  DrawRoad(c, road, Hex(0x080A26), Hex(0x22206A), pal::kOrange, Hex(0xFFFFFF, .8f));
  c.Fill(Rect(Box{0, 860, W, H}), Linear({0, 860}, {0, H}, Hex(0x000000, 0), Hex(0x000000, .5f)));
}

void Garage(Canvas& c) {
  // A calm showroom: panelled back wall, light strip, spotlights, glossy floor
  // with a turntable. The middle stays quiet for the menu's buttons.
  const float floorY = 700;
  c.Paint(Linear({0, 0}, {0, floorY}, {{0, Hex(0x0A0E33)}, {.6f, Hex(0x18206A)}, {1, Hex(0x1E2A80)}}));
  for (int i = 1; i < 12; ++i) {
    float x = i * W / 12;
    c.Fill(Rect(Box{x - 2, 120, x + 1, floorY}), Hex(0x000000, .25f));
    c.Fill(Rect(Box{x + 1, 120, x + 3, floorY}), Hex(0xFFFFFF, .05f));
  }
  c.Fill(Rect(Box{0, 100, W, 120}), Hex(0x060924));
  Shape strip = Rect(Box{0, 106, W, 112});
  c.Soft(strip, pal::kCyan.WithAlpha(.5f), 26, {0, 0}, Blend::Add);
  c.Fill(strip, pal::kCyanLight);
  // Spotlight cones from the ceiling.
  for (float x : {480.f, 960.f, 1440.f}) {
    Shape cone = Polygon({{x - 26, 112}, {x + 26, 112}, {x + 330, floorY + 160}, {x - 330, floorY + 160}});
    c.Fill(cone, Linear({0, 112}, {0, floorY + 160}, Hex(0xBFE9FF, .22f), Hex(0xBFE9FF, 0)), Blend::Add);
    c.Fill(Ellipse({x, 116}, {34, 10}), Hex(0xEAF8FF));
  }
  // Floor with the wall's reflection.
  c.Fill(Rect(Box{0, floorY, W, H}), Linear({0, floorY}, {0, H}, Hex(0x141C5C), Hex(0x04061A)));
  c.Fill(Rect(Box{0, floorY, W, floorY + 4}), pal::kCyan.WithAlpha(.35f), Blend::Add);
  for (float x : {480.f, 960.f, 1440.f})
    c.Fill(Ellipse({x, floorY + 150}, {360, 70}), Radial({x, floorY + 150}, {360, 70}, {{0, Hex(0xBFE9FF, .22f)}, {1, Hex(0xBFE9FF, 0)}}), Blend::Add);
  // Turntable.
  Vec2 t{960, 900};
  c.Soft(Ellipse(t + Vec2{0, 20}, {600, 120}), Hex(0x000000, .6f), 30);
  c.Fill(Ellipse(t + Vec2{0, 18}, {580, 112}), Hex(0x0A0E30));
  c.Fill(Ellipse(t, {580, 112}), Radial(t - Vec2{0, 30}, {620, 140}, {{0, Hex(0x3A4AA8)}, {1, Hex(0x151C5A)}}));
  for (float k : {.45f, .7f}) c.Fill(Ellipse(t, Vec2{580, 112} * k).Outline(2), Hex(0xFFFFFF, .1f));
  Shape edge = Ellipse(t, {580, 112}).Outline(5);
  c.Soft(edge, pal::kCyan.WithAlpha(.5f), 16, {0, 0}, Blend::Add);
  c.Fill(edge, pal::kCyan);
  // Side props, kept dim: a tyre stack on the left, a tool cabinet on the right.
  for (int i = 0; i < 3; ++i) {
    Box tyre{110, floorY - 70 - i * 64.f, 330, floorY - i * 64.f};
    c.Fill(Rect(tyre, 30), Hex(0x0B0F2E));
    c.Fill(Rect(tyre.Inset(6), 26).Outline(3), Hex(0xFFFFFF, .06f));
    for (float x = tyre.x0 + 34; x < tyre.x1 - 30; x += 18)
      c.Fill(Rect(Box{x, tyre.y0 + 12, x + 6, tyre.y1 - 12}, 3), Hex(0xFFFFFF, .05f));
  }
  Box cab{1560, floorY - 260, 1820, floorY};
  c.Fill(Rect(cab, 10), Hex(0x2A1030));
  c.Fill(Rect(cab, 10), Linear({0, cab.y0}, {0, cab.y1}, Hex(0xC8163A, .4f), Hex(0x5A0A24, .4f)));
  for (int i = 1; i < 5; ++i) c.Fill(Rect(Box{cab.x0 + 14, cab.y0 + i * 52.f - 3, cab.x1 - 14, cab.y0 + i * 52.f}), Hex(0x000000, .4f));
  for (int i = 0; i < 5; ++i) c.Fill(Rect(Box{1660, cab.y0 + 20 + i * 52.f, 1720, cab.y0 + 26 + i * 52.f}, 3), Hex(0xFFFFFF, .3f));
  c.Fill(Rect(Box{0, 0, W, H}), Radial({960, 600}, {1300, 800}, {{.6f, Hex(0x000000, 0)}, {1, Hex(0x000000, .45f)}}));
}

// The start screen and the menu are on show longest, so they get dithering
// against banding; the loading screens stay smaller without it.
Picture Background(const char* name, void (*draw)(Canvas&), bool dither) {
  return {name, 1920, 1080, {}, dither, "backgrounds", draw};
}

}  // namespace

void AddBackgrounds(Catalog& cat) {
  cat.push_back(Background("bg_start", StartScreen, true));
  cat.push_back(Background("bg_loading1", LoadingNight, false));
  cat.push_back(Background("bg_loading2", LoadingSunset, false));
  cat.push_back(Background("bg_loading3", LoadingTunnel, false));
  cat.push_back(Background("bg_menu", Garage, true));
}

}  // namespace racer::art
