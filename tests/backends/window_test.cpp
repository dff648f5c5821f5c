// The real window under SDL's offscreen driver: pixels drawn and read back,
// and SDL events arriving in the engine's input model. Skipped when no GL
// context can be made.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <SDL.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/engine.h"
#include "engine/resources.h"
#include "engine/ui.h"
#include "backends/font.h"
#include "backends/key_names.h"
#include "backends/window.h"

namespace racer {
namespace {

TEST(KeyNames, NamesTheKeysTheGameAsksFor) {
  struct Case {
    int key;
    const char* name;
  };
  const Case cases[] = {{SDLK_LSHIFT, "LeftShift"}, {SDLK_ESCAPE, "Escape"}, {SDLK_SPACE, "Space"},
                        {SDLK_RETURN, "Return"},   {SDLK_BACKSPACE, "Backspace"}, {SDLK_a, "A"},
                        {SDLK_z, "Z"},             {SDLK_UP, "Up"},              {SDLK_LEFT, "Left"},
                        {SDLK_1, "Alpha1"},        {SDLK_KP_0, "Keypad0"},       {SDLK_KP_9, "Keypad9"},
                        {SDLK_F12, "F12"},         {SDLK_AC_BACK, "Escape"}};
  for (const Case& c : cases) EXPECT_STREQ(KeyName(c.key), c.name) << c.key;
  EXPECT_EQ(KeyName(SDLK_CAPSLOCK), nullptr);
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    EngineConfig cfg;
    cfg.clock = std::make_shared<ManualClock>();
    cfg.headless = false;
    engine = std::make_unique<Engine>(cfg);
    std::string error;
    if (!window.Open(1280, 720, "test", error)) GTEST_SKIP() << "no GL window here: " << error;
    canvas = engine->CreateObject("Canvas", true);
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>()->referenceResolution = {1280, 720};
  }
  void TearDown() override {
    window.Close();
    engine.reset();
  }
  Image* ImageBox(Vec2 pos, Vec2 size, Color c, GameObject* parent = nullptr) {
    GameObject* g = engine->CreateObject("Box", true, (parent ? parent : canvas)->transform());
    auto* rt = static_cast<RectTransform*>(g->transform());
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    Image* img = g->AddComponent<Image>();
    img->color = c;
    return img;
  }
  // A frame as the game runs it: events, engine, drawing.
  void Frame() {
    ASSERT_TRUE(window.PumpEvents(*engine));
    engine->Frame(1.0 / 60);
    window.Render(*engine);
  }
  // The screenshot, decoded: top row first.
  TexturePtr Shot() {
    // Tests run in parallel processes: one file each.
    std::string file = (std::filesystem::temp_directory_path() /
                        ("racer_backends_test_" + std::to_string(getpid()) + ".png")).string();
    std::string error;
    EXPECT_TRUE(window.Screenshot(file, error)) << error;
    TexturePtr t = DecodePng(file, error);
    EXPECT_TRUE(t) << error;
    std::filesystem::remove(file);
    return t;
  }
  // Pixel at screen position (origin bottom left) of a decoded picture.
  static Color At(const Texture& t, int x, int y) {
    // DecodePng stores the first row at the bottom, as textures are.
    const uint8_t* p = t.rgba.data() + (static_cast<size_t>(y) * t.width + x) * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
  }
  static void ExpectColor(Color got, Color want, const char* where) {
    EXPECT_NEAR(got.r, want.r, 0.02) << where;
    EXPECT_NEAR(got.g, want.g, 0.02) << where;
    EXPECT_NEAR(got.b, want.b, 0.02) << where;
  }

