// The host bridge: the call layer's overloads and senders, the receiver's
// role, and every message it answers.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "bridge/bridge_targets.h"
#include "bridge/client_ide.h"
#include "bridge/fake_targets.h"
#include "bridge/native_ad_data.h"
#include "engine/log.h"
#include "support/world.h"

namespace racer {
namespace {
using Call = RecordingHost::Call;
using testing::FakeTarget;
using testing::TargetClass;

// Each test starts with one live receiver whose start-up call and log lines have been wiped, so an
// expected call list holds just what the test itself sends. Messages from the host are played in
// with Deliver, and Control is the way out.
class BridgeTest : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    receiver = NewReceiver();
    // Clearing has to come after NewReceiver, because a new receiver sends onReady at once and
    // that call would head every recorded list.
    host().Clear();
    ClearLog();
  }
  ClientIdeMessage* NewReceiver() {
    return engine().CreateObject(kReceiverObject)->AddComponent<ClientIdeMessage>();
  }
  // A channel query whose replies land in `got`.
  void AskChannel(std::vector<ChannelObj>& got) {
    // The callback holds `got` by reference and may stay queued after the test step is over, so
    // the vector must outlive the query or the queue must be emptied first.
    ClientIdeSystem::Control(ClientIde::ChannelInfo, ChannelCallback([&got](const ChannelObj& c) { got.push_back(c); }));
  }
  ClientIdeMessage* receiver = nullptr;
};

TEST_F(BridgeTest, ReceiverTakesTheRoleWithDefaultsAndSendsReady) {
  // Booting again frees the role held by the receiver from SetUp. A second receiver beside it
  // would destroy itself, and no onReady would be recorded.
  Boot({});
  ClientIdeMessage* r = NewReceiver();
  EXPECT_EQ(ClientIdeMessage::Instance(), r);
  EXPECT_TRUE(Logged("赋值自身instance"));
  EXPECT_TRUE(Logged("<color=#005aff> ============== Cell: onReady , parame:  ============ </color>"));
  EXPECT_EQ(host().calls, (std::vector<Call>{{"onReady", ""}}));
  EXPECT_EQ(r->initChannel, Channel::Null);
  EXPECT_EQ(r->platform, Platform::Null);
  EXPECT_EQ(r->safeSize, 0);
  EXPECT_FALSE(r->showExit || r->ysclBtn || r->moreGames || r->showMail);
  // It survives scene loads, and so do its pending callbacks.
  bool watched = false;
  // Stored before the load and answered after it, so the receiver must have kept both its role and
  // the pending callback across the scene change.
  ClientIdeSystem::Control(ClientIde::TestVideo, "Coins", VideoCallback([&](bool ok) { watched = ok; }));
  engine().RegisterScene({"Other", 0, [](Engine& e) { e.CreateObject("Thing"); }});
  engine().LoadScene("Other");
  RunFrames(1);
  ASSERT_EQ(ClientIdeMessage::Instance(), r);
  Deliver("callMsg", "ok");
  EXPECT_TRUE(watched);
}

TEST_F(BridgeTest, SecondReceiverDestroysItselfAndLeavesTheFirstIntact) {
  // Settings that differ from the defaults, so that a second receiver taking over or resetting
  // them would show up below.
  Deliver("callChannel", R"({"safeSize":40,"showExit":true})");
  bool result = false, called = false;
  // `result` starts as false and a failed video also reports false, so `called` is needed to tell
  // an answer from silence.
  ClientIdeSystem::Control(ClientIde::Video, ZantOperate::RP, VideoCallback([&](bool ok) { called = true, result = ok; }));
  host().Clear();
  ClearLog();

  // As when the first scene, which carries the receiver, is loaded again.
  engine().RegisterScene({"Start", 0, [](Engine& e) {
                            e.CreateObject(kReceiverObject)->AddComponent<ClientIdeMessage>();
                          }});
  engine().LoadScene(0);
  RunFrames(2);
  EXPECT_TRUE(Logged("销毁自身"));
  EXPECT_EQ(host().Count("onReady"), 0);
  EXPECT_EQ(engine().FindObjectsOfType<ClientIdeMessage>(true).size(), 1u);
  // An ASSERT, because the lines below read through the raw `receiver` pointer, which would dangle
  // if the first receiver had been the one destroyed.
  ASSERT_EQ(ClientIdeMessage::Instance(), receiver);
  EXPECT_EQ(receiver->safeSize, 40);
  EXPECT_TRUE(receiver->showExit);
  Deliver("callFail", "closed");
  EXPECT_TRUE(called);
  EXPECT_FALSE(result);
}

