// Layout faults of the menu screens, each checked where it showed: the
// weapon shop's buy button and the ammo bar, the check-in's signed mark and
// its rounded card, coin labels of seven digits and more, stacked dialogs,
// and the settings' music picture.
#include "progress/gun_shop_panel.h"
#include "progress/sign_panel.h"
#include "progress/skin_shop_panel.h"
#include "progress/get_coins_panel.h"
#include "progress_world.h"
#include "shell/bk_music.h"
#include "shell/setting_panel.h"
#include "support/screen_rect.h"

namespace racer {
namespace {

class LayoutFaults : public ProgressWorld {};

// Grown by the swell a pressed button takes (ButtonAnime, 1.15).
Rect Swollen(Rect r, float k = 1.15f) {
  float dw = r.width * (k - 1) / 2, dh = r.height * (k - 1) / 2;
  return {r.x - dw, r.y - dh, r.width + 2 * dw, r.height + 2 * dh};
}

TEST_F(LayoutFaults, TheWeaponShopsBuyButtonCoversNoStatBar) {
  ledger().SetCoins(0);
  GunShopPanel* shop = Open<GunShopPanel>();
  shop->GetGun(1);  // a weapon not owned: its buy button is shown
  RunSeconds(0.8);
  ASSERT_TRUE(Shown(shop->buyBtn));
  Rect buy = Swollen(ScreenRect(shop->buyBtn->gameObject()));
  for (Image* bar : {shop->damageBar.get(), shop->accuracyBar.get(), shop->fireRateBar.get(),
                     shop->portablityBar.get(), shop->bulletsBar.get()}) {
    ASSERT_NE(bar, nullptr);
    Rect r = ScreenRect(bar->transform()->parent()->gameObject());  // the bar's well, not its fill
    EXPECT_FALSE(Overlap(buy, r)) << bar->transform()->parent()->parent()->gameObject()->name << ": buy " << buy
                                  << ", bar " << r;
  }
  for (int i = 0; i < 5; ++i) {
    Transform* pick = shop->transform()->Find("Root/Frame/Card/Picks/Pick" + std::to_string(i) + "/GetGun");
    ASSERT_NE(pick, nullptr);
    EXPECT_FALSE(Overlap(buy, Swollen(ScreenRect(pick->gameObject())))) << "pick " << i;
  }
}

TEST_F(LayoutFaults, TheSignedMarkKeepsToItsRoundedCard) {
  // The mark darkens the card with the card's own rounded shape: a square
  // would poke past the rounded corners.
  SignPanel* sign = Open<SignPanel>();
  for (int i = 0; i < 7; ++i) {
    GameObject* day = sign->checkInButtons[i].get();
    ASSERT_NE(day, nullptr);
    auto* card = day->GetComponent<Image>();
    Transform* mark = day->transform()->Find("Signed");
    ASSERT_NE(mark, nullptr);
    auto* shade = mark->gameObject()->GetComponent<Image>();
    ASSERT_TRUE(card && shade);
    EXPECT_EQ(shade->sprite, card->sprite) << "day " << i + 1;
    EXPECT_EQ(shade->type, card->type) << "day " << i + 1;
    Rect c = ScreenRect(day), m = ScreenRect(mark->gameObject());
    EXPECT_TRUE(m.x >= c.x - 0.5f && m.y >= c.y - 0.5f && m.x + m.width <= c.x + c.width + 0.5f &&
                m.y + m.height <= c.y + c.height + 0.5f)
        << "day " << i + 1;
  }
}

TEST_F(LayoutFaults, CoinLabelsStayOnOneLineAndShrinkToFit) {
  // Seven digits and more wrapped onto a second line; a label keeps one
  // line and takes a smaller size instead (plain digits, as the ledger says).
  ledger().SetCoins(12345678);
  for (const char* panel : {"MainPanel", "SkinShopPanel", "ShopPanel", "GunShopPanel"}) {
    ui().ShowPanel(*ClassInfo::Find(panel));
    RunFrames(1);
    auto label = Query(std::string(panel) + ".coins");
    ASSERT_FALSE(label.is_null()) << panel;
    EXPECT_EQ(label["text"], "12345678") << panel;
    auto* text = engine().Find(label["path"].get<std::string>())->GetComponent<Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->wrap) << panel;
    EXPECT_TRUE(text->bestFit) << panel;
  }
}

TEST_F(LayoutFaults, ADialogOverADialogHidesTheOneBelowAsAWhole) {
  Open<MainPanel>();
  SkinShopPanel* shop = Open<SkinShopPanel>();
  auto backdrop = [](BasePanel* p) {
    return p->transform()->Find("Root/Backdrop")->gameObject()->GetComponent<Image>()->color.a;
  };
  EXPECT_NEAR(backdrop(shop), 0.7f, 0.01f) << "over the menu: the usual dim, the menu still shows";
  GetCoinsPanel* offer = Open<GetCoinsPanel>();
  EXPECT_GE(backdrop(offer), 0.9f) << "over another dialog: at most a tenth of it shows through";
  ui().HidePanel<GetCoinsPanel>();
  RunSeconds(0.7);
  offer = Open<GetCoinsPanel>();
  EXPECT_GE(backdrop(offer), 0.9f) << "again when it comes back";
}

TEST_F(LayoutFaults, TheMusicPictureFollowsTheMusic) {
  Open<SettingPanel>();
  RunSeconds(0.6);
  auto* panel = Panel<SettingPanel>();
  ASSERT_TRUE(panel->musicIcon);
  ASSERT_EQ(panel->musicSprites.size(), 2u);
  EXPECT_EQ(panel->musicIcon->sprite, panel->musicSprites[0]);
  ASSERT_TRUE(Tap("SettingPanel.musicOpenBtn"));  // on: a click turns it off
  EXPECT_EQ(panel->musicIcon->sprite, panel->musicSprites[1]) << "off shows the picture of off";
  ui().HidePanel<SettingPanel>();
  RunSeconds(0.7);
  panel = Open<SettingPanel>();
  EXPECT_EQ(panel->musicIcon->sprite, panel->musicSprites[1]) << "and does when the panel opens again";
  ASSERT_TRUE(Tap("SettingPanel.musicCloseBtn"));
  EXPECT_EQ(panel->musicIcon->sprite, panel->musicSprites[0]);
}

}  // namespace
}  // namespace racer
