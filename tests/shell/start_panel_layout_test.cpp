// The start screen's "Loading..." line stays off the car in its picture.
#include <gtest/gtest.h>

#include "shell/start_panel.h"
#include "shell_world.h"
#include "support/screen_rect.h"

namespace racer {
namespace {

// Where bg_start draws the car, as fractions of the picture measured from its
// bottom left: the rear view drawn by tools/art (CarRear at (960, 1010) in
// 1920x1080, body 660 wide and 300 tall above its wheels).
constexpr float kCarLeft = 630.0f / 1920, kCarRight = 1290.0f / 1920;
constexpr float kCarBottom = (1080.0f - 1018) / 1080, kCarTop = (1080.0f - 710) / 1080;

class StartPanelLayout : public ShellWorld {};

TEST_F(StartPanelLayout, LoadingLineKeepsOffTheCar) {
  SetUpShell();
  for (auto [w, h] : {std::pair{1920, 1080}, {1280, 720}, {2400, 1080}, {1024, 768}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    engine().screen().width = w;
    engine().screen().height = h;
    StartPanel* panel = ui().ShowPanel<StartPanel>();
    RunFrames(2);
    ASSERT_TRUE(panel->bgImg);
    ASSERT_TRUE(panel->bgImg->sprite);
    ASSERT_EQ(panel->bgImg->sprite->name, "UI/Sprites/bg_start");
    Rect bg = ScreenRect(panel->bgImg->gameObject());
    Rect car{bg.x + kCarLeft * bg.width, bg.y + kCarBottom * bg.height, (kCarRight - kCarLeft) * bg.width,
             (kCarTop - kCarBottom) * bg.height};
    Transform* tip = panel->transform()->Find("Root/Frame/Tip");
    ASSERT_NE(tip, nullptr);
    Rect text = ScreenRect(tip->gameObject());
    EXPECT_FALSE(Overlap(text, car)) << "loading line " << text << ", car " << car;
    EXPECT_TRUE(text.x >= 0 && text.y >= 0 && text.x + text.width <= w && text.y + text.height <= h) << text;
    EXPECT_GE(text.width, 150 * h / 1080.0f) << "room for the line in either language";
    ui().HidePanel<StartPanel>();
    RunSeconds(0.6);
    ASSERT_EQ(ui().GetPanel<StartPanel>(), nullptr);
  }
}

}  // namespace
}  // namespace racer