TEST_F(BridgeTest, ChannelRepliesServeCallersInTheOrderTheyAsked) {
  std::vector<ChannelObj> first, second;
  AskChannel(first);
  AskChannel(second);
  // Both queries go out at once and are not merged. What queues up is the callbacks, and each good
  // reply takes one from the front.
  EXPECT_EQ(host().calls, (std::vector<Call>{{"onChannelInfo", ""}, {"onChannelInfo", ""}}));
  EXPECT_TRUE(Logged("<color=#fbff00> ============== Cell: onChannelInfo , parame:  ============ </color>"));

  Deliver("callChannel", R"({"channelName":"oppo","safeSize":10})");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_TRUE(second.empty());
  EXPECT_EQ(first[0].initChannel(), Channel::oppo);
  // This reply names no channel, yet the second caller still sees oppo: callers get the receiver's
  // settings with the reply merged in, not the bare reply.
  Deliver("callChannel", R"({"safeSize":20})");
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].safeSize(), 20);
  EXPECT_EQ(second[0].initChannel(), Channel::oppo);
  // A third reply with nobody waiting only updates the settings.
  Deliver("callChannel", R"({"safeSize":30})");
  EXPECT_EQ(first.size() + second.size(), 2u);
  EXPECT_EQ(receiver->safeSize, 30);
}

TEST_F(BridgeTest, EmptyReplyServesTheSettingsAsTheyStand) {
  std::vector<ChannelObj> got;
  AskChannel(got);
  // Empty text is not treated as malformed JSON. It changes no setting but still counts as a reply
  // and uses up the waiting query, unlike the bad replies in the test after next.
  Deliver("callChannel", "");
  EXPECT_TRUE(Logged("使用默认参数"));
  ASSERT_EQ(got.size(), 1u);
  const ChannelObj& c = got[0];
  EXPECT_EQ(c.initChannel(), Channel::Null);
  EXPECT_EQ(c.platform(), Platform::Null);
  EXPECT_EQ(c.mail(), "");
  EXPECT_FALSE(c.moreGames() || c.ysclBtn() || c.showMail() || c.showAdIcon() || c.showLogout() || c.showExit() ||
               c.showSideCard());
  EXPECT_EQ(c.safeSize(), 0);
}

TEST_F(BridgeTest, ReplyReadsEveryKeyAndAPartialReplyKeepsTheRest) {
  // Sent while no query waits, so it just fills the settings. With each flag and text moved off
  // its default, the one-key reply below can show that the other keys are left alone.
  Deliver("callChannel", R"({"channelName":"huawei_o_rpk","mail":"a@b.c","moreGames":true,"ysclBtn":true,
    "showMail":true,"showAdIcon":true,"showExit":true,"showLogout":true,"platform":"Ohter","showSideCard":true,
    "safeSize":-5,"unknownKey":[1,2]})");
  std::vector<ChannelObj> got;
  AskChannel(got);
  Deliver("callChannel", R"({"safeSize":40})");
  ASSERT_EQ(got.size(), 1u);
  const ChannelObj& c = got[0];
  EXPECT_EQ(c.initChannel(), Channel::huawei_o_rpk);
  EXPECT_EQ(c.platform(), Platform::Ohter);
  EXPECT_EQ(c.mail(), "a@b.c");
  EXPECT_TRUE(c.moreGames() && c.ysclBtn() && c.showMail() && c.showAdIcon() && c.showLogout() && c.showExit() &&
              c.showSideCard());
  EXPECT_EQ(c.safeSize(), 40);
}

