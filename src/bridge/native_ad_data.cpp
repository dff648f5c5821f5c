#include "bridge/native_ad_data.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace racer {
using nlohmann::ordered_json;

namespace {

// Reads one record field by field; the first mismatch stops the whole record.
class Reader {
 public:
  explicit Reader(std::string& error) : error_(error) {}

  bool Str(const ordered_json& o, const char* key, std::string& out) {
    const ordered_json* v = Get(o, key);
    if (!v) return ok_;
    if (v->is_string()) out = v->get<std::string>();
    else Fail(key, "text");
    return ok_;
  }
  bool Int(const ordered_json& o, const char* key, int32_t& out) {
    const ordered_json* v = Get(o, key);
    if (!v) return ok_;
    if (v->is_number_integer()) {
      if (v->is_number_unsigned()) {
        auto u = v->get<uint64_t>();
        if (u <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) out = static_cast<int32_t>(u);
        else Fail(key, "a 32-bit integer");
      } else {
        auto i = v->get<int64_t>();
        if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max())
          out = static_cast<int32_t>(i);
        else Fail(key, "a 32-bit integer");
      }
    } else {
      Fail(key, "an integer");
    }
    return ok_;
  }
  bool Bool(const ordered_json& o, const char* key, bool& out) {
    const ordered_json* v = Get(o, key);
    if (!v) return ok_;
    if (v->is_boolean()) out = v->get<bool>();
    else Fail(key, "true or false");
    return ok_;
  }
  bool Strings(const ordered_json& o, const char* key, std::vector<std::string>& out) {
    const ordered_json* v = Get(o, key);
    if (!v) return ok_;
    if (!v->is_array()) return Fail(key, "a list of texts");
    out.clear();
    for (auto& e : *v) {
      if (e.is_null()) out.emplace_back();
      else if (e.is_string()) out.push_back(e.get<std::string>());
      else return Fail(key, "a list of texts");
    }
    return ok_;
  }
  // An object-valued field; null when absent or null.
  const ordered_json* Object(const ordered_json& o, const char* key) {
    const ordered_json* v = Get(o, key);
    if (v && !v->is_object()) {
      Fail(key, "an object");
      return nullptr;
    }
    return v;
  }
  const ordered_json* Array(const ordered_json& o, const char* key) {
    const ordered_json* v = Get(o, key);
    if (v && !v->is_array()) {
      Fail(key, "a list");
      return nullptr;
    }
    return v;
  }
  bool Fail(const std::string& key, const char* want) {
    if (ok_) error_ = "\"" + key + "\" is not " + want;
    ok_ = false;
    return false;
  }
  bool ok() const { return ok_; }

 private:
  const ordered_json* Get(const ordered_json& o, const char* key) {
    if (!ok_) return nullptr;
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return nullptr;
    return &*it;
  }
  std::string& error_;
  bool ok_ = true;
};

void ReadItem(Reader& r, const ordered_json& o, ZantNaviteAdItem& it) {
  r.Str(o, "adId", it.adId);
  r.Str(o, "title", it.title);
  r.Str(o, "desc", it.desc);
  r.Str(o, "source", it.source);
  r.Str(o, "icon", it.icon);
  r.Strings(o, "imgUrlList", it.imgUrlList);
  r.Strings(o, "videoUrlList", it.videoUrlList);
  r.Strings(o, "videoRatio", it.videoRatio);
  r.Str(o, "logoUrl", it.logoUrl);
  r.Str(o, "clickBtnTxt", it.clickBtnTxt);
  r.Int(o, "creativeType", it.creativeType);
  r.Int(o, "interactionType", it.interactionType);
}

void ReadConfig(Reader& r, const ordered_json& o, ZantADConfig& c) {
  r.Bool(o, "closeBgBtn", c.closeBgBtn);
  r.Bool(o, "isTest", c.isTest);
  r.Bool(o, "isTextBtn", c.isTextBtn);
  r.Int(o, "closeBtnWidth", c.closeBtnWidth);
  r.Int(o, "closeBtnHeight", c.closeBtnHeight);
  r.Int(o, "closePosX", c.closePosX);
  r.Int(o, "closePosY", c.closePosY);
}

void ReadIcon(Reader& r, const ordered_json& o, ZantIconAd& i) {
  r.Int(o, "type", i.type);
  r.Str(o, "horizontal", i.horizontal);
  r.Str(o, "vertical", i.vertical);
  r.Int(o, "horizontal_num", i.horizontal_num);
  r.Int(o, "vertical_num", i.vertical_num);
}

ordered_json Json(const ZantADConfig& c) {
  return {{"closeBgBtn", c.closeBgBtn},       {"isTest", c.isTest},           {"isTextBtn", c.isTextBtn},
          {"closeBtnWidth", c.closeBtnWidth}, {"closeBtnHeight", c.closeBtnHeight},
          {"closePosX", c.closePosX},         {"closePosY", c.closePosY}};
}

ordered_json Json(const ZantIconAd& i) {
  return {{"type", i.type},
          {"horizontal", i.horizontal},
          {"vertical", i.vertical},
          {"horizontal_num", i.horizontal_num},
          {"vertical_num", i.vertical_num}};
}

ordered_json Json(const ZantNaviteAdItem& it) {
  return {{"adId", it.adId},
          {"title", it.title},
          {"desc", it.desc},
          {"source", it.source},
          {"icon", it.icon},
          {"imgUrlList", it.imgUrlList},
          {"videoUrlList", it.videoUrlList},
          {"videoRatio", it.videoRatio},
          {"logoUrl", it.logoUrl},
          {"clickBtnTxt", it.clickBtnTxt},
          {"creativeType", it.creativeType},
          {"interactionType", it.interactionType}};
}

std::string Dump(const ordered_json& j) { return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace); }

}  // namespace

std::optional<ZantNaviteAdData> ParseZantNaviteAdData(std::string_view text, std::string* error) {
  std::string localError;
  std::string& err = error ? *error : localError;
  ordered_json root = ordered_json::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    err = "not a JSON object";
    return std::nullopt;
  }
  ZantNaviteAdData d;
  Reader r(err);
  if (const ordered_json* list = r.Array(root, "adList")) {
    for (auto& e : *list) {
      if (!e.is_object()) {
        r.Fail("adList", "a list of objects");
        break;
      }
      ReadItem(r, e, d.adList.emplace_back());
      if (!r.ok()) break;
    }
  }
  r.Int(root, "code", d.code);
  if (const ordered_json* c = r.Object(root, "config")) ReadConfig(r, *c, d.config);
  if (const ordered_json* i = r.Object(root, "icon")) ReadIcon(r, *i, d.icon);
  if (!r.ok()) return std::nullopt;
  return d;
}

std::string ToJson(const ZantNaviteAdData& d) {
  ordered_json list = ordered_json::array();
  for (auto& it : d.adList) list.push_back(Json(it));
  return Dump({{"adList", list}, {"code", d.code}, {"config", Json(d.config)}, {"icon", Json(d.icon)}});
}
std::string ToJson(const ZantADConfig& c) { return Dump(Json(c)); }
std::string ToJson(const ZantIconAd& i) { return Dump(Json(i)); }

}  // namespace racer
