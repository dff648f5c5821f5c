// The privacy consent at the start, the policy-text panel and the web links.
#include <string>

#include "ads/web_links.h"
#include "ads/zant_pp_details.h"
#include "ads/zant_privacy_policy.h"
#include "bridge/client_ide.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "engine/web_pages.h"
#include "support/world.h"

namespace racer {
namespace {

class ConsentTest : public World {
 protected:
  std::string Scene() { return Command({{"cmd", "state"}})["scene"]; }
  bool DialogShown() {
    GameObject* v = engine().Find("ZantPrivacyPolicy/View");
    return v && v->activeInHierarchy();
  }
  size_t Calls(const char* method) { return host().Params(method).size(); }
};

TEST_F(ConsentTest, AskedConsentHoldsTheStartUntilAgreedAndIsNotAskedAgain) {
  StartGame();
  EXPECT_FALSE(Logged("UI/ZantPrivacyPolicy.json", true)) << "the layout builds cleanly";
  Deliver("callSHowPP", "ask");
  EXPECT_TRUE(DialogShown());
  RunSeconds(3);  // the start bar would have led to the menu after about 1 s
  EXPECT_EQ(Scene(), "StartScene");
  EXPECT_TRUE(DialogShown());
  EXPECT_TRUE(engine().prefs().GetString(kConsentKey).empty());

  EXPECT_TRUE(Tap("/ZantPrivacyPolicy/View/Scaled/Card/Agree"));
  EXPECT_EQ(std::get<std::string>(engine().prefs().ReadSaved().at(kConsentKey)), kConsentAgreed);
  RunFrames(2);
  EXPECT_EQ(Scene(), "MainMenu");

  // The next start: the same question from the host goes straight on.
  Boot({});
  StartGame();
  Deliver("callSHowPP", "ask");
  EXPECT_FALSE(DialogShown());
  RunFrames(2);
  EXPECT_EQ(Scene(), "MainMenu");
}

// A host that asks in answer to "onReady" asks in the frame that builds the
// start scene, before the start screen is up; the dialog still holds it,
// and "jump" then still opens the game once.
TEST_F(ConsentTest, AQuestionInTheFirstFrameStillHoldsTheStart) {
  engine().PostMessage({kReceiverObject, "callSHowPP", "ask"});
  StartGame();
  RunSeconds(3);
  EXPECT_TRUE(DialogShown());
  EXPECT_EQ(Scene(), "StartScene");

  Boot({});
  engine().PostMessage({kReceiverObject, "callSHowPP", "jump"});
  StartGame();
  RunFrames(3);
  EXPECT_EQ(Scene(), "MainMenu");
  RunSeconds(3);
  EXPECT_EQ(Scene(), "MainMenu");
  EXPECT_EQ(host().Params("onReqOperate"), std::vector<std::string>{"1"}) << "the menu is entered once";
}

TEST_F(ConsentTest, RefusingAsksTheHostToQuitOnceAndStoresNothing) {
  StartGame();
  Deliver("callSHowPP", "Jump");  // not exactly "jump": the consent check
  ASSERT_TRUE(DialogShown());
  EXPECT_TRUE(Tap("/ZantPrivacyPolicy/View/Scaled/Card/Refuse"));
  EXPECT_EQ(Calls("ADShowQuit"), 1u);
  EXPECT_FALSE(engine().prefs().HasKey(kConsentKey));
  EXPECT_TRUE(DialogShown());
  EXPECT_TRUE(Tap("/ZantPrivacyPolicy/View/Scaled/Card/Links/Policy"));
  EXPECT_EQ(Calls("YinSiZhengCe"), 1u);
  RunSeconds(2);
  EXPECT_EQ(Scene(), "StartScene");
}

TEST_F(ConsentTest, JumpOpensTheGameAtOnceAndAChannelThatDoesNotAskNeverSeesTheDialog) {
  StartGame();
  Deliver("callSHowPP", "jump");
  EXPECT_FALSE(DialogShown());
  RunFrames(2);
  EXPECT_EQ(Scene(), "MainMenu");
  // In the menu there is no consent screen: an error line, no effect.
  ClearLog();
  Deliver("callSHowPP", "ask");
  EXPECT_TRUE(Logged("ZantPrivacyPolicy", true));
  EXPECT_EQ(Scene(), "MainMenu");

  Boot({});
  StartGame();
  RunSeconds(1.5);
  EXPECT_EQ(Scene(), "MainMenu");
  EXPECT_FALSE(engine().prefs().HasKey(kConsentKey));
}

TEST_F(ConsentTest, PolicyTextArrivesFromTheHostAndAlwaysOpensAtTheTop) {
  StartGame();
  auto* details = engine().FindObjectOfType<ZantPPDetails>(true);
  ASSERT_TRUE(details);
  details->show();
  EXPECT_EQ(Calls("YinSiZhengCeVal"), 1u);
  EXPECT_FALSE(details->View->activeSelf());  // opens when the text is there
  // A long text (near the 1 MiB a host message may hold) in both languages scrolls.
  std::string text;
  for (int i = 0; i < 15000; ++i) text += "第" + std::to_string(i) + "条 We keep your progress on this device only.\n";
  Deliver("callYSVal", text);
  ASSERT_TRUE(details->View->activeSelf());
  EXPECT_EQ(details->contetText->text, text);
  EXPECT_GT(details->scrollView->ScrollableHeight(), 100000.f);
  EXPECT_FLOAT_EQ(details->scrollView->verticalNormalizedPosition(), 1);
  details->scrollView->SetVerticalNormalizedPosition(0.3f);
  details->hide();
  EXPECT_FALSE(details->View->activeSelf());
  // "-1": the host has none; the text shown before stays, and the panel opens at the top.
  details->show();
  Deliver("callYSVal", "-1");
  EXPECT_EQ(details->contetText->text, text);
  EXPECT_FLOAT_EQ(details->scrollView->verticalNormalizedPosition(), 1);
  details->show();
  Deliver("callYSVal", "短");
  EXPECT_EQ(details->contetText->text, "短");
}

TEST_F(ConsentTest, WebLinksOpenTheBuildsAddressesAndNothingButWebAddresses) {
  StartGame();
  auto& pages = engine().Facility<WebPages>();
  auto* details = engine().FindObjectOfType<ZantPPDetails>(true);
  details->show();
  Deliver("callYSVal", "Policy");
  RunSeconds(0.5);
  EXPECT_TRUE(Tap("/ZantPrivacyPolicy/Details/Scaled/Card/Web"));
  ASSERT_EQ(pages.opened().size(), 1u);
  EXPECT_EQ(pages.opened()[0], PrivacyPolicyUrl());

  GameObject* more = engine().CreateObject("More");
  more->AddComponent<Button>();
  more->AddComponent<MOREGAMES>();
  RunFrames(1);
  more->GetComponent<Button>()->onClick.Invoke();
  ASSERT_EQ(pages.opened().size(), 2u);
  EXPECT_EQ(pages.opened()[1], MoreGamesUrl());

  for (const char* bad : {"", "file:///etc/passwd", "javascript:alert(1)", "https://", "http:///x", "ftp://h/x",
                          "https://a b", "market://details"}) {
    SCOPED_TRACE(bad);
    ClearLog();
    EXPECT_FALSE(pages.Open(bad));
    EXPECT_TRUE(Logged("网页地址无效", true));
  }
  EXPECT_EQ(pages.opened().size(), 2u);
  EXPECT_TRUE(pages.Open("HTTPS://racer.example.com/x?y=1"));
}

}  // namespace
}  // namespace racer
