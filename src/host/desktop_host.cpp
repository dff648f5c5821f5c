/*
 * Answers the game's host calls on a desktop. Invoke picks a branch by method name; an answer to
 * the game goes through Post, while what a player should see goes to the presenter in screens_.
 * Some answers come later, from a callback the presenter keeps and runs, for instance while Poll
 * drives it, so a rewarded video carries a token that tells a current answer from an outdated one.
 * MakeDesktopHost reads the settings before it creates the host, which keeps its own copy of them.
 */
#include "host/desktop_host.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "bridge/client_ide.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace racer {

namespace {

// Reads in binary mode, so the bytes and line ends arrive as stored. When the file cannot be
// opened, `out` keeps its old content; an empty file counts as read and gives "".
bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// Requests the desktop has no advertising or store page for: logged only.
const std::set<std::string>& LoggedOnly() {
  static const std::set<std::string> names = {
      ClientIde::Native, ClientIde::TestNative, ClientIde::NativeNt, ClientIde::HideNative,
      ClientIde::Interstitial, ClientIde::TestInterstitial, ClientIde::iconNative, ClientIde::MoreExciting,
      ClientIde::onSideBar, ClientIde::onInit, ClientIde::EnterGame,
      "reportAdShow", "reportAdClick", "startDownload", "reportAdclose",
      "icon_reportAdShow", "icon_reportAdClick", "icon_startDownload", "icon_reportAdclose"};
  return names;
}

}  // namespace

DesktopHost::DesktopHost(Engine& engine, DesktopSettings settings, std::unique_ptr<HostScreens> screens)
    : engine_(engine), settings_(std::move(settings)), screens_(std::move(screens)) {
  // Reads settings_ and not the parameter, which has been moved from by now.
  if (!screens_) screens_ = std::make_unique<HeadlessScreens>(settings_.videoSeconds, settings_.headlessWatched);
  chinese_ = IsChineseSystemLanguage(engine_.systemLanguage());
}

// A null presenter is ignored, so screens_ is set from construction on and the other methods use
// it without a check.
void DesktopHost::SetScreens(std::unique_ptr<HostScreens> screens) {
  if (!screens) return;
  ++videoToken_;  // a video of the old presenter no longer answers
  screens_ = std::move(screens);
}

// Answers travel as a message to kReceiverObject; while no `post` callback is installed they are
// dropped.
void DesktopHost::Post(const std::string& method, const std::string& arg) {
  if (post) post({kReceiverObject, method, arg});
}

void DesktopHost::Poll(double realDt) { screens_->Poll(realDt); }

bool DesktopHost::InvokeNoArgs(const std::string& method) {
  (void)method;
  return false;
}

// Tries the configured path as an asset first and then as a plain file path, so the settings may
// name either.
std::string DesktopHost::PrivacyText() const {
  const std::string& path = chinese_ ? settings_.privacyZh : settings_.privacyEn;
  std::string text;
  std::string located = engine_.resources().Locate(path);
  if (!located.empty() && ReadFile(located, text)) return text;
  if (ReadFile(path, text)) return text;
  Log::Error("desktop host: cannot read the privacy text " + path);
  return "-1";
}

void DesktopHost::ShowVideo(const std::string& key) {
  // The callback keeps the number its video was given. If video 1 is followed by video 2,
  // videoToken_ is 2 and a late answer from the first finds 1 != 2 and posts nothing, so one
  // request cannot be rewarded through another's callback.
  int token = ++videoToken_;
  screens_->Video(key, [this, token, key](bool watched) {
    if (token != videoToken_) return;
    // A completed view must carry text: an empty "callMsg" is not an answer.
    if (watched) Post("callMsg", "rewarded:" + key);
    else Post("callFail", "skipped:" + key);
  });
}

std::string DesktopHost::AdRecord(const std::string& record) {
  // Started on demand, so a host that never sends a sample ad runs no picture server.
  if (!pictures_) pictures_ = std::make_unique<PictureServer>(engine_.resources().assetDir() + "/" + settings_.adPictures);
  std::string out = record;
  const std::string mark = "{pictures}", url = pictures_->url();
  // The search resumes behind the inserted address, so the replacement is not scanned again and
  // the loop ends even if the address held the mark.
  for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + url.size()))
    out.replace(at, mark.size(), url);
  return out;
}