TEST_F(BridgeTest, BadChannelValueEndsTheMessageKeepsEarlierKeysAndServesNoQuery) {
  struct Case {
    const char* reply;
    bool mailApplied;  // "mail" comes before the bad key in reading order
  };
  // Keys are read in a fixed order, not in the order of the text. In the third row mail stands
  // first, but channelName is read before it and fails, so mail stays "old". In the safeSize rows
  // mail has already been stored when the failure comes, so it becomes "m@x". 4294967296 is 2 to
  // the power 32 and does not fit a 32-bit int.
  const Case cases[] = {
      {"not json", false},
      {"[1,2]", false},
      {R"({"mail":"m@x","channelName":"Oppo"})", false},   // channelName is read first
      {R"({"mail":"m@x","moreGames":"true"})", true},
      {R"({"mail":"m@x","showExit":1})", true},
      {R"({"mail":"m@x","platform":"Other"})", true},      // the host's spelling is "Ohter"
      {R"({"mail":"m@x","safeSize":40.5})", true},
      {R"({"mail":"m@x","safeSize":"40"})", true},
      {R"({"mail":"m@x","safeSize":4294967296})", true},
      {R"({"mail":"m@x","safeSize":null})", true},
      {R"({"mail":5})", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.reply);
    // All rows share one receiver, so the two watched settings are put back to known values before
    // each reply.
    receiver->mail = "old";
    receiver->safeSize = 7;
    // A bad reply leaves its query queued, and that callback refers to the `got` of the previous
    // pass, which no longer exists. Without this the size check below would also count the
    // leftovers.
    receiver->ActionCh.clear();
    std::vector<ChannelObj> got;
    AskChannel(got);
    ClearLog();
    Deliver("callChannel", k.reply);
    EXPECT_TRUE(Logged("ClientIdeMessage.callChannel", true));
    EXPECT_TRUE(got.empty());
    // The failure ends the handler before the queue is touched, so the caller is neither answered
    // nor dropped.
    EXPECT_EQ(receiver->ActionCh.size(), 1u);
    EXPECT_EQ(receiver->mail, k.mailApplied ? "m@x" : "old");
    EXPECT_EQ(receiver->safeSize, 7);
  }
  // The frame loop goes on: the next good reply serves the waiting query.
  std::vector<ChannelObj> later;
  // The last row's query is still at the front and refers to a vector that has gone out of scope.
  // The good reply would be handed to it instead of to `later`.
  receiver->ActionCh.clear();
  AskChannel(later);
  Deliver("callChannel", R"({"showExit":true,"moreGames":true})");
  ASSERT_EQ(later.size(), 1u);
  EXPECT_TRUE(later[0].showExit());
  EXPECT_TRUE(later[0].moreGames());
}

TEST_F(BridgeTest, OnlyTheNewestVideoCallbackIsAnswered) {
  int firstCalls = 0, secondCalls = 0;
  ClientIdeSystem::Control(ClientIde::Video, "Coins", VideoCallback([&](bool) { ++firstCalls; }));
  // There is a single slot for the video callback, unlike the queue for channel queries. The
  // second request overwrites the first, whose caller is never told.
  ClientIdeSystem::Control(ClientIde::Video, "Brawns", VideoCallback([&](bool) { ++secondCalls; }));
  Deliver("callMsg", "done");
  // The first reply has emptied the slot, so this one finds nobody to call and the count stays at
  // 1.
  Deliver("callMsg", "done");
  EXPECT_EQ(firstCalls, 0);
  EXPECT_EQ(secondCalls, 1);
  EXPECT_TRUE(Logged("接收成功"));
}

