// Arbitrary host messages to the receiver while callbacks of every kind
// wait: a video, channel queries, the privacy text, asset-pack paths, the
// quit decision. Replies of the desktop host flow back in; host calls fail
// in a pattern the input chooses.
//
// Input: byte 0 chooses the set-up (bits 0-2: which host calls fail, in
// turn; bit 3: Chinese system language). The rest is records separated by
// 0x1E; each record is a selector byte and the argument. The selector picks
// a method from the receiver's method table (one past its end: a method it
// does not have); its top bit also queues every kind of callback again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bridge/ad_show.h"
#include "bridge/client_ide.h"
#include "host/desktop_host.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "shell/language.h"

using namespace racer;

namespace {

// The desktop host, with some calls failing as a host lacking a method would.
class FlakyHost : public Host {
 public:
  FlakyHost(std::unique_ptr<DesktopHost> inner, uint8_t failPattern)
      : inner_(std::move(inner)), failPattern_(failPattern) {
    inner_->post = [this](HostMessage m) {
      if (post) post(std::move(m));
    };
  }
  void Invoke(const std::string& method, const std::string& parameter) override {
    if (failPattern_ & (1u << (calls_++ % 3))) throw GameError("fuzz: host fails " + method);
    inner_->Invoke(method, parameter);
  }
  bool InvokeNoArgs(const std::string& method) override { return inner_->InvokeNoArgs(method); }
  void Poll(double dt) override { inner_->Poll(dt); }

 private:
  std::unique_ptr<DesktopHost> inner_;
  uint8_t failPattern_;
  unsigned calls_ = 0;
};

// Every kind of pending callback; some ask again from inside, within bounds.
void QueueCallbacks(int& budget) {
  Guarded("fuzz video", [&] {
    ClientIdeSystem::Control(ClientIde::Video, ZantOperate::LBR, true, VideoCallback([&budget](bool ok) {
                               if (budget-- > 0) ClientIdeSystem::Control(ClientIde::Video, "again", VideoCallback([](bool) {}));
                               AdShow::AdAlert("奖励", ok ? "Reward" : "No reward");
                             }));
  });
  for (int i = 0; i < 2; ++i)
    Guarded("fuzz channel", [&] {
      ClientIdeSystem::Control(ClientIde::ChannelInfo, ChannelCallback([&budget](const ChannelObj& c) {
                                 if (c.showExit() && budget-- > 0) AdShow::AdQuitFrom([] {});
                                 (void)c.mail().size();
                               }));
    });
  Guarded("fuzz quit", [] { AdShow::AdQuitFrom([] { AdShow::AdCom(); }); });
  Guarded("fuzz oppo", [] { AdShow::AdIsOppo([] { AdShow::AdHome(); }); });
  Guarded("fuzz text", [] {
    ClientIdeSystem::Control(ClientIde::YsclVal, TextCallback([](const std::string& t) { (void)t.size(); }));
  });
  Guarded("fuzz paths", [&] {
    ClientIdeSystem::Control(ClientIde::ABPath, PathsCallback([&budget](const std::vector<std::string>& p) {
                               if (!p.empty() && budget-- > 0)
                                 ClientIdeSystem::Control(ClientIde::ABPath, PathsCallback([](auto&) {}));
                             }));
  });
}

// The later screens the receiver routes to, when the build has them.
void AddTargets(Engine& engine) {
  for (const char* name : {"ADCanvasInfo", "ADCanvasIconInfo", "ZantADMask", "ZantOperateFunction", "ZantPrivacyPolicy"})
    if (const ClassInfo* cls = ClassInfo::Find(name); cls && cls->factory)
      engine.CreateObject(name, true)->AddComponent(*cls);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Log::SetStderr(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t setup = size ? data[0] : 0;
  int budget = 16;  // outlives the engine, whose callbacks refer to it
  EngineConfig cfg;
  cfg.language = (setup & 8) ? "zh_CN.UTF-8" : "en_US.UTF-8";
  cfg.clock = std::make_shared<ManualClock>(DateTime::FromCivil(2026, 12, 23, 10, 0, 0));
  Engine engine(cfg);
  DesktopSettings settings;
  settings.videoSeconds = 0.05;
  settings.operationsEnabled = true;
  engine.SetHost(std::make_unique<FlakyHost>(std::make_unique<DesktopHost>(engine, settings), setup & 7));

  engine.CreateObject("LanguageManager")->AddComponent<LanguageManager>();
  GameObject* label = engine.CreateObject("Label", true);
  label->AddComponent<Text>();
  auto* lt = label->AddComponent<LanguageTextComponent>();
  lt->ChineseText = "戏*游戏\\n";
  lt->EnglishText = "Play*\\n";
  engine.CreateObject(kReceiverObject)->AddComponent<ClientIdeMessage>();
  AddTargets(engine);
  engine.Frame(0.02);

  QueueCallbacks(budget);
  const auto& methods = ClientIdeMessage::StaticClass().methods;
  size_t i = size ? 1 : 0;
  while (i < size) {
    size_t end = i;
    while (end < size && data[end] != 0x1E) ++end;
    if (end > i) {
      uint8_t sel = data[i];
      size_t pick = (sel & 0x7F) % (methods.size() + 1);
      std::string method = pick < methods.size() ? methods[pick].name : "noSuchMethod";
      std::string arg(reinterpret_cast<const char*>(data + i + 1), end - i - 1);
      if (sel & 0x80) QueueCallbacks(budget);
      engine.PostMessage({kReceiverObject, method, arg});
      engine.Frame(0.02);
    }
    i = end + 1;
  }
  // Long enough for a video still showing to end and its answer to arrive.
  for (int f = 0; f < 5; ++f) engine.Frame(0.05);
  return 0;
}
