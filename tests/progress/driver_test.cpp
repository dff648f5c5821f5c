// The driver: the character model's wears sit on the parts they cover, the
// figure wears what the shops say is in use and changes the moment an item
// is bought or put in use, as do the outfit shop's model, and it walks and
// waves through its animator.
#include <algorithm>
#include <limits>

#include "progress/driver_figure.h"
#include "progress/driver_model.h"
#include "progress/shop_line.h"
#include "progress/shop_panel.h"
#include "progress/skin_shop_panel.h"
#include "progress/wear_equip.h"
#include "progress_world.h"

namespace racer {
namespace {

using namespace driver;

struct Box3 {
  P3 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  P3 hi{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
  void Add(P3 p) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  bool Contains(const Box3& o, float slack = 0.002f) const {
    return o.lo.x >= lo.x - slack && o.lo.y >= lo.y - slack && o.lo.z >= lo.z - slack && o.hi.x <= hi.x + slack &&
           o.hi.y <= hi.y + slack && o.hi.z <= hi.z + slack;
  }
};
Box3 BoundsOf(const std::vector<Piece>& pieces, const std::string& name) {
  Box3 b;
  std::vector<Piece> only;
  for (const Piece& p : pieces)
    if (name.empty() || p.name == name) only.push_back(p);
  for (const Face& f : Posed(only, RestPose()))
    for (P3 p : {f.a, f.b, f.c}) b.Add(p);
  return b;
}

TEST(DriverModel, EachWearCoversThePartItIsWornOn) {
  // A wear smaller than what it covers would show the skin through it, in
  // every skin of every line.
  struct Cover {
    Wear wear;
    const char* piece;
    const char* covered;
  };
  for (Line line : {Line::Korvo, Line::Run, Line::Velm})
    for (const Outfit& outfit : Outfits(line)) {
      std::vector<Piece> body = BodyPieces(outfit);
      for (const Cover& c : {Cover{Wear::Helmet, "Helmet", "Face"}, Cover{Wear::Gloves, "GloveL", "HandL"},
                             Cover{Wear::Jacket, "Jacket", "Chest"}, Cover{Wear::Jacket, "JacketSleeveR", "SleeveR"}}) {
        Box3 wear = BoundsOf(WearPieces(c.wear), c.piece);
        Box3 part = BoundsOf(body, c.covered);
        if (c.wear == Wear::Gloves) part.hi.y = std::min(part.hi.y, wear.hi.y);  // a glove covers the hand, not the arm
        if (c.wear == Wear::Jacket && std::string(c.piece) == "Jacket") part.hi.y = std::min(part.hi.y, 0.0f + wear.hi.y);
        EXPECT_TRUE(wear.Contains(part)) << outfit.name << ": " << c.piece << " over " << c.covered;
      }
    }
}

TEST(DriverModel, TheFigureStandsOnTheGroundAtADriversHeight) {
  Box3 all = BoundsOf(BodyPieces(OutfitOf(Line::Run, 0)), "");
  EXPECT_NEAR(all.lo.y, 0, 0.01f) << "feet on the ground";
  EXPECT_GT(all.hi.y, 1.7f);
  EXPECT_LT(all.hi.y, 2.0f);  // a big cartoon head on a man of 1.8 m
  for (int id = 0; id < kWeapons; ++id) EXPECT_FALSE(WeaponFaces(id).empty()) << id;
  EXPECT_EQ(&OutfitOf(Line::Velm, 99), &Outfits(Line::Velm).front()) << "an unknown skin falls back to the first";
}

class Driver : public ProgressWorld {
 protected:
  DriverFigure* Figure() {
    GameObject* go = BuildDriverFigure(engine(), "Driver");
    RunFrames(1);
    return go->GetComponent<DriverFigure>();
  }
};

TEST_F(Driver, WearsWhatIsInUseAndChangesTheMomentItIsBoughtOrPutOn) {
  DriverFigure* figure = Figure();
  EXPECT_EQ(figure->look, "1/0/-1") << "the outfit shop's first skin, nothing worn";

  ShopPanel* shop = Open<ShopPanel>();
  ledger().SetCoins(100000);
  ASSERT_TRUE(Tap("ShopPanel.WearBtn"));
  auto* model = engine().FindObjectOfType<WearEquip>(true);
  ASSERT_NE(model, nullptr);
  ASSERT_TRUE(Tap("ShopPanel.wearItems[0]/BuyWear"));
  EXPECT_FALSE(figure->Wearing(0)) << "bought, not yet worn";
  ASSERT_TRUE(Tap("ShopPanel.wearItems[0]/UseWear"));
  EXPECT_TRUE(figure->Wearing(0)) << "the helmet on, with the shop still open";
  EXPECT_EQ(figure->look, "1/0/0");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Shown(model->wears[i]), i == 0) << "the outfit model too: " << i;
  EXPECT_TRUE(figure->animator->IsInState("Wave")) << "the driver shows off what is new";