TEST_F(BridgeTest, CallMsgWithEmptyTextLeavesTheCallbackForALaterFail) {
  // A list records how many answers came as well as their values, so a double answer would be
  // seen.
  std::vector<bool> results;
  ClientIdeSystem::Control(ClientIde::TestVideo, "sign", VideoCallback([&](bool ok) { results.push_back(ok); }));
  // Empty text is neither success nor failure: the slot stays filled, and the callFail that
  // follows delivers the one answer, false.
  Deliver("callMsg", "");
  EXPECT_TRUE(results.empty());
  EXPECT_TRUE(receiver->Action != nullptr);
  Deliver("callFail", "skipped");
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_TRUE(Logged("err：skipped"));
  EXPECT_TRUE(receiver->Action == nullptr);
}

TEST_F(BridgeTest, CallbackMayAskForTheNextVideo) {
  int rounds = 0;
  // Declared before it is assigned so that the lambda can refer to itself. It is captured by
  // reference, so it has to live as long as the callback can be called.
  VideoCallback again;
  again = [&](bool) {
    // The first answer makes rounds 1, which is below 2, so another video is requested. The second
    // makes it 2 and the chain ends.
    if (++rounds < 2) ClientIdeSystem::Control(ClientIde::Video, "again", again);
  };
  ClientIdeSystem::Control(ClientIde::Video, "first", again);
  Deliver("callMsg", "1");
  EXPECT_EQ(rounds, 1);
  // This holds only if the receiver empties its slot before it runs the callback. Emptying it
  // afterwards would wipe out the request made from inside the callback, and the second reply
  // would be lost.
  ASSERT_TRUE(receiver->Action != nullptr);
  Deliver("callMsg", "1");
  EXPECT_EQ(rounds, 2);
}

TEST_F(BridgeTest, OverloadsSendTheirMethodAndParameter) {
  // A true flag switches to the method's test variant: Video with the flag goes out as
  // TestADShowVideo, without it as ADShowVideo. Numbers are sent as text, so 2 becomes "2".
  VideoCallback none = [](bool) {};
  ClientIdeSystem::Control(ClientIde::Video, "Coins", true, none);
  ClientIdeSystem::Control(ClientIde::Video, ZantOperate::RP, none);
  ClientIdeSystem::Control(ClientIde::ReqOperate, 2);
  ClientIdeSystem::Control(ClientIde::Native, "101", true);
  ClientIdeSystem::Control(ClientIde::Interstitial, true);
  ClientIdeSystem::Control(ClientIde::Alert, std::string("hi"));
  ClientIdeSystem::Control(ClientIde::Logout);
  // The whole list is compared, so the order of the calls and the absence of extra ones are
  // checked too.
  EXPECT_EQ(host().calls, (std::vector<Call>{{"TestADShowVideo", "Coins"},
                                             {"ADShowVideo", "Random props"},
                                             {"onReqOperate", "2"},
                                             {"TestADShowNative", "101"},
                                             {"TestADInterstitial", ""},
                                             {"ADShowAlert", "hi"},
                                             {"onLogout", ""}}));
  EXPECT_TRUE(Logged("<color=#005aff> ============== Cell: TestADShowVideo , parame: Coins ============ </color>"));
  EXPECT_TRUE(Logged("<color=#005aff> ============== Cell: onReqOperate , parame: 2 ============ </color>"));
}

TEST_F(BridgeTest, CallbackOfANonVideoMethodIsIgnoredAndANullOneClearsTheVideo) {
  bool called = false;
  ClientIdeSystem::Control(ClientIde::Video, "Coins", VideoCallback([&](bool) { called = true; }));
  // A callback passed with Native is dropped rather than stored. Were it kept, an ad of another
  // kind would take the place of the video still waiting for its answer.
  ClientIdeSystem::Control(ClientIde::Native, "101", VideoCallback([&](bool) { called = true; }));
  ASSERT_TRUE(receiver->Action != nullptr);  // still the video's
  ClientIdeSystem::Control(ClientIde::Video, "Coins");  // no callback: clears it
  EXPECT_TRUE(receiver->Action == nullptr);
  // Both callbacks set the same flag, so a false here shows that neither the dropped nor the
  // cleared one was run.
  Deliver("callMsg", "x");
  EXPECT_FALSE(called);
}

