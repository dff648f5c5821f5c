// The bridge as an automation driver sees it: the driver plays the host
// (client), or the built-in desktop host answers (desktop).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/automation.h"
#include "bridge/ad_show.h"
#include "bridge/client_ide.h"
#include "host/desktop_host.h"
#include "engine/engine.h"
#include "engine/json_limits.h"
#include "engine/log.h"
#include "shell/language.h"

namespace racer {
namespace {
using nlohmann::json;

// A headless runner whose first scene carries the receiver and the
// language manager, as the game's start scene does.
class Runner {
 public:
  Runner(const std::string& lang, bool desktop) {
    Log::SetStderr(std::getenv("RACER_TEST_LOG") != nullptr);
    clock_ = std::make_shared<ManualClock>(DateTime::FromCivil(2026, 12, 23, 10, 0, 0));
    EngineConfig cfg;
    cfg.language = lang;
    cfg.clock = clock_;
    engine_ = std::make_unique<Engine>(cfg);
    auto emit = [this](const std::string& line) { out_.push_back(json::parse(line)); };
    if (desktop) engine_->SetHost(std::make_unique<ReportingHost>(MakeDesktopHost(*engine_, ""), emit));
    else engine_->SetHost(std::make_unique<ClientHost>(emit));
    engine_->RegisterScene({"StartScene", 0, [](Engine& e) {
                              e.CreateObject(kReceiverObject)->AddComponent<ClientIdeMessage>();
                              e.CreateObject("LanguageManager")->AddComponent<LanguageManager>();
                            }});
    engine_->LoadScene(0);
    session_ = std::make_unique<AutomationSession>(*engine_, *clock_, 1.0 / 60.0, emit);
  }
  ~Runner() {
    session_.reset();
    engine_.reset();
  }
  // Runs one command; `events` gets what came before its reply.
  json Cmd(const json& c) { return CmdText(c.dump()); }
  json CmdText(const std::string& line) {
    out_.clear();
    session_->Handle(line);
    events.assign(out_.begin(), out_.end() - 1);
    return out_.back();
  }
  bool Saw(const json& event) const {
    for (auto& e : events)
      if (e == event) return true;
    return false;
  }
  bool SawError(const std::string& text) const {
    for (auto& e : events)
      if (e.value("event", "") == "log" && e.value("level", "") == "error" &&
          e.value("text", "").find(text) != std::string::npos)
        return true;
    return false;
  }
  std::vector<json> events;