void DesktopHost::Invoke(const std::string& method, const std::string& parameter) {
  if (method == ClientIde::Ready) {
    if (settings_.askConsent) Post("callSHowPP", "ask");
    return;
  }
  // With ads switched off or no record configured, the native and icon requests fall past the two
  // sample branches to LoggedOnly, which logs them and sends no answer.
  const bool nativeAd = method == ClientIde::Native || method == ClientIde::TestNative;
  if (settings_.adsEnabled && nativeAd && !settings_.nativeAd.empty()) {
    Log::Info("desktop host: " + method + " " + parameter + ": a sample native ad");
    Post("callNaviteData", AdRecord(settings_.nativeAd));
  } else if (settings_.adsEnabled && method == ClientIde::iconNative && !settings_.iconAd.empty()) {
    Log::Info("desktop host: " + method + " " + parameter + ": a sample icon ad");
    Post("callIconNaviteData", AdRecord(settings_.iconAd));
  } else if (method == ClientIde::ChannelInfo) {
    Post("callChannel", ChannelJson(settings_));
  } else if (method == ClientIde::Video || method == ClientIde::TestVideo) {
    ShowVideo(parameter);
  } else if (method == ClientIde::Alert || method == ClientIde::Toast) {
    screens_->Toast(parameter);
  } else if (method == ClientIde::Quit) {
    // Where the channel lets the game ask (its exit panel), the player has
    // already said yes there: asking again in a dialog of ours would be a
    // second question for one decision.
    if (settings_.showExit) {
      Log::Info("desktop host: quit (confirmed in the game)");
      engine_.Quit();
      return;
    }
    screens_->ConfirmQuit([this](bool yes) {
      if (!yes) return;
      Log::Info("desktop host: quit");
      engine_.Quit();
    });
  } else if (method == ClientIde::Logout) {
    screens_->ConfirmLogout([](bool yes) {
      if (yes) Log::Info("desktop host: logged out (a desktop player has no channel account)");
    });
  } else if (method == ClientIde::Yscl) {
    screens_->Privacy(PrivacyText());
  } else if (method == ClientIde::YsclVal) {
    // The same text as for Yscl, but handed to the game instead of shown by the presenter.
    Post("callYSVal", PrivacyText());
  } else if (method == ClientIde::vibShort) {
    screens_->Vibrate(0.1f);
  } else if (method == ClientIde::vibLong) {
    screens_->Vibrate(0.4f);
  } else if (method == ClientIde::ABPath) {
    // The packs go out as one JSON array; with none configured the answer is "[]".
    Post("callAbPath", nlohmann::json(settings_.assetPacks).dump());
  } else if (method == ClientIde::ReqOperate) {
    // The emptiness test also protects the modulo below from a division by zero. With two types
    // the counter gives index 0, 1, 0, 1 and so on; when promotions are off nothing is posted.
    if (settings_.operationsEnabled && !settings_.operationTypes.empty()) {
      const std::string& type = settings_.operationTypes[nextOperation_++ % settings_.operationTypes.size()];
      Log::Info("desktop host: promotion \"" + type + "\"");
      Post("callAcceptOperate", type);
    }
  } else if (method.find("report") != std::string::npos || method.ends_with("startDownload")) {
    Log::Info("desktop host: ad report " + method + " \"" + parameter + "\"");
  } else if (LoggedOnly().count(method)) {
    Log::Info("desktop host: " + method + " " + parameter + " (nothing to show on desktop)");
  } else {
    // An unknown name is an error rather than a log line, so a method added to the game needs a
    // branch here or an entry in LoggedOnly.
    throw GameError("the desktop host has no method " + method);
  }
}

std::unique_ptr<DesktopHost> MakeDesktopHost(Engine& engine, const std::string& file) {
  DesktopSettings settings;
  // A file named by the caller is used as given; only an empty name leads to the search in the
  // assets.
  std::string path = file.empty() ? engine.resources().Locate("Host/desktop.json") : file;
  std::string text;
  if (path.empty()) {
    Log::Info("desktop host: no Host/desktop.json in the assets; built-in settings");
  } else if (!ReadFile(path, text)) {
    Log::Error("desktop host: cannot read the settings file " + path + "; built-in settings");
  } else {
    std::vector<std::string> problems;
    ParseDesktopSettings(text, settings, problems);
    for (auto& p : problems) Log::Error("desktop host: " + path + ": " + p);
  }
  // No presenter is passed, so the host starts headless until SetScreens gives it one.
  return std::make_unique<DesktopHost>(engine, std::move(settings));
}

}  // namespace racer
