#include "bridge/native_ad_data.h"

#include <nlohmann/json.hpp>
#include <type_traits>

#include "bridge/json_int.h"

namespace racer {
using nlohmann::ordered_json;

namespace {

// Reads one record field by field; the first mismatch stops the whole record.
class Reader {
 public:
  explicit Reader(std::string& error) : error_(error) {}

  void Field(const ordered_json& o, const char* key, std::string& out) {
    const ordered_json* v = Get(o, key);
    if (!v) return;
    if (v->is_string()) out = v->get<std::string>();
    else Fail(key, "text");
  }
  void Field(const ordered_json& o, const char* key, int32_t& out) {
    const ordered_json* v = Get(o, key);
    if (!v) return;
    if (!v->is_number_integer()) Fail(key, "an integer");
    else if (!ReadJsonInt32(*v, out)) Fail(key, "a 32-bit integer");
  }
  void Field(const ordered_json& o, const char* key, bool& out) {
    const ordered_json* v = Get(o, key);
    if (!v) return;
    if (v->is_boolean()) out = v->get<bool>();
    else Fail(key, "true or false");
  }
  void Field(const ordered_json& o, const char* key, std::vector<std::string>& out) {
    const ordered_json* v = Get(o, key);
    if (!v) return;
    if (!v->is_array()) return Fail(key, "a list of texts");
    out.clear();
    for (auto& e : *v) {
      if (e.is_null()) out.emplace_back();
      else if (e.is_string()) out.push_back(e.get<std::string>());
      else return Fail(key, "a list of texts");
    }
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
  void Fail(const std::string& key, const char* want) {
    if (ok_) error_ = "\"" + key + "\" is not " + want;
    ok_ = false;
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

// Each record's fields, once, in declaration order: the reader and the
// writer both walk these lists, so the two never disagree on a key.
template <class T, class Record>
concept RecordOf = std::is_same_v<std::remove_const_t<T>, Record>;

template <RecordOf<ZantNaviteAdItem> Item, class Visit>
void Fields(Item& it, Visit&& v) {
  v("adId", it.adId);
  v("title", it.title);
  v("desc", it.desc);
  v("source", it.source);
  v("icon", it.icon);
  v("imgUrlList", it.imgUrlList);
  v("videoUrlList", it.videoUrlList);
  v("videoRatio", it.videoRatio);
  v("logoUrl", it.logoUrl);
  v("clickBtnTxt", it.clickBtnTxt);
  v("creativeType", it.creativeType);
  v("interactionType", it.interactionType);
}
template <RecordOf<ZantADConfig> Config, class Visit>
void Fields(Config& c, Visit&& v) {
  v("closeBgBtn", c.closeBgBtn);
  v("isTest", c.isTest);
  v("isTextBtn", c.isTextBtn);
  v("closeBtnWidth", c.closeBtnWidth);
  v("closeBtnHeight", c.closeBtnHeight);
  v("closePosX", c.closePosX);
  v("closePosY", c.closePosY);
}
template <RecordOf<ZantIconAd> Icon, class Visit>
void Fields(Icon& i, Visit&& v) {
  v("type", i.type);
  v("horizontal", i.horizontal);
  v("vertical", i.vertical);
  v("horizontal_num", i.horizontal_num);
  v("vertical_num", i.vertical_num);
}

template <class T>
void Read(Reader& r, const ordered_json& o, T& record) {
  Fields(record, [&](const char* key, auto& field) { r.Field(o, key, field); });
}

template <class T>
ordered_json Json(const T& record) {
  ordered_json j = ordered_json::object();
  Fields(record, [&](const char* key, const auto& field) { j[key] = field; });
  return j;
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
      Read(r, e, d.adList.emplace_back());
      if (!r.ok()) break;
    }
  }
  r.Field(root, "code", d.code);
  if (const ordered_json* c = r.Object(root, "config")) Read(r, *c, d.config);
  if (const ordered_json* i = r.Object(root, "icon")) Read(r, *i, d.icon);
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