 private:
  std::shared_ptr<ManualClock> clock_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<AutomationSession> session_;
  std::vector<json> out_;
};

TEST(BridgeAutomation, FirstFrameSendsReadyAsAHostEvent) {
  Runner r("en_US.UTF-8", false);
  json reply = r.Cmd({{"cmd", "step"}});
  EXPECT_TRUE(reply["ok"].get<bool>());
  EXPECT_TRUE(r.Saw({{"event", "host"}, {"method", "onReady"}, {"param", ""}}));
  reply = r.Cmd({{"cmd", "step"}, {"frames", 3}});
  EXPECT_FALSE(r.Saw({{"event", "host"}, {"method", "onReady"}, {"param", ""}}));  // once only
}

TEST(BridgeAutomation, LanguageOptionChoosesTheGamesLanguage) {
  for (auto [lang, game] : {std::pair{"zh", "zh"}, {"fr_FR", "en"}}) {
    SCOPED_TRACE(lang);
    Runner r(lang, false);
    r.Cmd({{"cmd", "step"}});
    EXPECT_EQ(r.Cmd({{"cmd", "state"}})["language"], game);
    EXPECT_EQ(AdShow::AdFanYi("中文", "English"), std::string(game) == "zh" ? "中文" : "English");
  }
}

TEST(BridgeAutomation, ChannelTextThatIsNotJsonIsAnErrorEventAndTheRunnerGoesOn) {
  Runner r("en", false);
  r.Cmd({{"cmd", "step"}});
  json reply = r.Cmd({{"cmd", "message"}, {"method", "callChannel"}, {"arg", "{not json"}});
  EXPECT_TRUE(reply["ok"].get<bool>());
  EXPECT_TRUE(r.SawError("ClientIdeMessage.callChannel"));
  // An object argument travels as its JSON text.
  reply = r.Cmd({{"cmd", "message"}, {"method", "callChannel"}, {"arg", {{"safeSize", 12}, {"showExit", true}}}});
  EXPECT_TRUE(reply["ok"].get<bool>());
  EXPECT_EQ(r.Cmd({{"cmd", "query"}, {"target", "ClientIdeMessage.safeSize"}})["node"]["value"], 12);
  EXPECT_EQ(r.Cmd({{"cmd", "query"}, {"target", "ClientIdeMessage.showExit"}})["node"]["value"], true);
}

// Nesting deep enough to overflow the stack of anything that recurses per
// level (the log line of a bad setting, the relay of an argument).
std::string DeepArray(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(BridgeAutomation, DeeplyNestedJsonIsRefusedOnBothPathsAndTheRunnerGoesOn) {
  Runner r("en", false);
  r.Cmd({{"cmd", "step"}});
  const std::string deep = DeepArray(65000);
  const std::string limit = "deeper than " + std::to_string(kMaxJsonDepth);

  // As a host message's text: an error line naming the limit.
  json reply = r.Cmd({{"cmd", "message"}, {"method", "callChannel"}, {"arg", R"({"safeSize":)" + deep + "}"}});
  EXPECT_TRUE(reply["ok"].get<bool>());
  EXPECT_TRUE(r.SawError(limit));

  // As a value inside the automation line: an error reply naming the limit.
  reply = r.CmdText(R"({"cmd":"message","method":"callChannel","arg":{"safeSize":)" + deep + "}}");
  EXPECT_FALSE(reply["ok"].get<bool>());
  EXPECT_NE(reply.value("error", "").find(limit), std::string::npos) << reply.dump();

  reply = r.Cmd({{"cmd", "message"}, {"method", "callChannel"}, {"arg", {{"safeSize", 12}}}});
  EXPECT_TRUE(reply["ok"].get<bool>());
  EXPECT_EQ(r.Cmd({{"cmd", "query"}, {"target", "ClientIdeMessage.safeSize"}})["node"]["value"], 12);
}

TEST(BridgeAutomation, OverlongLinesAndHostMessagesAreRefusedBeforeTheyAreRead) {
  Runner r("en", false);
  r.Cmd({{"cmd", "step"}});
  const std::string big(kMaxMessageBytes + 1, '[');
  json reply = r.CmdText(big);
  EXPECT_FALSE(reply["ok"].get<bool>());
  EXPECT_NE(reply.value("error", "").find("longer than"), std::string::npos) << reply.dump();

  // The line itself fits; the argument it carries is still too long for a host message.
  reply = r.Cmd({{"cmd", "message"}, {"method", "callChannel"}, {"arg", std::string(kMaxMessageBytes - 100, ' ')}});
  EXPECT_TRUE(reply["ok"].get<bool>());
  EXPECT_FALSE(r.SawError("longer than"));
  Engine::Get().PostMessage({kReceiverObject, "callChannel", std::string(kMaxMessageBytes + 1, '[')});
  r.Cmd({{"cmd", "step"}});
  EXPECT_TRUE(r.SawError("longer than " + std::to_string(kMaxMessageBytes)));
}

TEST(BridgeAutomation, DesktopHostAnswersAsForAPlayerAndItsCallsAreStillEvents) {
  Runner r("en", true);
  r.Cmd({{"cmd", "step"}});
  EXPECT_TRUE(r.Saw({{"event", "host"}, {"method", "onReady"}, {"param", ""}}));
  std::vector<bool> results;
  ClientIdeSystem::Control(ClientIde::ChannelInfo, ChannelCallback([](const ChannelObj&) {}));
  ClientIdeSystem::Control(ClientIde::TestVideo, "Coins", VideoCallback([&](bool ok) { results.push_back(ok); }));
  r.Cmd({{"cmd", "step"}});
  EXPECT_EQ(r.Cmd({{"cmd", "query"}, {"target", "ClientIdeMessage.showExit"}})["node"]["value"], true);
  EXPECT_EQ(r.Cmd({{"cmd", "query"}, {"target", "ClientIdeMessage.initChannel"}})["node"]["value"], "other");
  r.Cmd({{"cmd", "wait"}, {"seconds", 2.1}});
  EXPECT_EQ(results, std::vector<bool>{true});
  ClientIdeSystem::Control(ClientIde::Quit, "");
  r.Cmd({{"cmd", "step"}});
  EXPECT_TRUE(r.Saw({{"event", "quit"}}));
}

}  // namespace
}  // namespace racer