TEST_F(BridgeTest, FailingHostEndsTheHandlerAndTheStoredCallbackStaysPending) {
  // Control sends TestVideo under this name, so listing it as missing makes the host call fail.
  host().missing = {"TestADShowVideo"};
  bool after = false, result = false;
  bool ok = Guarded("button", [&] {
    ClientIdeSystem::Control(ClientIde::TestVideo, "Coins", VideoCallback([&](bool r) { result = r; }));
    // Not reached: the failure leaves Control as an exception, and Guarded catches it, logs it and
    // returns false.
    after = true;
  });
  EXPECT_FALSE(ok);
  EXPECT_FALSE(after);
  EXPECT_TRUE(Logged("host has no method TestADShowVideo", true));
  // The callback was stored before the host was called, and nothing takes it back when the call
  // fails, so a late reply still reports success.
  Deliver("callMsg", "late");
  EXPECT_TRUE(result);
}

TEST_F(BridgeTest, SendersThatKeepACallbackNeedTheReceiverAndStopBeforeTheHost) {
  // Destroyed at once, so that Instance is already null for the assertion on the next line.
  engine().DestroyImmediate(receiver->gameObject());
  ASSERT_EQ(ClientIdeMessage::Instance(), nullptr);
  // One sender for each kind of callback the receiver keeps: video, channel, paths and text.
  std::vector<std::function<void()>> senders = {
      [] { ClientIdeSystem::Control(ClientIde::Video, "Coins", VideoCallback([](bool) {})); },
      [] { ClientIdeSystem::Control(ClientIde::ChannelInfo, ChannelCallback([](const ChannelObj&) {})); },
      [] { ClientIdeSystem::Control(ClientIde::ABPath, PathsCallback([](const std::vector<std::string>&) {})); },
      [] { ClientIdeSystem::Control(ClientIde::YsclVal, TextCallback([](const std::string&) {})); },
  };
  for (auto& send : senders) EXPECT_THROW(send(), GameError);
  // The check for a receiver comes before the host call. In the other order the host would start
  // work whose reply has nowhere to go.
  EXPECT_TRUE(host().calls.empty());
  ClientIdeSystem::Control(ClientIde::Native, "101");  // nothing to keep: goes out
  EXPECT_EQ(host().Count("ADShowNative"), 1);
}

TEST_F(BridgeTest, PrivacyTextIsAskedWithoutParameterAndAnswersAlsoWhenEmpty) {
  std::vector<std::string> texts;
  ClientIdeSystem::Control(ClientIde::YsclVal, TextCallback([&](const std::string& t) { texts.push_back(t); }));
  EXPECT_EQ(host().calls, (std::vector<Call>{{"YinSiZhengCeVal", ""}}));
  // The log line carries a description in place of the parameter, while the recorded call shows
  // that the parameter sent is empty.
  EXPECT_TRUE(Logged("<color=#fbff00> ============== Cell: YinSiZhengCeVal , parame: 隐私政策内容 ============ </color>"));
  // Unlike callMsg, an empty text here is an answer: it is logged, passed on as it is, and uses up
  // the callback.
  Deliver("callYSVal", "");
  EXPECT_TRUE(Logged("没有接收到参数"));
  Deliver("callYSVal", "second reply, nobody waiting");
  EXPECT_EQ(texts, std::vector<std::string>{""});
}

