/*
 * Sends named calls to the host activity and hands the host's replies back to the game code that
 * asked. A call that expects an answer first parks its callback in the single ClientIdeMessage
 * receiver and then invokes the host; the answer comes later as a message on that receiver, which
 * takes the callback out and runs it. Such calls therefore need a receiver that has already been
 * through Awake. Channel settings build up in the receiver's fields and leave it as ChannelObj
 * copies. Messages about ads, the mask, operations and the consent screen keep no callback here
 * and are passed on to components found by class name.
 */
#include "bridge/client_ide.h"

#include <nlohmann/json.hpp>

#include "bridge/bridge_targets.h"
#include "bridge/json_int.h"
#include "bridge/native_ad_data.h"
#include "engine/engine.h"
#include "engine/json_limits.h"
#include "engine/log.h"

namespace racer {
using nlohmann::json;

// ---- channel and platform names --------------------------------------------------

const char* ChannelName(Channel c) {
  // Searches the enum's registered table, so a name exists only for values listed in RACER_ENUM.
  // The pointer aims into the table's own text; the caller neither owns nor frees it.
  for (auto& [v, n] : EnumTraits<Channel>::Info().values)
    if (v == static_cast<int>(c)) return n.c_str();
  // Reached for a number outside the table, such as 26 cast to Channel, so the result is never
  // null and can go straight into a log line.
  return "?";
}

// Works as ChannelName does, on the Platform table, with the same ownership of the returned text.
const char* PlatformName(Platform p) {
  for (auto& [v, n] : EnumTraits<Platform>::Info().values)
    if (v == static_cast<int>(p)) return n.c_str();
  return "?";
}

// Writes `out` only on a match. callChannel passes its own field as `out` and relies on this: an
// unknown name leaves the earlier channel in place.
bool ParseChannel(const std::string& text, Channel& out) {
  auto v = EnumTraits<Channel>::Info().Parse(text);
  if (v) out = static_cast<Channel>(*v);
  return v.has_value();
}

// Keeps the same promise as ParseChannel: `out` is untouched when the result is false.
bool ParsePlatform(const std::string& text, Platform& out) {
  auto v = EnumTraits<Platform>::Info().Parse(text);
  if (v) out = static_cast<Platform>(*v);
  return v.has_value();
}

// The seven flags are passed by position and are all bool, so the compiler can't notice two that
// are swapped. Snapshot must list them in exactly this order.
ChannelObj::ChannelObj(Channel initChannel, Platform platform, std::string mail, bool moreGames, bool ysclBtn,
                       bool showMail, bool showAdIcon, bool showLogout, bool showExit, bool showSideCard,
                       int32_t safeSize)
    : initChannel_(initChannel),
      mail_(std::move(mail)),
      moreGames_(moreGames),
      ysclBtn_(ysclBtn),
      showMail_(showMail),
      showAdIcon_(showAdIcon),
      showLogout_(showLogout),
      showExit_(showExit),
      showSideCard_(showSideCard),
      platform_(platform),
      safeSize_(safeSize) {}

// ---- the call layer -----------------------------------------------------------------

namespace {

// Opens a colour tag that kTail closes, so a log line that starts with kBlue or kYellow has to end
// with kTail.
const char* kBlue = "<color=#005aff> ============== Cell: ";
const char* kYellow = "<color=#fbff00> ============== Cell: ";
const char* kTail = " ============ </color>";

// Senders that keep a callback need the receiver; without one they stop
// before the host is called.
ClientIdeMessage& Receiver(const std::string& name) {
  // Null until a first receiver has run Awake, and again once that receiver is gone. Throwing here
  // keeps a request from reaching the host when its answer would have nowhere to go.
  ClientIdeMessage* r = ClientIdeMessage::Instance();
  if (!r) throw GameError("no host receiver (" + std::string(kReceiverObject) + ") for " + name);
  return *r;
}

// The host call itself. A failing host raises GameError, which ends the
// calling handler; nothing here catches it.
void ClientCell(const std::string& name, const std::string& parameter) {
  Engine::Get().host().Invoke(name, parameter);
}

// Keeps the callback for the two video names alone; under other names it is dropped and no
// receiver is needed. Action is a single slot, so a second video request made before the first is
// answered replaces the first callback.
void IS_HOST_CLIENT(const std::string& name, const std::string& parameter, VideoCallback callback) {
  Log::Info(kBlue + name + " , parame: " + parameter + kTail);
  // Stored before the host is called, so that a reply arriving while Invoke is still running finds
  // it.
  if (name == ClientIde::Video || name == ClientIde::TestVideo) Receiver(name).Action = std::move(callback);
  ClientCell(name, parameter);
}

// Queues the callback instead of replacing one, so several queries may wait together. A reply
// carries no request id; callChannel pairs replies with queries by order alone.
void IS_HOST_CLIENT_CHANNEL(const std::string& name, const std::string& parameter, ChannelCallback callback) {
  Log::Info(kYellow + name + " , parame: " + parameter + kTail);
  Receiver(name).ActionCh.push_back(std::move(callback));
  ClientCell(name, parameter);
}

// Parks the callback for callAbPath in a single slot, where a newer request replaces one still
// waiting.
void IS_HOST_AB_PATH(const std::string& name, const std::string& parameter, PathsCallback callback) {
  Log::Info(kYellow + name + " , parame: " + parameter + kTail);
  Receiver(name).ActionAb = std::move(callback);
  ClientCell(name, parameter);
}

// Sends an empty parameter, and the log line carries a fixed label in its place. The answer comes
// back through callYSVal.
void Is_HOST_RPK_YSVAL(const std::string& name, TextCallback callback) {
  Log::Info(kYellow + name + " , parame: 隐私政策内容" + kTail);
  Receiver(name).ActionString = std::move(callback);
  ClientCell(name, "");
}

// Builds the test variant of a name: "ADShowVideo" with test set becomes "TestADShowVideo", which
// equals ClientIde::TestVideo. That is why IS_HOST_CLIENT compares against both names.
std::string Tested(const std::string& name, bool test) { return test ? "Test" + name : name; }

}  // namespace

namespace ClientIdeSystem {
void Control(const std::string& name) { IS_HOST_CLIENT(name, "", nullptr); }
void Control(const std::string& name, bool test) { IS_HOST_CLIENT(Tested(name, test), "", nullptr); }
void Control(const std::string& name, const std::string& parameter) { IS_HOST_CLIENT(name, parameter, nullptr); }
// A null pointer is sent as empty text, because building a std::string from null is undefined.
void Control(const std::string& name, const char* parameter) {
  IS_HOST_CLIENT(name, parameter ? parameter : "", nullptr);
}
void Control(const std::string& name, const std::string& parameter, bool test) {
  IS_HOST_CLIENT(Tested(name, test), parameter, nullptr);
}
void Control(const std::string& name, const std::string& parameter, VideoCallback callback) {
  IS_HOST_CLIENT(name, parameter, std::move(callback));
}
// The prefix is added before IS_HOST_CLIENT looks at the name, so the callback is kept for a test
// video as well.
void Control(const std::string& name, const std::string& parameter, bool test, VideoCallback callback) {
  IS_HOST_CLIENT(Tested(name, test), parameter, std::move(callback));
}
// The host receives the number as decimal text, for example 3 as "3".
void Control(const std::string& name, int index) { IS_HOST_CLIENT(name, std::to_string(index), nullptr); }
void Control(const std::string& name, ChannelCallback callback) {
  IS_HOST_CLIENT_CHANNEL(name, "", std::move(callback));
}
void Control(const std::string& name, const std::string& parameter, ChannelCallback callback) {
  IS_HOST_CLIENT_CHANNEL(name, parameter, std::move(callback));
}
void Control(const std::string& name, PathsCallback callback) { IS_HOST_AB_PATH(name, "", std::move(callback)); }
void Control(const std::string& name, TextCallback callback) { Is_HOST_RPK_YSVAL(name, std::move(callback)); }
}  // namespace ClientIdeSystem

// ---- the receiver ---------------------------------------------------------------------

Ref<ClientIdeMessage> ClientIdeMessage::instance_;

ClientIdeMessage* ClientIdeMessage::Instance() { return instance_.get(); }

// Makes the first receiver the lasting one, clears its settings and then tells the host that it is
// ready. Any later receiver removes itself.
void ClientIdeMessage::Awake() {
  // The initialiser of a static local runs once per process, so the reset is registered a single
  // time however many receivers awake.
  static const bool hooked = (Engine::AtEngineEnd([] { instance_.reset(); }), true);
  (void)hooked;
  // A second receiver, for instance from a scene loaded again, destroys its own object and returns
  // before the lines below. The first one keeps its settings and waiting callbacks, and no further
  // onReady is sent.
  if (instance_ && instance_.get() != this) {
    Log::Info("销毁自身");
    Engine::Get().Destroy(gameObject());
    return;
  }
  Log::Info("赋值自身instance");
  instance_ = Ref<ClientIdeMessage>(this);
  Engine::Get().DontDestroyOnLoad(gameObject());
  // Whatever the fields held before Awake is overwritten, so the settings start out as "none"
  // until callChannel fills them.
  initChannel = Channel::Null;
  mail.clear();
  showMail = moreGames = ysclBtn = showAdIcon = showLogout = showExit = showSideCard = false;
  platform = Platform::Null;
  safeSize = 0;
  // Comes last on purpose: if the host answers during this call, instance_ is already set and the
  // resets above can't wipe settings that have just arrived.
  ClientIdeSystem::Control(ClientIde::Ready);
}

// Copies the current fields, so a later callChannel doesn't alter a snapshot already handed out.
// The arguments follow the constructor's order, which differs from the order of the fields in the
// class.
ChannelObj ClientIdeMessage::Snapshot() const {
  return ChannelObj(initChannel, platform, mail, moreGames, ysclBtn, showMail, showAdIcon, showLogout, showExit,
                    showSideCard, safeSize);
}

// Reports a finished video. The text only has to be non-empty; empty text is ignored and the
// callback goes on waiting.
void ClientIdeMessage::callMsg(const std::string& info) {
  Log::Info("接收成功");
  if (info.empty() || !Action) return;
  // Cleared before it runs, so that the callback may ask for the next video.
  VideoCallback done = std::move(Action);
  // A moved-from std::function is left in an unspecified state, so it is emptied explicitly;
  // otherwise the `!Action` test could pass for a callback already spent.
  Action = nullptr;
  done(true);
}

// Ends the wait with false. Unlike callMsg it accepts empty text, so a failure without a reason
// still releases the callback.
void ClientIdeMessage::callFail(const std::string& info) {
  Log::Info("err：" + info);
  if (!Action) return;
  VideoCallback done = std::move(Action);
  // Has to precede the call: cleared afterwards, it would erase a callback that `done` had just
  // stored for a new video.
  Action = nullptr;
  done(false);
}

namespace {

// One channel setting: converted, or the message ends here (keys read
// before it stay applied).
const json* Setting(const json& o, const char* key) {
  // Points into `o`, so the result lives no longer than the parsed message. A key whose value is
  // JSON null counts as present and then fails the type checks of callChannel.
  auto it = o.find(key);
  return it == o.end() ? nullptr : &*it;
}
// A log line shows the start of a long value only.
std::string Clipped(const std::string& text) {
  constexpr size_t kShown = 200;
  return text.size() <= kShown ? text : text.substr(0, kShown) + "... (" + std::to_string(text.size()) + " bytes)";
}
// The replace handler matters because dump otherwise throws its own exception on invalid UTF-8,
// and the caller would not get the GameError that names the key.
[[noreturn]] void BadSetting(const char* key, const json& v, const char* want) {
  throw GameError(std::string("channel setting \"") + key + "\" is not " + want + ": " +
                  Clipped(v.dump(-1, ' ', false, json::error_handler_t::replace)));
}
// An absent key leaves `out` alone, so a message changes just the flags it names. Numbers and
// texts such as 1 or "true" are rejected, not converted.
void ReadFlag(const json& o, const char* key, bool& out) {
  if (const json* v = Setting(o, key)) {
    if (!v->is_boolean()) BadSetting(key, *v, "a JSON boolean");
    out = v->get<bool>();
  }
}

}  // namespace

// Applies the settings in the fixed order below, whatever their order in the text, and then
// answers one query. Given {"mail":"a","showMail":1}, mail becomes "a", showMail throws, and the
// waiting query stays in the queue for a later reply.
void ClientIdeMessage::callChannel(const std::string& info) {
  if (info.empty()) {
    // Empty text changes no field: the query is answered with the values now held, which are the
    // defaults only if no earlier message has set others.
    Log::Info("使用默认参数");
  } else {
    std::string error;
    json o = ParseJsonLimited(info, error);
    if (o.is_discarded()) throw GameError("channel settings are not valid JSON (" + error + "): " + Clipped(info));
    if (!o.is_object()) throw GameError("channel settings are not a JSON object: " + Clipped(info));
    if (const json* v = Setting(o, "channelName")) {
      // A wrong type and an unknown name end the same way, and initChannel keeps its earlier value
      // in both cases.
      if (!v->is_string() || !ParseChannel(v->get<std::string>(), initChannel))
        BadSetting("channelName", *v, "a channel name");
    }
    if (const json* v = Setting(o, "mail")) {
      if (!v->is_string()) BadSetting("mail", *v, "text");
      mail = v->get<std::string>();
    }
    ReadFlag(o, "moreGames", moreGames);
    ReadFlag(o, "ysclBtn", ysclBtn);
    ReadFlag(o, "showMail", showMail);
    ReadFlag(o, "showAdIcon", showAdIcon);
    ReadFlag(o, "showExit", showExit);
    ReadFlag(o, "showLogout", showLogout);
    if (const json* v = Setting(o, "platform")) {
      if (!v->is_string() || !ParsePlatform(v->get<std::string>(), platform))
        BadSetting("platform", *v, "a platform name");
    }
    ReadFlag(o, "showSideCard", showSideCard);
    if (const json* v = Setting(o, "safeSize")) {
      // Takes whole numbers that fit: 44 passes, while 44.0 is a JSON float and 2147483648 is one
      // past the int32_t maximum, so both are rejected.
      if (!ReadJsonInt32(*v, safeSize)) BadSetting("safeSize", *v, "a 32-bit JSON integer");
    }
  }
  // One reply serves exactly the oldest query.
  if (ActionCh.empty()) return;
  // Taken out of the queue before it runs, so a callback that asks again appends a new entry and
  // can't disturb its own.
  ChannelCallback oldest = std::move(ActionCh.front());
  ActionCh.erase(ActionCh.begin());
  // An empty callback still uses up its reply, which keeps the later queries paired with their
  // own. The snapshot is a temporary; a callback that needs it longer must copy it.
  if (oldest) oldest(Snapshot());
}

// Empty text is logged but still delivered, so the one who asked gets an answer either way.
void ClientIdeMessage::callYSVal(const std::string& text) {
  if (text.empty()) Log::Info("没有接收到参数");
  if (!ActionString) return;
  TextCallback done = std::move(ActionString);
  ActionString = nullptr;
  done(text);
}

// Our format for the asset-pack locations: a JSON array of strings (null
// entries read as ""), or `null` / "" for no packs. Anything else is
// rejected and the callback stays pending.
void ClientIdeMessage::callAbPath(const std::string& paths) {
  // The list is built in full before the callback is touched, which is what leaves the callback
  // waiting when a bad entry throws halfway.
  std::vector<std::string> list;
  if (!paths.empty()) {
    std::string error;
    json a = ParseJsonLimited(paths, error);
    if (a.is_discarded())
      throw GameError("asset-pack paths are not valid JSON (" + error + "): " + Clipped(paths));
    if (!(a.is_array() || a.is_null()))
      throw GameError("asset-pack paths are not a JSON array of strings: " + Clipped(paths));
    if (a.is_array()) {
      for (auto& e : a) {
        // A null entry keeps its place, so positions still match the host's array: ["a",null,"b"]
        // gives "a", "" and "b".
        if (e.is_null()) list.emplace_back();
        else if (e.is_string()) list.push_back(e.get<std::string>());
        else throw GameError("asset-pack paths are not a JSON array of strings: " + Clipped(paths));
      }
    }
  }
  if (!ActionAb) return;
  PathsCallback done = std::move(ActionAb);
  ActionAb = nullptr;
  done(list);
}

// Throws through CallBridgeTarget when there is no mask, whereas the show and hide handlers for
// ads log an error and return.
void ClientIdeMessage::abMask(const std::string& value) { CallBridgeTarget("ZantADMask", "Show", value); }

void ClientIdeMessage::callAcceptOperate(const std::string& type) {
  CallBridgeTarget("ZantOperateFunction", "AcceptOperate", type);
}

// Parses the host's text and passes on the record written out again. The view thus gets the known
// keys in a fixed order, with defaults for those the host left out. A bad record is logged and the
// view isn't called.
void ClientIdeMessage::callNaviteData(const std::string& text) {
  Log::Info("接受到调用命令================>");
  std::string why;
  auto record = ParseZantNaviteAdData(text, &why);
  if (!record) {
    Log::Error("原生加载失败");
    Log::Error("native ad record: " + why);
    return;
  }
  // Looking the view up first turns a missing one into a log line. A view that lacks the method
  // still throws from CallBridgeMethod.
  if (Component* view = FindBridgeTarget("ADCanvasInfo")) CallBridgeMethod(view, "showNativeAD", ToJson(*record));
  else Log::Error("请添加广告预制体");
}

void ClientIdeMessage::hideNavite(const std::string&) {
  if (Component* view = FindBridgeTarget("ADCanvasInfo")) CallBridgeMethod(view, "onCallNativeClose", "");
  else Log::Error("请添加广告预制体");
}

// Takes the same record format as callNaviteData, but shows it on the icon view.
void ClientIdeMessage::callIconNaviteData(const std::string& text) {
  std::string why;
  auto record = ParseZantNaviteAdData(text, &why);
  if (!record) {
    Log::Error("原生ICON加载失败");
    Log::Error("icon ad record: " + why);
    return;
  }
  if (Component* view = FindBridgeTarget("ADCanvasIconInfo"))
    CallBridgeMethod(view, "showNativeAD", ToJson(*record));
  else Log::Error("请添加广告预制体");
}

// The icon view's root is what it shows (`Icon_NativeGroup`); a view that
// has none set is shown or hidden as a whole.
void ClientIdeMessage::IconSetActive(const std::string& value) {
  Component* view = FindBridgeTarget("ADCanvasIconInfo");
  if (!view) throw GameError("no ADCanvasIconInfo in the scene for IconSetActive");
  GameObject* root = view->gameObject();
  // The field is found by its registered name, so this code needs no header of the view. The kind
  // is tested first because refOps is used for reference fields here.
  if (const FieldInfo* f = view->GetClass().FindField("Icon_NativeGroup"); f && f->kind == FieldKind::Ref) {
    if (Object* o = f->refOps->get(f->address(view))) {
      // The reference may name an object or a component on it; for a component, its object is
      // switched. A null reference leaves `root` as the view's own object.
      if (auto* g = dynamic_cast<GameObject*>(o)) root = g;
      else if (auto* c = dynamic_cast<Component*>(o)) root = c->gameObject();
    }
  }
  // Only the exact text "true" shows the icon; "True", "1" and empty text hide it.
  root->SetActive(value == "true");
}

void ClientIdeMessage::hideIconNavite(const std::string&) {
  if (Component* view = FindBridgeTarget("ADCanvasIconInfo")) CallBridgeMethod(view, "onCallNativeClose", "");
  else Log::Error("请添加ICON广告预制体");
}

// Just "jump" goes on to the game; any other text, empty included, opens the consent screen.
void ClientIdeMessage::callSHowPP(const std::string& j) {
  CallBridgeTarget("ZantPrivacyPolicy", j == "jump" ? "openGame" : "showPPScene", "");
}

// The names given as text are what messages are looked up by, so renaming a C++ method must leave
// its text unchanged, and a new host message needs a line here to be reachable.
RACER_REGISTER(ClientIdeMessage,
               c.Static("Instance", &ClientIdeMessage::instance_);
               c.Instance([]() -> Object* { return ClientIdeMessage::Instance(); });
               c.Field("Action", &ClientIdeMessage::Action);
               c.Field("ActionCh", &ClientIdeMessage::ActionCh);
               c.Field("ActionString", &ClientIdeMessage::ActionString);
               c.Field("ActionAb", &ClientIdeMessage::ActionAb);
               c.Field("initChannel", &ClientIdeMessage::initChannel);
               c.Field("mail", &ClientIdeMessage::mail);
               c.Field("showMail", &ClientIdeMessage::showMail);
               c.Field("moreGames", &ClientIdeMessage::moreGames);
               c.Field("ysclBtn", &ClientIdeMessage::ysclBtn);
               c.Field("showAdIcon", &ClientIdeMessage::showAdIcon);
               c.Field("showLogout", &ClientIdeMessage::showLogout);
               c.Field("showExit", &ClientIdeMessage::showExit);
               c.Field("showSideCard", &ClientIdeMessage::showSideCard);
               c.Field("platform", &ClientIdeMessage::platform);
               c.Field("safeSize", &ClientIdeMessage::safeSize);
               c.Message("callMsg", &ClientIdeMessage::callMsg);
               c.Message("callFail", &ClientIdeMessage::callFail);
               c.Message("callChannel", &ClientIdeMessage::callChannel);
               c.Message("callYSVal", &ClientIdeMessage::callYSVal);
               c.Message("callAbPath", &ClientIdeMessage::callAbPath);
               c.Message("abMask", &ClientIdeMessage::abMask);
               c.Message("callAcceptOperate", &ClientIdeMessage::callAcceptOperate);
               c.Message("callNaviteData", &ClientIdeMessage::callNaviteData);
               c.Message("hideNavite", &ClientIdeMessage::hideNavite);
               c.Message("callIconNaviteData", &ClientIdeMessage::callIconNaviteData);
               c.Message("IconSetActive", &ClientIdeMessage::IconSetActive);
               c.Message("hideIconNavite", &ClientIdeMessage::hideIconNavite);
               c.Message("callSHowPP", &ClientIdeMessage::callSHowPP))

}  // namespace racer
