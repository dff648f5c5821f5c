// Any window shape: the canvas scales so that the reference layout fits
// (the backdrop fills the rest), so every panel's card and its close
// control stay whole on the screen, portrait and nearly square included.
#include "engine/ui.h"
#include "progress_world.h"
#include "shell/back_key.h"
#include "support/screen_rect.h"

namespace racer {
namespace {

// Checks the canvas scale factor by itself, then its effect on real panels. The first test feeds
// window sizes to a CanvasScaler and compares the factor with the smaller of width/1920 and
// height/1080: 1080x2340 gives min(0.5625, 2.17). The second shows each listed panel at four
// window sizes in turn and measures its rectangles after layout, in window pixels with half a
// pixel of tolerance.
TEST(CanvasScaling, ExpandFitsTheReferenceOnEveryShape) {
  CanvasScaler s;
  s.screenMatchMode = ScreenMatchMode::Expand;
  struct Case {
    int w, h;
    float scale;
  };
  for (Case c : {Case{1920, 1080, 1}, Case{1280, 720, 2.0f / 3}, Case{1080, 2340, 0.5625f}, Case{2340, 1080, 1},
                 Case{1000, 1000, 1000.0f / 1920}}) {
    float k = s.ScaleFor(c.w, c.h);
    EXPECT_NEAR(k, c.scale, 1e-4) << c.w << "x" << c.h;
    EXPECT_LE(1920 * k, c.w + 0.01f);
    EXPECT_LE(1080 * k, c.h + 0.01f);
  }
  s.screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  EXPECT_NEAR(s.ScaleFor(1080, 2340), std::sqrt(0.5625f * 2.1667f), 1e-3) << "the blend, unchanged";
}

class WindowShapes : public ProgressWorld, public ::testing::WithParamInterface<const char*> {};

TEST_P(WindowShapes, CardAndCloseStayOnScreen) {
  const ClassInfo* cls = ClassInfo::Find(GetParam());
  ASSERT_NE(cls, nullptr);
  for (auto [w, h] : {std::pair{1080, 2340}, {2340, 1080}, {1000, 1000}, {1280, 720}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    // The window size is set before the panel is shown, so the panel is built and laid out for
    // this shape.
    engine().screen().width = w;
    engine().screen().height = h;
    BasePanel* panel = ui().ShowPanel(*cls);
    ASSERT_NE(panel, nullptr);
    RunSeconds(0.8);  // past the opening swell
    const Rect screen{0, 0, float(w), float(h)};
    auto inside = [&](const Rect& r) {
      return r.x >= screen.x - 0.5f && r.y >= screen.y - 0.5f && r.x + r.width <= w + 0.5f &&
             r.y + r.height <= h + 0.5f;
    };
    // A panel without a node at this path skips the card check, but each panel must have a close
    // control.
    if (Transform* card = panel->transform()->Find("Root/Frame/Card")) {
      Rect r = ScreenRect(card->gameObject());
      EXPECT_TRUE(inside(r)) << "card " << r;
    }
    Button* close = BackKey::CloseControlOf(*panel);
    ASSERT_NE(close, nullptr);
    Rect r = ScreenRect(close->gameObject());
    EXPECT_GT(r.width, 0);
    EXPECT_TRUE(inside(r)) << "close " << r;
    ui().HidePanel(cls->name);
    // Longer than the 0.5 s fade-out, so the next shape gets a newly built panel, not the one
    // still closing.
    RunSeconds(0.7);
  }
}

INSTANTIATE_TEST_SUITE_P(Panels, WindowShapes,
                         ::testing::Values("SettingPanel", "SignPanel", "DrawPanel", "GirdPanel", "TurnPanel",
                                           "StorePanel", "SkinShopPanel", "ShopPanel", "UnlockSkinShopPanel",
                                           "GunShopPanel", "GetCoinsPanel", "BrawnPanel", "SidebarPanel",
                                           "LevelPanel", "ExitPanel"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace racer