TEST_F(BridgeTest, AssetPathsAreAJsonArrayAndAMalformedOneLeavesTheCallbackPending) {
  std::vector<std::vector<std::string>> got;
  ClientIdeSystem::Control(ClientIde::ABPath, PathsCallback([&](const std::vector<std::string>& p) { got.push_back(p); }));
  EXPECT_EQ(host().calls, (std::vector<Call>{{"onAbPath", ""}}));
  // In turn: text that is not JSON, an object in place of the array, a number as an entry, a
  // nested array, and an array that is not closed. One query serves all five, since a failed reply
  // does not use it up.
  for (const char* bad : {"/packs/a.bundle", R"({"paths":[]})", "[1]", R"(["a",["b"]])", "[\"a\""}) {
    SCOPED_TRACE(bad);
    ClearLog();
    Deliver("callAbPath", bad);
    EXPECT_TRUE(Logged("ClientIdeMessage.callAbPath", true));
    EXPECT_TRUE(got.empty());
  }
  // A null entry becomes an empty string, so the list keeps its length and the entries after it
  // keep their positions.
  Deliver("callAbPath", R"(["/packs/a.bundle", null, "b"])");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], (std::vector<std::string>{"/packs/a.bundle", "", "b"}));
  ClientIdeSystem::Control(ClientIde::ABPath, PathsCallback([&](const std::vector<std::string>& p) { got.push_back(p); }));
  // A bare null is accepted as an empty list and answers the query. A new query was needed because
  // the good reply above used up the first.
  Deliver("callAbPath", "null");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(got[1].empty());
}

// Until their screens exist, messages for the mask, operations and consent
// screen end with an error naming the target and the operation.
TEST_F(BridgeTest, MessagesForAMissingTargetEndWithAnErrorNamingIt) {
  struct Case {
    const char* method;
    const char* arg;
    const char* names;
  };
  // For callSHowPP just the exact text "jump" leads to openGame; "Jump" and the empty text both
  // fall through to showPPScene. IconSetActive looks for a view rather than calling a method, so
  // its error names the class alone.
  const Case cases[] = {
      {"abMask", "1", "ZantADMask.Show"},
      {"callAcceptOperate", ZantOperate::LBR, "ZantOperateFunction.AcceptOperate"},
      {"callSHowPP", "jump", "ZantPrivacyPolicy.openGame"},
      {"callSHowPP", "Jump", "ZantPrivacyPolicy.showPPScene"},
      {"callSHowPP", "", "ZantPrivacyPolicy.showPPScene"},
      {"IconSetActive", "true", "no ADCanvasIconInfo"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.method) + " " + k.arg);
    ClearLog();
    Deliver(k.method, k.arg);
    EXPECT_TRUE(Logged(std::string("ClientIdeMessage.") + k.method, true));
    EXPECT_TRUE(Logged(k.names, true));
  }
}

TEST_F(BridgeTest, NativeAdMessagesWithoutViewsOrWithBadRecordsAreOnlyLogged) {
  const std::string good = R"({"code":200,"adList":[{"adId":"a1","creativeType":2,"imgUrlList":["u"]}]})";
  struct Case {
    const char* method;
    std::string arg;
    std::vector<const char*> lines;
  };
  // A good record gets as far as the search for a view and reports that none is there. A bad one,
  // such as a code given as text, is reported as a failed load.
  const Case cases[] = {
      {"callNaviteData", good, {"接受到调用命令================>", "请添加广告预制体"}},
      {"callNaviteData", "{", {"接受到调用命令================>", "原生加载失败"}},
      {"callNaviteData", R"({"code":"200"})", {"原生加载失败"}},
      {"hideNavite", "", {"请添加广告预制体"}},
      {"callIconNaviteData", good, {"请添加广告预制体"}},
      {"callIconNaviteData", "", {"原生ICON加载失败"}},
      {"hideIconNavite", "", {"请添加ICON广告预制体"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.method) + " " + k.arg);
    ClearLog();
    Deliver(k.method, k.arg);
    for (const char* line : k.lines) EXPECT_TRUE(Logged(line));
    // A missing view or a bad record is handled inside the method. An exception escaping it would
    // be logged under the method's name, as in the test above.
    EXPECT_FALSE(Logged(std::string("ClientIdeMessage.") + k.method, true));  // no handler error
  }
}

// ---- targets present ----------------------------------------------------------------