  std::unique_ptr<Engine> engine;
  Window window;
  GameObject* canvas = nullptr;
};

TEST_F(WindowTest, DrawsTheInterfaceAndReadsItBack) {
  ImageBox({-320, 0}, {640, 720}, Color(1, 0, 0, 1));         // left half red
  ImageBox({320, 180}, {640, 360}, Color(0, 0, 1, 0.5f));     // top right: blue at half opacity
  // A picture too large for the atlas draws from its own (mipmapped) texture.
  auto big = std::make_shared<Texture>();
  big->width = big->height = 600;
  big->rgba.resize(600 * 600 * 4);
  for (size_t i = 0; i < big->rgba.size(); i += 4) {
    big->rgba[i] = big->rgba[i + 1] = 255;
    big->rgba[i + 2] = 0;
    big->rgba[i + 3] = 255;
  }
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = big;
  sprite->rect = {0, 0, 600, 600};
  ImageBox({110, -290}, {100, 100}, Color::White())->sprite = sprite;
  GameObject* mask = ImageBox({320, -180}, {200, 100}, Color(0, 0, 0, 0))->gameObject();
  mask->AddComponent<RectMask>();
  ImageBox({0, 0}, {600, 50}, Color(0, 1, 0, 1), mask);      // clipped to 200 wide
  Frame();
  TexturePtr shot = Shot();
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->width, 1280);
  ASSERT_EQ(shot->height, 720);
  ExpectColor(At(*shot, 100, 100), Color(1, 0, 0), "red half");
  ExpectColor(At(*shot, 1000, 600), Color(0, 0, 0.5f), "blue over black");
  ExpectColor(At(*shot, 960, 180), Color(0, 1, 0), "inside the mask");
  ExpectColor(At(*shot, 1100, 180), Color(0, 0, 0), "clipped by the mask");
  ExpectColor(At(*shot, 1000, 250), Color(0, 0, 0), "outside everything");
  ExpectColor(At(*shot, 750, 70), Color(1, 1, 0), "the large picture");
  EXPECT_EQ(window.drawCalls(), 3);  // atlas, the large picture, atlas clipped
}

// What a phone has: the same drawing on an OpenGL ES 3.0 context.
class WindowEsTest : public WindowTest {
 protected:
  void SetUp() override {
    setenv("RACER_GLES", "1", 1);
    WindowTest::SetUp();
    unsetenv("RACER_GLES");
  }
};

TEST_F(WindowEsTest, DrawsTheSameOnOpenGlEs) {
  const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // SDL hands out a desktop context again once this process had one; CTest
  // runs each test in a process of its own.
  if (version.find("OpenGL ES") == std::string::npos)
    GTEST_SKIP() << "no ES context (" << version << "); run this test in a process of its own";
  ImageBox({-320, 0}, {640, 720}, Color(1, 0, 0, 1));
  Frame();
  TexturePtr shot = Shot();
  ASSERT_TRUE(shot);
  ExpectColor(At(*shot, 100, 100), Color(1, 0, 0), "red half");
  ExpectColor(At(*shot, 1000, 100), Color(0, 0, 0), "black half");
}

TEST_F(WindowTest, TextIsDrawnCrispInBothLanguages) {
  if (!Font::Shared()) GTEST_SKIP() << "no font installed";
  GameObject* g = engine->CreateObject("Label", true, canvas->transform());
  static_cast<RectTransform*>(g->transform())->sizeDelta = {800, 200};
  Text* t = g->AddComponent<Text>();
  t->text = "赛车 Racer";
  t->fontSize = 80;
  Frame();
  TexturePtr shot = Shot();
  ASSERT_TRUE(shot);
  // Text pixels are mostly fully on or off: crisp, not smeared by scaling.
  int on = 0, off = 0, between = 0;
  for (int y = 260; y < 460; ++y)
    for (int x = 240; x < 1040; ++x) {
      float v = At(*shot, x, y).r;
      (v > 0.9f ? on : v < 0.1f ? off : between)++;
    }
  EXPECT_GT(on, 3000);
  EXPECT_LT(between, on / 2);
}

