// Screens that show the ledger follow its announcements: a change made
// anywhere reaches every open label, and a screen that is closing or gone
// is not called. Also the host request each screen makes on show and hide.
#include <functional>
#include <string>
#include <vector>

#include "progress/brawn_panel.h"
#include "progress/fd_panel.h"
#include "progress/fdy_panel.h"
#include "progress/get_coins_panel.h"
#include "progress/gird_panel.h"
#include "progress/gun_shop_panel.h"
#include "progress/shop_panel.h"
#include "progress/sign_panel.h"
#include "progress/skin_shop_panel.h"
#include "progress/unlock_panel.h"
#include "progress_world.h"

namespace racer {
namespace {

class LedgerViews : public ProgressWorld {
 protected:
  // The coin labels of every screen that shows the balance, all open (the
  // skin shop on top, where a tap lands).
  std::vector<Text*> OpenCoinLabels() {
    std::vector<Text*> labels = {Open<MainPanel>()->coins.get(), Open<ShopPanel>()->coins.get(),
                                 Open<GunShopPanel>()->coins.get(), Open<SkinShopPanel>()->coins.get()};
    for (Text* t : labels) EXPECT_NE(t, nullptr);
    return labels;
  }
  static void MarkStale(const std::vector<Text*>& labels) {
    for (Text* t : labels) t->text = "stale";
  }
};

class CoinLabels;

struct CoinChange {
  const char* what;
  int32_t before;
  std::function<void(CoinLabels&)> act;
  const char* after;
};

class CoinLabels : public LedgerViews, public ::testing::WithParamInterface<CoinChange> {
 public:
  using LedgerViews::ledger;
  using LedgerViews::Open;
  using LedgerViews::Tap;
  using LedgerViews::Watched;
};

TEST_P(CoinLabels, FollowAChangeMadeAnywhere) {
  const CoinChange& c = GetParam();
  std::vector<Text*> labels = OpenCoinLabels();
  ledger().SetCoins(c.before);
  MarkStale(labels);
  c.act(*this);
  for (size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(labels[i]->text, c.after) << c.what << ", label " << i;
}

const CoinChange kCoinChanges[] = {
    {"a coin reward", 120,
     [](CoinLabels& w) {
       w.Open<GetCoinsPanel>();
       ASSERT_TRUE(w.Tap("GetCoinsPanel.freeBtn"));
       w.Watched();
     },
     "5120"},
    {"a purchase", 830, [](CoinLabels& w) { ASSERT_TRUE(w.Tap("SkinShopPanel.skinItems[1]/Buy")); },  // 800
     "30"},
    {"a check-in", 0, [](CoinLabels&) { SignPanel::GrantDay(0); }, "200"},
    {"the ledger alone", 7, [](CoinLabels& w) { w.ledger().AddCoins(70); }, "77"},
};

INSTANTIATE_TEST_SUITE_P(Ledger, CoinLabels, ::testing::ValuesIn(kCoinChanges), [](const auto& info) {
  std::string name = info.param.what;
  for (char& ch : name)
    if (ch == ' ' || ch == '-') ch = '_';
  return name;
});

TEST_F(LedgerViews, TheBrawnLabelFollowsARewardAPrizeAndARefillByTime) {
  MainPanel* main = Open<MainPanel>();
  ledger().SetBrawns(3);
  EXPECT_EQ(main->brawns->text, "3/10");

  main->brawns->text = "stale";
  Open<BrawnPanel>();
  ASSERT_TRUE(Tap("BrawnPanel.freeBtn"));
  Watched();
  EXPECT_EQ(main->brawns->text, "5/10") << "a reward";

  main->brawns->text = "stale";
  Open<GirdPanel>()->OnDraw(1);  // one brawn, shown before the popup is collected
  EXPECT_EQ(main->brawns->text, "6/10") << "a nine-grid prize";
  EXPECT_TRUE(Shown(main->brawnsTime));

  main->brawns->text = "stale";
  clock().AddWall(300.5);
  RunFrames(1);
  EXPECT_EQ(main->brawns->text, "7/10") << "a refill by time";
}

TEST_F(LedgerViews, AClosingOrDestroyedScreenIsNotCalled) {
  MainPanel* main = Open<MainPanel>();
  GunShopPanel* guns = Open<GunShopPanel>();
  SkinShopPanel* skins = Open<SkinShopPanel>();
  EXPECT_EQ(ledger().coinsChanged.size(), 3u);

  ui().HidePanel<GunShopPanel>();  // still registered while it fades out
  EXPECT_EQ(ledger().coinsChanged.size(), 2u);
  guns->coins->text = "stale";
  ledger().AddCoins(5);
  EXPECT_EQ(guns->coins->text, "stale");
  EXPECT_EQ(main->coins->text, "5");

  engine().Destroy(skins->gameObject());  // gone without a hide, at the frame's end
  RunFrames(1);
  EXPECT_EQ(ledger().coinsChanged.size(), 1u);
  ledger().AddCoins(5);  // must not reach the freed shop
  EXPECT_EQ(main->coins->text, "10");

  ui().HidePanel<MainPanel>();  // as the garage button does
  main->coins->text = "stale";
  ledger().AddCoins(5);
  EXPECT_EQ(main->coins->text, "stale");
  RunSeconds(0.6);
  EXPECT_EQ(ledger().coinsChanged.size(), 0u);
  EXPECT_EQ(ledger().brawnsChanged.size(), 0u);
  ledger().AddCoins(5);  // nobody left to call, nothing freed is touched
  EXPECT_EQ(ledger().Coins(), 20);
}

TEST_F(LedgerViews, UnlockingALevelIsAnnounced) {
  // The level list listens to this; here a stand-in counts.
  int announced = 0;
  ledger().levelsChanged.AddListener([&] { ++announced; });
  ledger().SetLevels(2);
  Open<UnlockPanel>();
  ASSERT_TRUE(Tap("UnlockPanel.unLockBtn"));
  EXPECT_EQ(announced, 1) << "nothing before the video";
  Watched();
  EXPECT_EQ(announced, 2);
  EXPECT_EQ(ledger().Levels(), 3);
}

// ---- host requests on show and hide ----

struct RequestCase {
  const char* panel;
  std::vector<std::string> onShow, onHide;  // ADShowNative codes
};

class HostRequestsOfPanels : public ProgressWorld, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(HostRequestsOfPanels, AreMadeOnShowAndOnEachHide) {
  const RequestCase& c = GetParam();
  const ClassInfo* cls = ClassInfo::Find(c.panel);
  ASSERT_NE(cls, nullptr);
  host().Clear();
  ASSERT_NE(ui().ShowPanel(*cls), nullptr);
  RunFrames(1);
  EXPECT_EQ(host().Params("ADShowNative"), c.onShow);
  host().Clear();
  ui().HidePanel(c.panel);
  EXPECT_EQ(host().Params("ADShowNative"), c.onHide);
  ui().HidePanel(c.panel);  // a second request while it fades asks again
  std::vector<std::string> twice = c.onHide;
  twice.insert(twice.end(), c.onHide.begin(), c.onHide.end());
  EXPECT_EQ(host().Params("ADShowNative"), twice);
}

const std::vector<std::string> kNone, kCom{"101"}, kHome{"106"}, kInGame{"108"};
const RequestCase kRequestCases[] = {
    {"MainPanel", kHome, kNone},         {"GetCoinsPanel", kCom, kHome},   {"BrawnPanel", kCom, kHome},
    {"UnlockPanel", kCom, kHome},        {"SignPanel", kCom, kHome},       {"DrawPanel", kInGame, kHome},
    {"GirdPanel", kInGame, kNone},       {"TurnPanel", kInGame, kHome},    {"ShopPanel", kCom, kHome},
    {"SkinShopPanel", kCom, kHome},      {"UnlockSkinShopPanel", kCom, kHome},
    {"GunShopPanel", kCom, kHome},       {"StorePanel", kCom, kHome},      {"TipsPanel", kCom, kNone},
    {"MsgPanel", kInGame, kNone},        {"SidebarPanel", kInGame, kNone}, {"SettingPanel", kCom, kHome},
    {"LogoutPanel", kCom, kHome},        {"FDPanel", kNone, kNone},        {"FDYPanel", kNone, kNone},
};

INSTANTIATE_TEST_SUITE_P(Panels, HostRequestsOfPanels, ::testing::ValuesIn(kRequestCases),
                         [](const auto& info) { return std::string(info.param.panel); });

}  // namespace
}  // namespace racer
