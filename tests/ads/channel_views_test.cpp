// The small channel-aware views, the ad mask and the ad button's wobble.
#include "ads/channel_views.h"

#include "ads/ad_mask_anime.h"
#include "bridge/client_ide.h"
#include "engine/ui.h"
#include "support/world.h"

namespace racer {
namespace {

// Plays the host to the channel-aware views, the ad mask and the ad button's wobble, and checks
// what they show and ask for. SetUp places the object that receives host messages, so a test can
// hand channel JSON to the views with Deliver; the calls going the other way are read from
// host().Params. Views are made and a frame is run before a reply is delivered, so that they are
// up when it comes.
class ChannelViewsTest : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    engine().CreateObject(kReceiverObject)->AddComponent<ClientIdeMessage>();
  }
  template <class T> T* Make(const char* name) { return engine().CreateObject(name)->AddComponent<T>(); }
};

TEST_F(ChannelViewsTest, MenuControlsFollowTheChannelAndTheMailLineIsInThePlayersLanguage) {
  auto* view = Make<AdShowView>("Menu");
  auto button = [&](const char* n) { return engine().CreateObject(n)->AddComponent<Button>(); };
  view->policyButton = button("Policy");
  view->moreButton = button("More");
  view->resButton = button("Logout");
  view->emailText = engine().CreateObject("Mail")->AddComponent<Text>();
  RunFrames(1);
  Deliver("callChannel", R"({"ysclBtn":true,"moreGames":false,"showLogout":true,"showMail":true,"mail":"a@b.c"})");
  EXPECT_TRUE(view->policyButton->gameObject()->activeSelf());
  EXPECT_FALSE(view->moreButton->gameObject()->activeSelf());
  EXPECT_TRUE(view->resButton->gameObject()->activeSelf());
  EXPECT_EQ(view->emailText->text, "Email:a@b.c");
  view->policyButton->onClick.Invoke();
  EXPECT_EQ(host().Params("YinSiZhengCe").size(), 1u);
}

TEST_F(ChannelViewsTest, IconAndSideBarButtonsAllFollowOneReplyOfTheirOwnFlag) {
  auto* a = Make<AdShowIcon>("IconA");
  auto* b = Make<AdShowIcon>("IconB");
  auto* side = Make<AdShowSideBar>("Side");
  RunFrames(1);
  // Three views make three queries: each asks for itself, the two icons too, though a single reply
  // then moves both icons.
  ASSERT_EQ(host().Params("onChannelInfo").size(), 3u);
  Deliver("callChannel", R"({"showAdIcon":false,"showSideCard":true})");  // serves icon A's query
  EXPECT_FALSE(a->gameObject()->activeSelf());
  EXPECT_FALSE(b->gameObject()->activeSelf());
  EXPECT_TRUE(side->gameObject()->activeSelf());
  Deliver("callChannel", R"({"showAdIcon":true})");
  EXPECT_TRUE(a->gameObject()->activeSelf() && b->gameObject()->activeSelf());
  Deliver("callChannel", R"({"showSideCard":false})");
  EXPECT_FALSE(side->gameObject()->activeSelf());
}

TEST_F(ChannelViewsTest, NotBtnViewAsksForAnIconAdAndTheMaskStaysHidden) {
  Make<AdShowNotBtnView>("Asks");
  RunFrames(1);
  EXPECT_EQ(host().Params("showIconNavtive"), std::vector<std::string>{"0_100"});

  GameObject* cover = engine().CreateObject("Cover");
  // The mask hides its View as it wakes, so waking is held until the field points at the cover.
  engine().HoldAwake();
  auto* mask = Make<ZantADMask>("Mask");
  mask->View = cover;
  engine().ReleaseAwake();
  EXPECT_FALSE(cover->activeSelf());
  for (const char* v : {"1", "true", "show", ""}) {
    // Shown again in each round, so that finding it hidden proves this message hid it, whatever
    // its value.
    cover->SetActive(true);
    Deliver("abMask", v);
    EXPECT_FALSE(cover->activeSelf()) << v;
  }
}

TEST_F(ChannelViewsTest, AdButtonRocksBackAndForthAlsoWhilePaused) {
  auto* anime = Make<AdBtnAnime>("Wobble");
  // Scaled time stands still from here; the wobble has to run on real time.
  engine().time().timeScale = 0;
  RunSeconds(0.5);
  const float half = anime->transform()->localEulerAngles().z;
  // The samples fit a swing from 0 to 20 degrees in one second and back: 10 at 0.5 s, 20 at 1 s,
  // 10 again at 1.5 s.
  EXPECT_NEAR(half, 10, 1.5);
  RunSeconds(0.5);
  EXPECT_NEAR(anime->transform()->localEulerAngles().z, 20, 1.5);
  RunSeconds(0.5);
  EXPECT_NEAR(anime->transform()->localEulerAngles().z, 10, 1.5);  // on its way back
}

}  // namespace
}  // namespace racer
