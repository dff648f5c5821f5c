// The desktop host's settings: what it answers a channel query with, how
// long a rewarded video runs, where the privacy texts and asset packs are,
// and whether it starts promotion events. Read from a JSON file (see
// docs/host.md); every missing key keeps the default below.
#pragma once
#include <string>
#include <vector>

namespace racer {

struct DesktopSettings {
  // Sent in every "callChannel". On a desktop the game's own exit panel
  // and privacy button serve, there is no channel account to log out of,
  // and no ad icons, side bar or page of further games.
  std::string channelName = "other";
  std::string platform = "Pc";
  std::string mail = "racer.support@example.com";
  bool moreGames = false;
  bool ysclBtn = true;
  bool showMail = true;
  bool showAdIcon = false;
  bool showLogout = false;
  bool showExit = true;
  bool showSideCard = false;
  int safeSize = 0;

  double videoSeconds = 2.0;     // length of a rewarded video
  bool headlessWatched = true;   // how a video ends without a window

  std::string privacyEn = "Host/privacy_en.txt";  // asset paths or absolute files
  std::string privacyZh = "Host/privacy_zh.txt";
  // A channel that asks for the player's consent: the host answers
  // "onReady" with "callSHowPP" (the game shows its consent dialog unless
  // the player agreed before).
  bool askConsent = false;

  // Sample native ads: answered to "ADShowNative"/"TestADShowNative"
  // ("callNaviteData") and "showIconNavtive" ("callIconNaviteData") when
  // enabled. The records are JSON texts; "{pictures}" in them becomes the
  // address of the host's loopback picture server, which serves the
  // pictures of the asset folder `adPictures`.
  bool adsEnabled = false;
  std::string adPictures = "UI/Sprites";
  std::string nativeAd;
  std::string iconAd;

  std::vector<std::string> assetPacks;  // answered to "onAbPath"

  // Promotion events: off unless the settings switch them on. Each
  // "onReqOperate" then answers with the next type, in turn.
  bool operationsEnabled = false;
  std::vector<std::string> operationTypes{"Lucky bag rain", "Random props"};
};

// Applies the keys of `text` over `out`. Each problem (not JSON, an unknown
// key, a value of the wrong kind, a channel or platform name the game does
// not know) is added to `problems` and leaves that setting as it was.
void ParseDesktopSettings(const std::string& text, DesktopSettings& out, std::vector<std::string>& problems);

// The "callChannel" argument for these settings.
std::string ChannelJson(const DesktopSettings& s);

}  // namespace racer
