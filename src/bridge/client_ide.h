// The host bridge: the one way out to the host activity (ClientIdeSystem)
// and the one way in (the receiver ClientIdeMessage).
#pragma once
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/gameobject.h"

namespace racer {

// Method names of the host protocol.
namespace ClientIde {
// These texts go to the host as they stand, so spellings such as "ADShowTost" and
// "showIconNavtive" belong to the protocol and can't be corrected on this side alone.
inline constexpr const char* Interstitial = "ADInterstitial";
inline constexpr const char* Video = "ADShowVideo";
inline constexpr const char* NativeNt = "ADShowNativeNt";
inline constexpr const char* Native = "ADShowNative";
inline constexpr const char* iconNative = "showIconNavtive";
inline constexpr const char* HideNative = "ADHideNative";
inline constexpr const char* Quit = "ADShowQuit";
inline constexpr const char* MoreExciting = "ADShowMoreExciting";
inline constexpr const char* Yscl = "YinSiZhengCe";
inline constexpr const char* YsclVal = "YinSiZhengCeVal";
inline constexpr const char* Alert = "ADShowAlert";
inline constexpr const char* Toast = "ADShowTost";
// The Test names equal "Test" plus the plain name. The Control overloads with a `test` flag build
// them that way, so a change to either form must be made to both.
inline constexpr const char* TestNative = "TestADShowNative";
inline constexpr const char* TestInterstitial = "TestADInterstitial";
inline constexpr const char* TestVideo = "TestADShowVideo";
// Sent by the receiver at the end of its Awake.
inline constexpr const char* Ready = "onReady";
inline constexpr const char* ChannelInfo = "onChannelInfo";
inline constexpr const char* Logout = "onLogout";
inline constexpr const char* ABPath = "onAbPath";
inline constexpr const char* ReqOperate = "onReqOperate";
inline constexpr const char* onSideBar = "onShowSideCardView";
inline constexpr const char* onInit = "onInit";
inline constexpr const char* EnterGame = "onEnterGame";
inline constexpr const char* vibShort = "onVibrateShort";
inline constexpr const char* vibLong = "onVibrateLong";
}  // namespace ClientIde

// Operation keys naming a promotion event.
namespace ZantOperate {
inline constexpr const char* LBR = "Lucky bag rain";
inline constexpr const char* RP = "Random props";
}  // namespace ZantOperate

// Values count up from Null = 0 to other = 25, and the RACER_ENUM table below repeats each number.
// Inserting a name in the middle shifts all that follow, so the table has to be renumbered with
// it.
enum class Channel : int32_t {
  Null = 0, vivo, huawei, huawei_o, huawei_blank, test, xiaomi, oppo, honor, honor_o, douyin, douyin_rpk,
  vivo_rpk, vivo_o_rpk, oppo_rpk, oppo_o_rpk, xiaomi_rpk, xiaomi_o_rpk, huawei_rpk, huawei_o_rpk, honor_rpk,
  honor_o_rpk, google, g233, wx, other
};
// Zero is Android, and "none" is Null = 6. A zero-filled Platform therefore reads as Android,
// which is why the receiver sets Null explicitly.
enum class Platform : int32_t { Android = 0, Ios, WebGL, Rpk, Ohter, Pc, Null };

// These texts are what ParseChannel accepts from the host and what ChannelName returns: "wx"
// parses to 24, while "WX" fails.
RACER_ENUM(Channel, {{0, "Null"}, {1, "vivo"}, {2, "huawei"}, {3, "huawei_o"}, {4, "huawei_blank"}, {5, "test"},
                     {6, "xiaomi"}, {7, "oppo"}, {8, "honor"}, {9, "honor_o"}, {10, "douyin"}, {11, "douyin_rpk"},
                     {12, "vivo_rpk"}, {13, "vivo_o_rpk"}, {14, "oppo_rpk"}, {15, "oppo_o_rpk"}, {16, "xiaomi_rpk"},
                     {17, "xiaomi_o_rpk"}, {18, "huawei_rpk"}, {19, "huawei_o_rpk"}, {20, "honor_rpk"},
                     {21, "honor_o_rpk"}, {22, "google"}, {23, "g233"}, {24, "wx"}, {25, "other"}})
RACER_ENUM(Platform, {{0, "Android"}, {1, "Ios"}, {2, "WebGL"}, {3, "Rpk"}, {4, "Ohter"}, {5, "Pc"}, {6, "Null"}})

const char* ChannelName(Channel c);
// Gives "?" for a value outside the table, as ChannelName does; never null.
const char* PlatformName(Platform p);
bool ParseChannel(const std::string& text, Channel& out);    // exact names only
// `out` keeps its old value when the text is unknown.
bool ParsePlatform(const std::string& text, Platform& out);

// An immutable snapshot of the channel settings.
class ChannelObj {
 public:
  ChannelObj(Channel initChannel, Platform platform, std::string mail, bool moreGames, bool ysclBtn, bool showMail,
             bool showAdIcon, bool showLogout, bool showExit, bool showSideCard, int32_t safeSize);
  Channel initChannel() const { return initChannel_; }
  // Refers to text inside this snapshot. A channel callback receives a temporary, so copy the text
  // to keep it.
  const std::string& mail() const { return mail_; }
  bool moreGames() const { return moreGames_; }
  bool ysclBtn() const { return ysclBtn_; }
  bool showMail() const { return showMail_; }
  bool showAdIcon() const { return showAdIcon_; }
  bool showLogout() const { return showLogout_; }
  bool showExit() const { return showExit_; }
  bool showSideCard() const { return showSideCard_; }
  Platform platform() const { return platform_; }
  int32_t safeSize() const { return safeSize_; }

