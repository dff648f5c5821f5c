// One frame of interface drawing at 1280x720: a menu of about 150 elements
// (panels, buttons, icons, labels in both languages, a clipped list), and
// the game's own screens as they stand some seconds after start. The CPU
// cost of turning the UI model into batches is what is timed; the GL driver
// is not. The draw-call count is reported as a counter.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "content/build.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "backends/ui_renderer.h"
#include "backends/window.h"

namespace racer {
namespace {

SpritePtr Picture(int w, int h, float border) {
  auto t = std::make_shared<Texture>();
  t->name = "bench";
  t->width = w;
  t->height = h;
  t->rgba.assign(static_cast<size_t>(w) * h * 4, 180);
  auto s = std::make_shared<Sprite>();
  s->texture = t;
  s->rect = {0, 0, static_cast<float>(w), static_cast<float>(h)};
  for (float& b : s->border) b = border;
  return s;
}

GameObject* Box(Engine& e, Transform* parent, Vec2 pos, Vec2 size) {
  GameObject* g = e.CreateObject("Box", true, parent);
  auto* rt = static_cast<RectTransform*>(g->transform());
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return g;
}

void Label(Engine& e, Transform* parent, const std::string& s, Vec2 pos, Vec2 size, float fontSize) {
  Text* t = Box(e, parent, pos, size)->AddComponent<Text>();
  t->text = s;
  t->fontSize = fontSize;
}

// Returns the number of graphics made.
int BuildMenu(Engine& e) {
  GameObject* canvas = e.CreateObject("Canvas", true);
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<CanvasScaler>()->referenceResolution = {1280, 720};
  Transform* root = canvas->transform();
  SpritePtr panel = Picture(64, 64, 20), button = Picture(48, 48, 16), icon = Picture(64, 64, 0);
  int n = 0;
  Box(e, root, {0, 0}, {1280, 720})->AddComponent<Image>()->color = Color::Hex(0x203040);
  ++n;
  // Top bar: coins, brawns, settings.
  for (int i = 0; i < 4; ++i) {
    GameObject* chip = Box(e, root, {-480.0f + i * 200, 320}, {180, 50});
    Image* img = chip->AddComponent<Image>();
    img->sprite = button;
    img->type = ImageType::Sliced;
    Box(e, chip->transform(), {-60, 0}, {40, 40})->AddComponent<Image>()->sprite = icon;
    Label(e, chip->transform(), std::to_string(1000 * (i + 1)), {20, 0}, {110, 40}, 26);
    n += 3;
  }
  // Main panel with ten buttons.
  const char* names[] = {"开始游戏 Start", "车库 Garage", "商店 Shop", "签到 Check-in", "抽奖 Lottery",
                         "关卡 Levels", "设置 Settings", "活动 Events", "排行 Ranking", "退出 Quit"};
  GameObject* p = Box(e, root, {-300, -30}, {520, 620});
  Image* pi = p->AddComponent<Image>();
  pi->sprite = panel;
  pi->type = ImageType::Sliced;
  ++n;
  for (int i = 0; i < 10; ++i) {
    GameObject* b = Box(e, p->transform(), {0, 260.0f - i * 58}, {420, 50});
    Image* img = b->AddComponent<Image>();
    img->sprite = button;
    img->type = ImageType::Sliced;
    b->AddComponent<Button>()->targetGraphic = img;
    Box(e, b->transform(), {-180, 0}, {36, 36})->AddComponent<Image>()->sprite = icon;
    Label(e, b->transform(), names[i], {10, 0}, {340, 50}, 28);
    n += 3;
  }
  // A clipped list of 30 rows, each a row picture, an icon, a label and a price.
  GameObject* list = Box(e, root, {320, -30}, {560, 620});
  list->AddComponent<RectMask>();
  list->AddComponent<Image>()->color = Color(0, 0, 0, 0.3f);
  ++n;
  for (int i = 0; i < 30; ++i) {
    GameObject* row = Box(e, list->transform(), {0, 280.0f - i * 70}, {540, 64});
    row->AddComponent<Image>()->sprite = button;
    Box(e, row->transform(), {-230, 0}, {56, 56})->AddComponent<Image>()->sprite = icon;
    Label(e, row->transform(), "第 " + std::to_string(i + 1) + " 关 Level " + std::to_string(i + 1), {-20, 0},
          {300, 50}, 24);
    Label(e, row->transform(), std::to_string(500 + i * 50), {200, 0}, {100, 50}, 24);
    n += 4;
  }
  // A progress ring and a bar.
  Image* ring = Box(e, root, {560, 300}, {80, 80})->AddComponent<Image>();
  ring->type = ImageType::Filled;
  ring->fillMethod = FillMethod::Radial360;
  ring->fillAmount = 0.6f;
  Image* bar = Box(e, root, {0, -340}, {600, 20})->AddComponent<Image>();
  bar->type = ImageType::Filled;
  bar->fillAmount = 0.4f;
  n += 2;
  return n;
}

void Report(benchmark::State& state, const UiRenderer::Stats& s, int elements) {
  state.counters["elements"] = elements;
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["graphics_drawn"] = s.graphics;
  state.counters["glyphs"] = s.glyphs;
  state.counters["vertices"] = s.vertices;
}

// Building the batches: walk, layout, shapes, glyph lookups.
void BM_UiBuildBatches(benchmark::State& state) {
  Log::SetStderr(false);
  EngineConfig cfg;
  cfg.clock = std::make_shared<ManualClock>();
  Engine engine(cfg);
  const int elements = BuildMenu(engine);
  engine.Frame(1.0 / 60);
  UiRenderer renderer;
  UiBatch batch;
  renderer.Build(engine, batch);  // the first frame rasterises the glyphs
  for (auto _ : state) {
    renderer.Build(engine, batch);
    benchmark::DoNotOptimize(batch.vertices().data());
  }
  Report(state, renderer.stats(), elements);
}
BENCHMARK(BM_UiBuildBatches)->Unit(benchmark::kMicrosecond);

// The game itself, the given milliseconds of frames after start (the start
// screen at 500, the main menu at 3000).
void BM_UiBuildGameScreen(benchmark::State& state) {
  Log::SetStderr(false);
  EngineConfig cfg;
  cfg.clock = std::make_shared<ManualClock>();
  Engine engine(cfg);
  SetUpGame(engine);
  const int frames = static_cast<int>(state.range(0) * 60 / 1000);
  for (int i = 0; i < frames; ++i) engine.Frame(1.0 / 60);
  UiRenderer renderer;
  UiBatch batch;
  renderer.Build(engine, batch);
  for (auto _ : state) {
    renderer.Build(engine, batch);
    benchmark::DoNotOptimize(batch.vertices().data());
  }
  Report(state, renderer.stats(), static_cast<int>(engine.events().DrawOrder().size()));
}
BENCHMARK(BM_UiBuildGameScreen)->Arg(500)->Arg(3000)->Unit(benchmark::kMicrosecond);

// The whole drawing of a frame through GL, under SDL's offscreen driver when
// no display is set. This includes the driver (software GL on a server), so
// it is an upper bound, not the budget.
void BM_UiRenderWithGl(benchmark::State& state) {
  Log::SetStderr(false);
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  EngineConfig cfg;
  cfg.clock = std::make_shared<ManualClock>();
  cfg.headless = false;
  Engine engine(cfg);
  Window window;
  std::string error;
  if (!window.Open(1280, 720, "bench", error)) {
    state.SkipWithError(("no GL window: " + error).c_str());
    return;
  }
  const int elements = BuildMenu(engine);
  window.PumpEvents(engine);
  engine.Frame(1.0 / 60);
  window.Render(engine);
  for (auto _ : state) {
    window.Render(engine);
    window.Present();
  }
  Report(state, window.uiStats(), elements);
}
BENCHMARK(BM_UiRenderWithGl)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace racer

BENCHMARK_MAIN();
