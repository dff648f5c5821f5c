/*
 * Turns the settings text into a DesktopSettings and the channel part of one back into JSON.
 * ParseDesktopSettings walks the document section by section through a SettingsReader, which
 * writes a field only when its value has the right kind and otherwise adds a line to the shared
 * problem list. Parsing therefore goes on after a bad value, and the caller gets the good settings
 * together with the complaints.
 */
#include "host/desktop_settings.h"

#include <nlohmann/json.hpp>

#include "bridge/client_ide.h"
#include "bridge/json_int.h"
#include "engine/json_limits.h"

namespace racer {
using nlohmann::json;

namespace {

// Holds a reference to the caller's problem list, which must outlive it. In the typed readers an
// absent key is no problem: the output simply keeps what it had.
class SettingsReader {
 public:
  explicit SettingsReader(std::vector<std::string>& problems) : problems_(problems) {}

  // Reports keys of `o` that are not in `known`.
  void OnlyKnown(const json& o, const std::string& where, std::initializer_list<const char*> known) {
    // `where` is the section prefix with its dot, so a stray key "length" in the video section is
    // reported as "unknown setting video.length". The key is only reported; the rest of the
    // section is still read.
    for (auto it = o.begin(); it != o.end(); ++it) {
      bool ok = false;
      for (const char* k : known) ok = ok || it.key() == k;
      if (!ok) problems_.push_back("unknown setting " + where + it.key());
    }
  }
  void Flag(const json& o, const std::string& where, const char* key, bool& out) {
    if (const json* v = Get(o, key)) {
      if (v->is_boolean()) out = v->get<bool>();
      else Bad(where, key, "true or false");
    }
  }
  void Text(const json& o, const std::string& where, const char* key, std::string& out) {
    if (const json* v = Get(o, key)) {
      if (v->is_string()) out = v->get<std::string>();
      else Bad(where, key, "text");
    }
  }
  void Int(const json& o, const std::string& where, const char* key, int32_t& out) {
    if (const json* v = Get(o, key))
      if (!ReadJsonInt32(*v, out)) Bad(where, key, "a whole number");
  }
  void Seconds(const json& o, const std::string& where, const char* key, double& out) {
    if (const json* v = Get(o, key)) {
      // Both ends are allowed, so 0 is a valid length. The kind is tested first because
      // get<double>() throws on a value such as a text.
      if (v->is_number() && v->get<double>() >= 0 && v->get<double>() <= 3600) out = v->get<double>();
      else Bad(where, key, "seconds between 0 and 3600");
    }
  }
  // All or nothing: one element that is not a text rejects the whole list and keeps the old one.
  // An empty list is accepted and replaces the default.
  void Texts(const json& o, const std::string& where, const char* key, std::vector<std::string>& out) {
    if (const json* v = Get(o, key)) {
      bool ok = v->is_array();
      if (ok)
        for (auto& e : *v) ok = ok && e.is_string();
      if (ok) out = v->get<std::vector<std::string>>();
      else Bad(where, key, "a list of texts");
    }
  }
  // An object-valued section; null when absent or not an object.
  const json* Section(const json& o, const char* key) {
    // Absent and wrong kind both give null, so callers need one test, but only the wrong kind is
    // reported.
    const json* v = Get(o, key);
    if (v && !v->is_object()) {
      Bad("", key, "an object");
      return nullptr;
    }
    return v;
  }
  // Completes a sentence, so `want` must read well after "is not": "setting video.seconds is not
  // seconds between 0 and 3600".
  void Bad(const std::string& where, const char* key, const char* want) {
    problems_.push_back("setting " + where + key + " is not " + want);
  }