 private:
  // Members are initialised in this order, whatever the order of the constructor's parameters.
  Channel initChannel_;
  std::string mail_;
  bool moreGames_, ysclBtn_, showMail_, showAdIcon_, showLogout_, showExit_, showSideCard_;
  Platform platform_;
  int32_t safeSize_;
};

using VideoCallback = std::function<void(bool)>;
using ChannelCallback = std::function<void(const ChannelObj&)>;
using TextCallback = std::function<void(const std::string&)>;
using PathsCallback = std::function<void(const std::vector<std::string>&)>;

// The static call layer: every overload funnels into one of four senders.
namespace ClientIdeSystem {
void Control(const std::string& name);
// With `test` true, "Test" is put before the name; the parameter sent is empty.
void Control(const std::string& name, bool test);
void Control(const std::string& name, const std::string& parameter);
// Needed for string literals: turning a pointer into bool is a built-in conversion and would win
// over building a std::string, so a literal would otherwise select the `test` overload.
void Control(const std::string& name, const char* parameter);
void Control(const std::string& name, const std::string& parameter, bool test);
// The callback is kept for the video names alone. It gets true from callMsg and false from
// callFail.
void Control(const std::string& name, const std::string& parameter, VideoCallback callback);
void Control(const std::string& name, const std::string& parameter, bool test, VideoCallback callback);
void Control(const std::string& name, int index);
// Waits in a queue; each callChannel that succeeds answers the oldest entry.
void Control(const std::string& name, ChannelCallback callback);
void Control(const std::string& name, const std::string& parameter, ChannelCallback callback);
// Answered by callAbPath. A newer request replaces one still waiting.
void Control(const std::string& name, PathsCallback callback);
// Answered by callYSVal, also from a single slot.
void Control(const std::string& name, TextCallback callback);

// A lambda without captures also converts to bool, which would make the
// calls above ambiguous; these send lambdas to the callback overloads.
template <class F>
  requires std::is_class_v<std::remove_cvref_t<F>> && std::is_invocable_v<F&, bool>
void Control(const std::string& name, const std::string& parameter, F&& callback) {
  // Wrapping the lambda in the exact type selects the plain overload, which wins over a template
  // on an equal match, so the call doesn't come back here.
  Control(name, parameter, VideoCallback(std::forward<F>(callback)));
}
// The templates choose by what the lambda can be called with. A lambda taking `auto` fits several
// of them and is ambiguous, so its parameter type has to be spelled out.
template <class F>
  requires std::is_class_v<std::remove_cvref_t<F>> && std::is_invocable_v<F&, const ChannelObj&>
void Control(const std::string& name, const std::string& parameter, F&& callback) {
  Control(name, parameter, ChannelCallback(std::forward<F>(callback)));
}
template <class F>
  requires std::is_class_v<std::remove_cvref_t<F>> && std::is_invocable_v<F&, const ChannelObj&>
void Control(const std::string& name, F&& callback) {
  Control(name, ChannelCallback(std::forward<F>(callback)));
}
template <class F>
  requires std::is_class_v<std::remove_cvref_t<F>> && std::is_invocable_v<F&, const std::vector<std::string>&>
void Control(const std::string& name, F&& callback) {
  Control(name, PathsCallback(std::forward<F>(callback)));
}
// Anything that also converts to std::string is excluded and left to the overload that takes a
// text parameter.
template <class F>
  requires std::is_class_v<std::remove_cvref_t<F>> && std::is_invocable_v<F&, const std::string&> &&
           (!std::is_convertible_v<F, std::string>)
void Control(const std::string& name, F&& callback) {
  Control(name, TextCallback(std::forward<F>(callback)));
}
}  // namespace ClientIdeSystem

// The object that receives host messages; the game and the host address it by
// this name.
inline constexpr const char* kReceiverObject = "ClientIdeMessage";

// The receiver component (its object is named kReceiverObject).
class ClientIdeMessage : public Component {
  RACER_CLASS(ClientIdeMessage, Component)
  static ClientIdeMessage* Instance();

  // Waiting video callback, at most one; callMsg or callFail empties it before running it.
  VideoCallback Action;
  // Waiting channel queries, oldest first. The order is the only link between a query and its
  // reply, so entries must not be rearranged.
  std::vector<ChannelCallback> ActionCh;
  TextCallback ActionString;
  PathsCallback ActionAb;

  // Channel settings as last applied. They persist between messages, and a message changes just
  // the keys it carries.
  Channel initChannel = Channel::Null;
  std::string mail;
  bool showMail = false, moreGames = false, ysclBtn = false, showAdIcon = false, showLogout = false,
       showExit = false, showSideCard = false;
  Platform platform = Platform::Null;
  int32_t safeSize = 0;

  // Must have run before a call that keeps a callback; until then Instance() is null and such a
  // call throws.
  void Awake() override;
  ChannelObj Snapshot() const;

  // Host messages.
  void callMsg(const std::string& info);
  void callFail(const std::string& info);
  // Throws GameError at the first bad setting; those applied before it stay, and the waiting query
  // isn't answered.
  void callChannel(const std::string& info);
  void callYSVal(const std::string& text);
  void callAbPath(const std::string& paths);
  void abMask(const std::string& value);
  void callAcceptOperate(const std::string& type);
  void callNaviteData(const std::string& json);
  void hideNavite(const std::string&);
  void callIconNaviteData(const std::string& json);
  // Throws when the icon view is missing, unlike hideIconNavite, which logs.
  void IconSetActive(const std::string& value);
  void hideIconNavite(const std::string&);
  void callSHowPP(const std::string& j);

 private:
  // The role holder, shared by all receivers; reads null once it is gone.
  static Ref<ClientIdeMessage> instance_;
};

}  // namespace racer
