// The native-ad record the host sends in "callNaviteData" and
// "callIconNaviteData". JSON keys are the field names, exactly.
//
// The ad views receive the record through their host-message-style method
// `showNativeAD`, as the record's JSON text written by ToJson (so every key
// is present and typed); they read it back with ParseZantNaviteAdData.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace racer {

struct ZantNaviteAdItem {
  std::string adId;   // echoed in every report
  std::string title;
  std::string desc;
  std::string source;  // the advertiser line
  std::string icon;    // picture address of the mini icon
  std::vector<std::string> imgUrlList;
  std::vector<std::string> videoUrlList;
  std::vector<std::string> videoRatio;
  std::string logoUrl;
  std::string clickBtnTxt;
  int32_t creativeType = 0;  // layout code
  int32_t interactionType = 0;
};

struct ZantADConfig {
  bool closeBgBtn = false;  // a tap on the close area counts as an ad click
  bool isTest = false;      // makes the close area visible
  bool isTextBtn = false;   // a tap on the text block counts as an ad click
  int32_t closeBtnWidth = 0;
  int32_t closeBtnHeight = 0;
  int32_t closePosX = 0;
  int32_t closePosY = 0;  // measured downward
};

struct ZantIconAd {
  int32_t type = 0;        // 2: mini icon; anything else: the full layout inside the icon view
  std::string horizontal;  // "left", "right", anything else: centre
  std::string vertical;    // "top", "bottom", anything else: middle
  int32_t horizontal_num = 0;
  int32_t vertical_num = 0;
};

struct ZantNaviteAdData {
  std::vector<ZantNaviteAdItem> adList;  // only the first entry is used
  int32_t code = 0;                      // drawn only when 200
  ZantADConfig config;
  ZantIconAd icon;
};

// Fills the record by field names. Missing keys and null values keep their
// defaults; other keys are ignored. Nothing (with `error` set) when the text
// is not a JSON object or a known key holds a value of the wrong kind (a
// string for a number, a fraction for an int, a number outside 32 bits).
std::optional<ZantNaviteAdData> ParseZantNaviteAdData(std::string_view text, std::string* error = nullptr);

// Every field, in declaration order.
std::string ToJson(const ZantNaviteAdData& d);
std::string ToJson(const ZantADConfig& c);
std::string ToJson(const ZantIconAd& i);

}  // namespace racer