// The statistics overlay over a grey 3-D view: every line of its text
// (the 3-D view's size the last) is on its dark panel, none below it.
TEST_F(WindowTest, TheStatisticsOverlayHoldsAllItsLines) {
  if (!Font::Shared()) GTEST_SKIP() << "no font installed";
  Camera* cam = engine->CreateObject("Cam", true)->AddComponent<Camera>();
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = Color(0.5f, 0.5f, 0.5f, 1);
  window.SetOverlay(true);
  Frame();
  Frame();
  TexturePtr shot = Shot();
  ASSERT_TRUE(shot);
  ASSERT_GT(window.render3d().stats().viewWidth, 0) << "the view's line is there";
  // Rows from the top: the panel's lowest row (darkened grey at its left
  // edge) and the lowest row with text on it (near white).
  const int size = 16;  // 720 / 45
  int panelBottom = -1, textBottom = -1;
  for (int row = 0; row < 360; ++row) {
    const int y = 719 - row;
    if (At(*shot, size / 2 + 2, y).r < 0.35f) panelBottom = row;
    for (int x = size / 2; x < size * 19; ++x)
      if (At(*shot, x, y).r > 0.85f) textBottom = row;
  }
  ASSERT_GT(panelBottom, 0) << "the panel is drawn";
  ASSERT_GT(textBottom, 5 * size) << "six lines of text";
  EXPECT_LT(textBottom, panelBottom) << "the last line is on the panel";
}

TEST_F(WindowTest, SdlEventsReachTheInputModel) {
  Frame();
  auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 100;
  e.button.y = 20;
  push(e);
  e = {};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_LSHIFT;
  push(e);
  e = {};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = 1;
  e.wheel.preciseY = 1;
  push(e);
  Frame();
  Input& in = engine->input();
  EXPECT_TRUE(in.GetMouseButtonDown(0));
  EXPECT_EQ(in.mousePosition(), (Vec2{100, 700}));  // origin bottom left
  EXPECT_TRUE(in.GetKey("LeftShift"));
  EXPECT_FLOAT_EQ(in.GetAxis("Mouse ScrollWheel"), 1);

  e = {};
  e.type = SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 100;
  e.button.y = 20;
  push(e);
  // A finger while the mouse is up is the primary pointer; a second one is touch 1.
  e = {};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 77;
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.25f;
  push(e);
  e.tfinger.fingerId = 78;
  e.tfinger.x = 0.25f;
  push(e);
  Frame();
  EXPECT_FLOAT_EQ(in.GetAxis("Mouse ScrollWheel"), 0);  // the wheel lasts one frame
  EXPECT_TRUE(in.GetMouseButtonDown(0));
  EXPECT_EQ(in.mousePosition(), (Vec2{640, 540}));
  ASSERT_EQ(in.touchCount(), 2);
  EXPECT_EQ(in.GetTouch(1).fingerId, 1);
  EXPECT_EQ(in.GetTouch(1).position, (Vec2{320, 540}));
}

TEST_F(WindowTest, TypedTextReachesTheFocusedInputOnly) {
  GameObject* g = engine->CreateObject("Input", true, canvas->transform());
  g->AddComponent<Image>();
  auto* field = g->AddComponent<InputField>();
  GameObject* tg = engine->CreateObject("Text", true, g->transform());
  field->textComponent = tg->AddComponent<Text>();
  Frame();
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, "ignored", sizeof e.text.text);
  SDL_PushEvent(&e);
  Frame();
  EXPECT_EQ(field->text(), "");

  field->Focus();
  Frame();  // the window starts text input for the focused field
  SDL_strlcpy(e.text.text, "车a", sizeof e.text.text);
  SDL_PushEvent(&e);
  Frame();
  EXPECT_EQ(field->text(), "车a");
  // A held Backspace repeats.
  e = {};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_BACKSPACE;
  SDL_PushEvent(&e);
  e.key.repeat = 1;
  SDL_PushEvent(&e);
  Frame();
  EXPECT_EQ(field->text(), "");
  EXPECT_TRUE(SDL_IsTextInputActive());
  field->Unfocus();
  Frame();
  EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(WindowTest, ResizingChangesTheScreenAndTheCanvas) {
  SDL_Window* w = SDL_GL_GetCurrentWindow();
  ASSERT_NE(w, nullptr);
  SDL_SetWindowSize(w, 640, 480);
  Frame();
  EXPECT_EQ(engine->screen().width, window.drawableWidth());
  EXPECT_EQ(engine->screen().height, window.drawableHeight());
  EXPECT_EQ(window.drawableWidth(), 640);
  TexturePtr shot = Shot();
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width, 640);
  EXPECT_EQ(shot->height, 480);
}

}  // namespace
}  // namespace racer