TEST_F(BridgeTest, IconSetActiveShowsTheIconViewOnlyForExactlyTrue) {
  bool fake = false;
  const ClassInfo& cls = TargetClass("ADCanvasIconInfo", {"showNativeAD", "onCallNativeClose"}, fake);
  GameObject* view = engine().CreateObject("IconView");
  ASSERT_NE(view->AddComponent(cls), nullptr);
  // The order matters: "True" first hides a view that starts active, so the following "true" has
  // to find it while it is inactive. A search limited to active objects would never bring it back.
  for (auto [arg, active] : {std::pair{"True", false}, {"true", true}, {"1", false}, {"true", true}, {"", false}}) {
    SCOPED_TRACE(arg);
    Deliver("IconSetActive", arg);
    EXPECT_EQ(view->activeSelf(), active);
  }
}

TEST_F(BridgeTest, TargetsAreReachedByClassNameThroughTheirMethodTables) {
  using Calls = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* cls;
    std::vector<std::string> methods;
    std::vector<std::pair<const char*, const char*>> messages;
    Calls expected;
  };
  const Case cases[] = {
      {"ZantOperateFunction", {"AcceptOperate"}, {{"callAcceptOperate", "Random props"}}, {{"AcceptOperate", "Random props"}}},
      {"ZantPrivacyPolicy", {"openGame", "showPPScene"}, {{"callSHowPP", "Jump"}, {"callSHowPP", "jump"}},
       {{"showPPScene", ""}, {"openGame", ""}}},
      {"ZantADMask", {"Show"}, {{"abMask", "0"}}, {{"Show", "0"}}},
      {"ADCanvasInfo", {"showNativeAD", "onCallNativeClose"}, {{"hideNavite", ""}}, {{"onCallNativeClose", ""}}},
  };
  int checked = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.cls);
    bool fake = false;
    const ClassInfo& cls = TargetClass(k.cls, k.methods, fake);
    if (!fake) continue;  // the real class is built: its own tests cover what it does
    auto* target = static_cast<FakeTarget*>(engine().CreateObject(k.cls)->AddComponent(cls));
    for (auto& [method, arg] : k.messages) Deliver(method, arg);
    EXPECT_EQ(target->calls, k.expected);
    ++checked;
  }
  // A target found without the method named ends with an error.
  bool probeFake = false;
  // The name is used by no receiver message, so this part calls CallBridgeTarget directly and runs
  // whether or not the real targets are built.
  engine().CreateObject("Probe")->AddComponent(TargetClass("BridgeProbeTarget", {"Show"}, probeFake));
  EXPECT_THROW(CallBridgeTarget("BridgeProbeTarget", "Hide", ""), GameError);
  EXPECT_NO_THROW(CallBridgeTarget("BridgeProbeTarget", "Show", ""));
  if (!checked) GTEST_SKIP() << "every target class is built; their own tests cover them";
}

TEST_F(BridgeTest, NativeAdViewsGetTheRecordReadAndWrittenBack) {
  for (const char* name : {"ADCanvasInfo", "ADCanvasIconInfo"}) {
    SCOPED_TRACE(name);
    bool fake = false;
    const ClassInfo& cls = TargetClass(name, {"showNativeAD", "onCallNativeClose"}, fake);
    if (!fake) continue;  // the real view draws it; its tests cover that
    auto* view = static_cast<FakeTarget*>(engine().CreateObject(name)->AddComponent(cls));
    // The title is sent but `extra` is no field of the record. The view gets text written from the
    // parsed record, so it is parsed again below instead of being compared with what was sent.
    Deliver(std::string(name) == "ADCanvasInfo" ? "callNaviteData" : "callIconNaviteData",
            R"({"code":200,"adList":[{"adId":"a1","title":"T","creativeType":7}],"extra":1})");
    ASSERT_EQ(view->calls.size(), 1u);
    EXPECT_EQ(view->calls[0].first, "showNativeAD");
    auto record = ParseZantNaviteAdData(view->calls[0].second);
    ASSERT_TRUE(record);
    ASSERT_EQ(record->adList.size(), 1u);
    EXPECT_EQ(record->adList[0].adId, "a1");
    EXPECT_EQ(record->adList[0].creativeType, 7);
    EXPECT_EQ(record->code, 200);
    // Removed before the next name is tried, so that each pass has just its own view in the world.
    engine().DestroyImmediate(view->gameObject());
  }
}

