// The item, skin and weapon shops: first opening, buying, using, unlocking
// by video and the weapon stat bars.
#include "progress/get_coins_panel.h"
#include "progress/gun_shop_panel.h"
#include "progress/shop_panel.h"
#include "progress/sign_panel.h"
#include "progress/skin_shop_panel.h"
#include "progress/unlock_panel.h"
#include "progress/unlock_skin_shop_panel.h"
#include "progress/wear_equip.h"
#include "progress_world.h"
#include "shell/msg_panel.h"

namespace racer {
namespace {

// Checks the shops against the integers they save for each item and the views that follow from
// them. An item's key is its line's prefix plus its id: no key means not owned, 1 owned and, for
// skins and wears, 2 in use, with a separate key holding the id in use. A typical test sets the
// balance or the store, taps a control, then compares the saved state, the ledger, the labels and
// the buttons. States set by hand go in before the shop opens, so that its views start from them.
class Shops : public ProgressWorld {
 protected:
  // Gives -999 when the key is not saved or holds no int, so a missing item cannot pass for a real
  // state.
  int32_t State(const std::string& prefix, int id) { return SavedInt(prefix + std::to_string(id)); }
  // Saves at once because State reads the saved store and not just the values in memory. The
  // default of 1 is what a purchase leaves behind.
  void Own(const std::string& prefix, int id, int state = 1) {
    store().SetInt(prefix + std::to_string(id), state);
    store().Save();
  }
  // True only when the price and the buy button show together.
  static bool PriceShown(const ShopItemView* item) { return Shown(item->priceObj) && Shown(item->buyBtn); }
};

// One skin line: the panel that sells it, the prefix of its item keys and the key that holds the
// id in use.
struct LineCase {
  const char* panel;
  const char* prefix;
  const char* inUseKey;
};

class SkinLines : public Shops, public ::testing::WithParamInterface<LineCase> {};

TEST_P(SkinLines, FirstOpeningGivesTheFirstSkinInUse) {
  const LineCase& c = GetParam();
  ui().ShowPanel(*ClassInfo::Find(c.panel));
  RunFrames(1);
  // Opening the shop is enough to store item 0 as in use, with no tap. The other items get no key
  // at all, rather than a stored zero.
  EXPECT_EQ(State(c.prefix, 0), 2);
  EXPECT_EQ(SavedInt(c.inUseKey), 0);
  for (int id = 1; id < 4; ++id) EXPECT_FALSE(store().HasKey(c.prefix + std::to_string(id))) << id;
}

INSTANTIATE_TEST_SUITE_P(Shops, SkinLines,
                         ::testing::Values(LineCase{"SkinShopPanel", "KorvoItemSkin", "CurrentKorvoSkinNum"},
                                           LineCase{"ShopPanel", "RunItemSkin", "CurrentSkinNum"},
                                           LineCase{"UnlockSkinShopPanel", "VelmItemSkin", "CurrentVelmSkinNum"}),
                         [](const auto& info) { return std::string(info.param.panel); });

TEST_F(Shops, SkinViewsFollowTheirStates) {
  SkinShopPanel* shop = Open<SkinShopPanel>();
  const SkinItem* first = shop->skinItems[0].get();
  EXPECT_TRUE(Shown(first->UsedBtn));
  EXPECT_FALSE(PriceShown(first));
  EXPECT_FALSE(Shown(first->UseBtn));
  for (size_t i = 1; i < shop->skinItems.size(); ++i) {
    const SkinItem* item = shop->skinItems[i].get();
    EXPECT_TRUE(PriceShown(item)) << i;
    EXPECT_FALSE(Shown(item->UseBtn)) << i;
    // The price label in this shop carries an X before the number, so a price of 1500 reads X1500.
    EXPECT_EQ(item->priceText->text, "X" + std::to_string(item->price));
  }
}

TEST_F(Shops, UsingAnotherSkinMovesTheInUseMark) {
  // Stored before the shop opens, so item 3 starts out owned and offers Use instead of a price.
  Own("KorvoItemSkin", 3);
  SkinShopPanel* shop = Open<SkinShopPanel>();
  ASSERT_TRUE(Tap("SkinShopPanel.skinItems[3]/Use"));
  // The skin that was in use falls from 2 to 1: it stays owned and offers Use again.
  EXPECT_EQ(State("KorvoItemSkin", 0), 1);
  EXPECT_EQ(State("KorvoItemSkin", 3), 2);
  EXPECT_EQ(SavedInt("CurrentKorvoSkinNum"), 3);
  EXPECT_TRUE(Shown(shop->skinItems[3]->UsedBtn));
  EXPECT_TRUE(Shown(shop->skinItems[0]->UseBtn));
}

TEST_F(Shops, BuyingWithExactlyThePriceLeavesNothingAndOwnsTheSkin) {
  MainPanel* main = Open<MainPanel>();
  SkinShopPanel* shop = Open<SkinShopPanel>();
  int32_t price = shop->skinItems[2]->price;
  // A balance equal to the price is the boundary at which a purchase must still go through.
  ledger().SetCoins(price);
  ASSERT_TRUE(Tap("SkinShopPanel.skinItems[2]/Buy"));
  EXPECT_EQ(ledger().Coins(), 0);
  EXPECT_EQ(SavedInt("ParvexCoins"), 0);
  EXPECT_EQ(State("KorvoItemSkin", 2), 1) << "owned, not in use";
  EXPECT_EQ(SavedInt("CurrentKorvoSkinNum"), 0);
  EXPECT_TRUE(Shown(shop->skinItems[2]->UseBtn));
  EXPECT_EQ(shop->coins->text, "0");
  // The purchase has to refresh the main panel as well as the shop, since both are open and show
  // the same balance.
  EXPECT_EQ(main->coins->text, "0");
}

TEST_F(Shops, AShortBalanceOpensTheCoinOfferAndSpendsNothing) {
  SkinShopPanel* shop = Open<SkinShopPanel>();
  // One coin short is enough to turn the purchase into the coin offer. The price is read from the
  // item, so the test follows a change of prices.
  ledger().SetCoins(shop->skinItems[2]->price - 1);
  ASSERT_TRUE(Tap("SkinShopPanel.skinItems[2]/Buy"));
  EXPECT_NE(Panel<GetCoinsPanel>(), nullptr);
  EXPECT_EQ(ledger().Coins(), shop->skinItems[2]->price - 1);
  EXPECT_FALSE(store().HasKey("KorvoItemSkin2"));
}

struct ShortCase {
  const char* panel;
  const char* pick;  // a tap that chooses the item first, or ""
  const char* buy;   // the tap that spends
  // Has to equal what the panel itself charges, because both the starting balance and the expected
  // shortfall are worked out from it.
  int32_t price;
};
class ShortBalance : public Shops, public ::testing::WithParamInterface<ShortCase> {};

TEST_P(ShortBalance, SaysHowManyCoinsAreMissingThenOffersThem) {
  const ShortCase& c = GetParam();
  // Starts 300 below the price in every row, so the notice reads the same for all. For the skin at
  // 1500 that means 1200 coins now and 1200 + 5000 = 6200 after the video.
  ledger().SetCoins(c.price - 300);
  ui().ShowPanel(*ClassInfo::Find(c.panel));
  RunFrames(1);
  // The outfit row first opens the wears and the weapon row first selects a weapon; the other two
  // can spend straight away.
  if (*c.pick) {
    ASSERT_TRUE(Tap(c.pick));
  }
  ASSERT_TRUE(Tap(c.buy));
  EXPECT_EQ(LastAlert(), "300 more coins needed");
  ASSERT_NE(Panel<GetCoinsPanel>(), nullptr);
  EXPECT_EQ(ledger().Coins(), c.price - 300) << "nothing spent";

  // The video pays, and the shop's own pill shows the new balance at once.
  RunSeconds(0.6);
  ASSERT_TRUE(Tap("GetCoinsPanel.freeBtn"));
  Watched();
  EXPECT_EQ(ledger().Coins(), c.price - 300 + 5000);
  auto label = Query(std::string(c.panel) + ".coins");
  // A panel with no coins label to query yields null, and its row then checks the ledger alone.
  if (!label.is_null()) {
    EXPECT_EQ(label["text"], std::to_string(ledger().Coins()));
  }
}

INSTANTIATE_TEST_SUITE_P(Shops, ShortBalance,
                         ::testing::Values(
                             ShortCase{"SkinShopPanel", "", "SkinShopPanel.skinItems[2]/Buy", 1500},
                             ShortCase{"ShopPanel", "ShopPanel.WearBtn", "ShopPanel.wearItems[1]/BuyWear", 900},
                             ShortCase{"GunShopPanel", "GunShopPanel/Root/Frame/Card/Picks/Pick1/GetGun",
                                       "GunShopPanel.buyBtn", 1200},
                             ShortCase{"TurnPanel", "", "TurnPanel.coinDrawBtn", 500}),
                         [](const auto& info) { return std::string(info.param.panel); });

TEST_F(Shops, OutfitShopSkinsAndWearsUseTheirOwnKeys) {
  ShopPanel* shop = Open<ShopPanel>();
  // Enough for every purchase below, so the outcome depends on the keys and not on the balance.
  ledger().SetCoins(100000);
  ASSERT_TRUE(Tap("ShopPanel.skinItems[1]/Buy"));
  ASSERT_TRUE(Tap("ShopPanel.skinItems[1]/Use"));
  EXPECT_EQ(State("RunItemSkin", 1), 2);
  EXPECT_EQ(State("RunItemSkin", 0), 1);
  EXPECT_EQ(SavedInt("CurrentSkinNum"), 1);
  EXPECT_FALSE(store().HasKey("KorvoItemSkin1")) << "the skin shop's line is another";

  ASSERT_TRUE(Tap("ShopPanel.WearBtn"));
  EXPECT_TRUE(Shown(shop->WearForm));
  EXPECT_FALSE(Shown(shop->RoleForm));
  EXPECT_FALSE(store().HasKey("RunItemWear0")) << "no wear is given";
  // A wear shows the bare number, without the X that the skin shop puts before a price.
  EXPECT_EQ(shop->wearItems[2]->priceText->text, std::to_string(shop->wearItems[2]->price));
  ASSERT_TRUE(Tap("ShopPanel.wearItems[2]/BuyWear"));
  ASSERT_TRUE(Tap("ShopPanel.wearItems[2]/UseWear"));
  EXPECT_EQ(State("RunItemWear", 2), 2);
  EXPECT_EQ(SavedInt("CurrentWearNum"), 2);
  ASSERT_TRUE(Tap("ShopPanel.RoleBtn"));
  EXPECT_TRUE(Shown(shop->RoleForm));

  // The wearer shows the wear in use when the shop opens again.
  ui().HidePanel<ShopPanel>();
  // Waits until the old panel is gone, so that what the wearer shows next is not left over from
  // the earlier view.
  ASSERT_TRUE(GoneAfterFade<ShopPanel>());
  Open<ShopPanel>();
  ASSERT_TRUE(Tap("ShopPanel.WearBtn"));
  auto* wearer = engine().FindObjectOfType<WearEquip>(true);
  ASSERT_NE(wearer, nullptr);
  // Just one of the four may show: wear 2, put in use before the shop was closed.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Shown(wearer->wears[i]), i == 2) << i;
}

// Item ids repeat across the shops, so an open skin shop must not answer a purchase made in the
// outfit shop. The balance falls by one price, and no key of the skin shop's line appears.
TEST_F(Shops, AnOutfitSkinPaysOnceEvenWithTheSkinShopOpen) {
  Open<SkinShopPanel>();
  ShopPanel* shop = Open<ShopPanel>();
  ledger().SetCoins(100000);
  ASSERT_TRUE(Tap("ShopPanel.skinItems[1]/Buy"));
  EXPECT_EQ(ledger().Coins(), 100000 - shop->skinItems[1]->price);
  EXPECT_EQ(State("RunItemSkin", 1), 1);
  EXPECT_FALSE(store().HasKey("KorvoItemSkin1"));
}

TEST_F(Shops, BrawnRefreshOfTheOutfitShopDoesNothing) {
  ShopPanel* shop = Open<ShopPanel>();
  std::string coins = shop->coins->text;
  shop->ChangeBrawn();
  EXPECT_EQ(shop->coins->text, coins);
}

TEST_F(Shops, FreeSkinUnlockedByAVideoThroughTheUnlockOffer) {
  UnlockSkinShopPanel* shop = Open<UnlockSkinShopPanel>();
  EXPECT_TRUE(Shown(shop->skinItems[2]->unlockBtn));
  EXPECT_FALSE(Shown(shop->skinItems[2]->unlockedBtn));
  ASSERT_TRUE(Tap("UnlockSkinShopPanel.skinItems[2]/Unlock"));
  // tempId holds the id of the skin whose Unlock was tapped. The offer that opens is the same
  // UnlockPanel class that serves the levels.
  EXPECT_EQ(shop->tempId, 2);
  UnlockPanel* offer = Panel<UnlockPanel>();
  ASSERT_NE(offer, nullptr);
  RunSeconds(0.5);
  // activeInHierarchy also takes hidden parents into account, so this holds whether the button or
  // a group around it is switched off. Shown looks only at the object's own flag.
  EXPECT_FALSE(offer->unLockBtn->gameObject()->activeInHierarchy()) << "the skin's video stands in for the level's";
  ASSERT_TRUE(Tap("/Canvas/UnlockPanel/Root/Frame/Card/SkinOffer/UnLockSkin"));
  EXPECT_EQ(Videos().back(), "unlockSkin");
  Abandoned();
  EXPECT_EQ(LastAlert(), "Failed to claim skin!");
  EXPECT_FALSE(store().HasKey("VelmItemSkin2"));

  // The failed video left the offer open and usable, so the same control is tapped again without
  // reopening it.
  ASSERT_TRUE(Tap("/Canvas/UnlockPanel/Root/Frame/Card/SkinOffer/UnLockSkin"));
  // Read before the answer arrives, to prove that the shared panel pays with the skin and not with
  // a level too.
  int32_t levels = ledger().Levels();
  Watched();
  EXPECT_EQ(State("VelmItemSkin", 2), 1);
  EXPECT_EQ(ledger().Levels(), levels) << "no level is unlocked";
  EXPECT_EQ(LastAlert(), "Congratulations on successfully obtaining a new skin!");
  EXPECT_TRUE(offer->closing);
  EXPECT_TRUE(Shown(shop->skinItems[2]->unlockedBtn));
  RunSeconds(0.6);

  // The video only made the skin owned. It takes this tap to raise it to 2 and to send skin 0 back
  // to 1.
  ASSERT_TRUE(Tap("UnlockSkinShopPanel.skinItems[2]/Use"));
  EXPECT_EQ(State("VelmItemSkin", 2), 2);
  EXPECT_EQ(State("VelmItemSkin", 0), 1);
  EXPECT_EQ(SavedInt("CurrentVelmSkinNum"), 2);
}

TEST_F(Shops, TheUnlockOfferFromTheLevelsStillUnlocksALevel) {
  // Opened directly and not through a skin shop, so the offer shows its level button and asks for
  // the unLock video instead of unlockSkin.
  Open<UnlockPanel>();
  RunSeconds(0.5);
  EXPECT_TRUE(Shown(Panel<UnlockPanel>()->unLockBtn));
  ASSERT_TRUE(Tap("UnlockPanel.unLockBtn"));
  EXPECT_EQ(Videos().back(), "unLock");
}

class Weapons : public Shops {
 protected:
  GunShopPanel* guns() { return Panel<GunShopPanel>(); }
};

TEST_F(Weapons, WeaponZeroIsAlwaysOwned) {
  GunShopPanel* g = Open<GunShopPanel>();
  EXPECT_EQ(g->selectGunId, 0);
  EXPECT_EQ(g->GunPrice->text, "Owned");
  EXPECT_FALSE(Shown(g->buyBtn));
  // Saved by opening the shop alone, without a purchase or any coins.
  EXPECT_EQ(SavedInt("BrakkGun0"), 1);
  EXPECT_EQ(g->GunName->text, g->gunsItems[0]->name);
}

TEST_F(Weapons, SelectingShowsItsModelPriceAndBars) {
  GunShopPanel* g = Open<GunShopPanel>();
  ASSERT_TRUE(Tap("/Canvas/GunShopPanel/Root/Frame/Card/Picks/Pick2/GetGun"));
  const GunsItem* gun = g->gunsItems[2].get();
  EXPECT_EQ(g->selectGunId, 2);
  // The entries of gunsItems are themselves the models on show, so the selected one alone may be
  // active.
  for (int i = 0; i < static_cast<int>(g->gunsItems.size()); ++i) EXPECT_EQ(Shown(g->gunsItems[i]), i == 2);
  EXPECT_EQ(g->GunPrice->text, std::to_string(gun->price) + " Coins");
  EXPECT_TRUE(Shown(g->buyBtn));
  EXPECT_LT(g->damageBar->fillAmount, gun->Damage) << "the bars fill over time";
  RunSeconds(0.5);
  // A bar stops at its weapon's value, so this holds only while weapon 2 has a Damage of about 0.5
  // or more. The tolerance leaves room for the size of a frame step.
  EXPECT_NEAR(g->damageBar->fillAmount, 0.5f, 0.02f) << "0.01 per 0.01 s";
  // Brings the total to 1.1 s, enough at this rate even for a bar that fills to 1. After that the
  // bars must rest exactly on the weapon's values.
  RunSeconds(0.6);
  EXPECT_FLOAT_EQ(g->damageBar->fillAmount, gun->Damage);
  EXPECT_FLOAT_EQ(g->accuracyBar->fillAmount, gun->Accuracy);
  EXPECT_FLOAT_EQ(g->fireRateBar->fillAmount, gun->FireRate);
  EXPECT_FLOAT_EQ(g->portablityBar->fillAmount, gun->Portablity);
  EXPECT_FLOAT_EQ(g->bulletsBar->fillAmount, gun->Bullets);
}

TEST_F(Weapons, BuyingAWeaponWithExactlyItsPrice) {
  MainPanel* main = Open<MainPanel>();
  GunShopPanel* g = Open<GunShopPanel>();
  // Selects by a direct call, so the purchase is tested apart from the pick buttons.
  g->GetGun(3);
  ledger().SetCoins(g->gunsItems[3]->price);
  ASSERT_TRUE(Tap("GunShopPanel.buyBtn"));
  EXPECT_EQ(ledger().Coins(), 0);
  EXPECT_EQ(SavedInt("BrakkGun3"), 1);
  EXPECT_EQ(g->GunPrice->text, "Owned");
  EXPECT_EQ(g->coins->text, "0");
  EXPECT_EQ(main->coins->text, "0");
  ASSERT_NE(Panel<MsgPanel>(), nullptr);
  EXPECT_EQ(Panel<MsgPanel>()->message->text, "Buy item successful!");
}

TEST_F(Weapons, AShortBalanceOpensTheCoinOffer) {
  GunShopPanel* g = Open<GunShopPanel>();
  g->GetGun(4);
  ledger().SetCoins(g->gunsItems[4]->price - 1);
  ASSERT_TRUE(Tap("GunShopPanel.buyBtn"));
  EXPECT_NE(Panel<GetCoinsPanel>(), nullptr);
  EXPECT_FALSE(store().HasKey("BrakkGun4"));
}

TEST_F(Shops, CheckInAndNineGridRefreshTheWeaponShopCoins) {
  GunShopPanel* g = Open<GunShopPanel>();
  ledger().SetCoins(0);
  // Brings the label to the zero balance first, so the 200 below shows that GrantDay both paid day
  // 0 and refreshed the open shop. GrantDay is static and needs no open check-in panel.
  g->ChangeCoins();
  SignPanel::GrantDay(0);
  EXPECT_EQ(g->coins->text, "200");
}

TEST_F(Shops, PictureBoardLabelsItsPictures) {
  // Built as a layout would: the lists are set before the component wakes.
  GameObject* go = engine().CreateObject("Board2", true);
  // Without the hold, the component could wake as soon as it is added, with its lists still empty.
  // Everything it reads on waking has to be filled in before ReleaseAwake.
  engine().HoldAwake();
  auto* m = go->AddComponent<ImageManage>();
  std::vector<Text*> texts;
  for (int i = 0; i < 3; ++i) {
    GameObject* t = engine().CreateObject("T" + std::to_string(i), true, go->transform());
    texts.push_back(t->AddComponent<Text>());
    m->texts.emplace_back(texts.back());
    GameObject* im = engine().CreateObject("I" + std::to_string(i), true, go->transform());
    m->images.emplace_back(im->AddComponent<Image>());
  }
  // Two pictures for three images, so the end of the list falls inside the row of images.
  m->imageList = {engine().resources().LoadSprite("UI/Sprites/gun"), engine().resources().LoadSprite("UI/Sprites/bag")};
  engine().ReleaseAwake();
  EXPECT_EQ(texts[0]->text, "随机汽车");
  EXPECT_EQ(texts[2]->text, "随即飞机");
  EXPECT_EQ(m->images[0]->sprite, m->imageList[0]);
  EXPECT_EQ(m->images[1]->sprite, m->imageList[1]);
  EXPECT_EQ(m->images[2]->sprite, nullptr) << "only as many pictures as the list has";
  EXPECT_EQ(m->dirs.size(), 10u);
}

}  // namespace
}  // namespace racer