  ASSERT_TRUE(Tap("ShopPanel.wearItems[3]/BuyWear"));
  ASSERT_TRUE(Tap("ShopPanel.wearItems[3]/UseWear"));
  EXPECT_FALSE(figure->Wearing(0));
  EXPECT_TRUE(figure->Wearing(3));
  EXPECT_TRUE(Shown(model->wears[3]));

  ASSERT_TRUE(Tap("ShopPanel.RoleBtn"));
  ASSERT_TRUE(Tap("ShopPanel.skinItems[2]/Buy"));
  ASSERT_TRUE(Tap("ShopPanel.skinItems[2]/Use"));
  EXPECT_EQ(figure->look, "1/2/3");
  EXPECT_EQ(model->body->sprite, model->bodies[2]) << "the model wears the new skin";
  (void)shop;

  // A skin of another line put in use is what the driver wears from then on.
  ui().HidePanel<ShopPanel>();
  Open<SkinShopPanel>();
  ASSERT_TRUE(Tap("SkinShopPanel.skinItems[4]/Buy"));
  ASSERT_TRUE(Tap("SkinShopPanel.skinItems[4]/Use"));
  EXPECT_EQ(figure->look, "0/4/3");

  // And a fresh figure (the next menu) dresses the same from the store.
  EXPECT_EQ(Figure()->look, "0/4/3");
}

TEST_F(Driver, BadStoredValuesAreLoggedAndDressTheFirstSkin) {
  store().SetString(kDriverSkinLineKey, "NoSuchLine");
  store().SetInt("CurrentSkinNum", 42);
  store().SetInt("CurrentWearNum", 9);
  DriverFigure* figure = Figure();
  EXPECT_EQ(figure->look, "1/0/-1");
  EXPECT_TRUE(Logged("没有皮肤", true));
}

TEST_F(Driver, WalksAndWavesThroughItsAnimator) {
  DriverFigure* figure = Figure();
  Transform* leg = figure->transform()->Find("Hips/LegL");
  ASSERT_NE(leg, nullptr);
  EXPECT_TRUE(figure->animator->IsInState("Idle"));
  figure->SetWalking(true);
  RunSeconds(0.5);
  EXPECT_TRUE(figure->animator->IsInState("Walk"));
  float swing = 0;
  for (int i = 0; i < 20; ++i) {
    RunSeconds(0.04);
    float x = leg->localEulerAngles().x;
    swing = std::max(swing, std::min(x, 360 - x));
  }
  EXPECT_GT(swing, 15) << "the legs swing";
  figure->SetWalking(false);
  RunSeconds(0.5);
  EXPECT_TRUE(figure->animator->IsInState("Idle"));
  figure->Wave();
  RunSeconds(0.8);
  Transform* arm = figure->transform()->Find("Hips/Torso/ArmR");
  EXPECT_GT(arm->localEulerAngles().z, 120) << "the right arm up";
  RunSeconds(2);
  EXPECT_TRUE(figure->animator->IsInState("Idle")) << "back to idle after one wave";
}

}  // namespace
}  // namespace racer