// ---- the native-ad record -------------------------------------------------------------

TEST(NativeAdData, ReadsEveryFieldByNameAndWritesThemBack) {
  // Values differ from the defaults and mostly from each other, so a field filled from the wrong
  // key would show. The second ad has an id alone, and the null image entry is read as an empty
  // string.
  const char* text = R"({
    "adList":[{"adId":"id9","title":"Title","desc":"D","source":"Src","icon":"i.png","imgUrlList":["a","b",null],
               "videoUrlList":["v"],"videoRatio":["16:9"],"logoUrl":"l","clickBtnTxt":"Go","creativeType":108,
               "interactionType":3},{"adId":"second"}],
    "code":200,
    "config":{"closeBgBtn":true,"isTest":true,"isTextBtn":true,"closeBtnWidth":40,"closeBtnHeight":30,
              "closePosX":5,"closePosY":-6},
    "icon":{"type":2,"horizontal":"right","vertical":"bottom","horizontal_num":10,"vertical_num":20}})";
  auto d = ParseZantNaviteAdData(text);
  ASSERT_TRUE(d);
  ASSERT_EQ(d->adList.size(), 2u);
  const ZantNaviteAdItem& it = d->adList[0];
  EXPECT_EQ(it.adId, "id9");
  EXPECT_EQ(it.title, "Title");
  EXPECT_EQ(it.source, "Src");
  EXPECT_EQ(it.imgUrlList, (std::vector<std::string>{"a", "b", ""}));
  EXPECT_EQ(it.clickBtnTxt, "Go");
  EXPECT_EQ(it.creativeType, 108);
  EXPECT_EQ(it.interactionType, 3);
  EXPECT_TRUE(d->config.closeBgBtn && d->config.isTest && d->config.isTextBtn);
  EXPECT_EQ(d->config.closePosY, -6);
  EXPECT_EQ(d->icon.type, 2);
  EXPECT_EQ(d->icon.horizontal, "right");
  EXPECT_EQ(d->icon.vertical_num, 20);
  // Read, written, read and written again: the two texts must agree. The literal config text below
  // also fixes the key names and their order, which the round trip alone would not.
  auto again = ParseZantNaviteAdData(ToJson(*d));
  ASSERT_TRUE(again);
  EXPECT_EQ(ToJson(*again), ToJson(*d));
  EXPECT_EQ(ToJson(d->config),
            R"({"closeBgBtn":true,"isTest":true,"isTextBtn":true,"closeBtnWidth":40,"closeBtnHeight":30,"closePosX":5,"closePosY":-6})");
}

TEST(NativeAdData, MissingKeysKeepDefaultsAndWrongKindsYieldNothing) {
  auto empty = ParseZantNaviteAdData("{}");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->code, 0);
  EXPECT_TRUE(empty->adList.empty());
  // A null is taken like a missing key, even where an object or a list belongs.
  auto nulls = ParseZantNaviteAdData(R"({"code":null,"adList":null,"config":null})");
  ASSERT_TRUE(nulls);
  // One wrong kind anywhere, however deep, rejects the whole record. Nothing is converted: 1 is
  // not a bool and 200.5 is not cut to 200. 3000000000 is above 2147483647, the largest 32-bit
  // int.
  for (const char* bad : {"", "[]", "200", R"({"code":200.5})", R"({"code":"200"})", R"({"code":3000000000})",
                          R"({"adList":{}})", R"({"adList":[1]})", R"({"adList":[{"title":5}]})",
                          R"({"adList":[{"imgUrlList":"a"}]})", R"({"config":{"isTest":1}})",
                          R"({"icon":{"horizontal":[]}})", R"({"config":[]})"}) {
    SCOPED_TRACE(bad);
    std::string why;
    EXPECT_FALSE(ParseZantNaviteAdData(bad, &why));
    EXPECT_FALSE(why.empty());
  }
}

}  // namespace
}  // namespace racer