 private:
  // The pointer leads into the parsed document and is valid only as long as that document lives.
  static const json* Get(const json& o, const char* key) {
    auto it = o.find(key);
    return it == o.end() ? nullptr : &*it;
  }
  std::vector<std::string>& problems_;
};

}  // namespace

void ParseDesktopSettings(const std::string& text, DesktopSettings& s, std::vector<std::string>& problems) {
  std::string error;
  json root = ParseJsonLimited<json>(text, error, /*comments=*/true);
  // Text that does not parse ends the work before any setting is touched, so `s` keeps all its
  // values.
  if (root.is_discarded()) {
    problems.push_back("the settings are not a JSON object (" + error + ")");
    return;
  }
  // Valid JSON can still be a list or a bare number, which has no keys to look up.
  if (!root.is_object()) {
    problems.push_back("the settings are not a JSON object");
    return;
  }
  SettingsReader r(problems);
  r.OnlyKnown(root, "", {"channel", "video", "privacy", "assetPacks", "operations", "ads"});
  if (const json* c = r.Section(root, "channel")) {
    const std::string w = "channel.";
    r.OnlyKnown(*c, w, {"channelName", "platform", "mail", "moreGames", "ysclBtn", "showMail", "showAdIcon",
                        "showLogout", "showExit", "showSideCard", "safeSize"});
    // The names are read into copies and checked before they are stored. A platform name that
    // ParsePlatform turns down is reported and s.platform stays as it was; the parsed `ch` and `p`
    // serve only this check.
    std::string name = s.channelName, platform = s.platform;
    r.Text(*c, w, "channelName", name);
    Channel ch;
    if (ParseChannel(name, ch)) s.channelName = name;
    else r.Bad(w, "channelName", "a channel name the game knows");
    r.Text(*c, w, "platform", platform);
    Platform p;
    if (ParsePlatform(platform, p)) s.platform = platform;
    else r.Bad(w, "platform", "a platform name the game knows");
    r.Text(*c, w, "mail", s.mail);
    r.Flag(*c, w, "moreGames", s.moreGames);
    r.Flag(*c, w, "ysclBtn", s.ysclBtn);
    r.Flag(*c, w, "showMail", s.showMail);
    r.Flag(*c, w, "showAdIcon", s.showAdIcon);
    r.Flag(*c, w, "showLogout", s.showLogout);
    r.Flag(*c, w, "showExit", s.showExit);
    r.Flag(*c, w, "showSideCard", s.showSideCard);
    r.Int(*c, w, "safeSize", s.safeSize);
  }
  if (const json* v = r.Section(root, "video")) {
    r.OnlyKnown(*v, "video.", {"seconds", "headlessWatched"});
    r.Seconds(*v, "video.", "seconds", s.videoSeconds);
    r.Flag(*v, "video.", "headlessWatched", s.headlessWatched);
  }
  if (const json* p = r.Section(root, "privacy")) {
    r.OnlyKnown(*p, "privacy.", {"en", "zh", "askConsent"});
    r.Text(*p, "privacy.", "en", s.privacyEn);
    r.Text(*p, "privacy.", "zh", s.privacyZh);
    r.Flag(*p, "privacy.", "askConsent", s.askConsent);
  }
  if (const json* a = r.Section(root, "ads")) {
    r.OnlyKnown(*a, "ads.", {"enabled", "pictures", "native", "icon"});
    r.Flag(*a, "ads.", "enabled", s.adsEnabled);
    r.Text(*a, "ads.", "pictures", s.adPictures);
    // Each record is kept as one line of JSON text, since the host later sends it as a string
    // argument. The error handler replaces bytes that are not valid UTF-8, where the default one
    // would throw.
    for (auto [key, out] : {std::pair{"native", &s.nativeAd}, {"icon", &s.iconAd}}) {
      auto it = a->find(key);
      if (it == a->end()) continue;
      if (it->is_object()) *out = it->dump(-1, ' ', false, json::error_handler_t::replace);
      else r.Bad("ads.", key, "an ad record (a JSON object)");
    }
  }
  // The pack list sits at the top level of the document, hence the empty prefix in its messages.
  r.Texts(root, "", "assetPacks", s.assetPacks);
  if (const json* o = r.Section(root, "operations")) {
    r.OnlyKnown(*o, "operations.", {"enabled", "types"});
    r.Flag(*o, "operations.", "enabled", s.operationsEnabled);
    r.Texts(*o, "operations.", "types", s.operationTypes);
  }
}

std::string ChannelJson(const DesktopSettings& s) {
  // An ordered_json keeps the keys in the order written here; the plain json type would sort them
  // by name.
  nlohmann::ordered_json j = {{"channelName", s.channelName}, {"platform", s.platform},
                              {"mail", s.mail},               {"moreGames", s.moreGames},
                              {"ysclBtn", s.ysclBtn},         {"showMail", s.showMail},
                              {"showAdIcon", s.showAdIcon},   {"showLogout", s.showLogout},
                              {"showExit", s.showExit},       {"showSideCard", s.showSideCard},
                              {"safeSize", s.safeSize}};
  // The output is a single line without spaces. Invalid UTF-8 in a text is replaced instead of
  // throwing.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace racer
