/*
 * Turns the host's native-ad JSON into a typed record and writes records back as JSON. Reading has
 * two stages: RecordSax filters unknown keys and limits the depth while the text is parsed, then
 * Reader copies the surviving values into the record with type checks. The Fields lists drive both
 * directions, so a field is named there once for reading and writing. A failure yields no record
 * at all, only a text that says why.
 */
#include "bridge/native_ad_data.h"

#include <nlohmann/json.hpp>
#include <type_traits>

#include "bridge/json_int.h"
#include "engine/json_limits.h"

namespace racer {
using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Every key the record reader looks at, at any level.
constexpr std::string_view kRecordKeys[] = {
    "adList",        "code",           "config",       "icon",           "adId",         "title",
    "desc",          "source",         "imgUrlList",   "videoUrlList",   "videoRatio",   "logoUrl",
    "clickBtnTxt",   "creativeType",   "interactionType", "closeBgBtn",  "isTest",       "isTextBtn",
    "closeBtnWidth", "closeBtnHeight", "closePosX",    "closePosY",      "type",         "horizontal",
    "vertical",      "horizontal_num", "vertical_num"};

// One flat list serves every level, so a known key in the wrong place is kept in the tree and
// simply not read. A new field needs its key in this list as well as in Fields; without it the
// parser drops the value and the field silently keeps its default.
bool IsRecordKey(std::string_view k) {
  for (std::string_view known : kRecordKeys)
    if (known == k) return true;
  return false;
}

// Builds the tree of a record while parsing, keeping only the keys the
// reader looks at: a host may send any number of other keys, and each one
// kept would cost a lookup per key (quadratic in an insertion-ordered
// object). Unknown values are skipped whole, nested ones included, so the
// work is linear in the text. The nesting depth is limited as for every
// JSON from outside.
class RecordSax {
  using Dom = nlohmann::detail::json_sax_dom_parser<json>;

 public:
  // `false` turns off exceptions in the tree builder. The builder writes into `root` by reference,
  // so `root` must outlive this object.
  explicit RecordSax(json& root) : dom_(root, false) {}

  // The parser calls one of these for each value; returning true tells it to go on. Scalar decides
  // whether the value reaches the tree.
  bool null() { return Scalar([&] { return dom_.null(); }); }
  bool boolean(bool v) { return Scalar([&] { return dom_.boolean(v); }); }
  bool number_integer(json::number_integer_t v) { return Scalar([&] { return dom_.number_integer(v); }); }
  bool number_unsigned(json::number_unsigned_t v) { return Scalar([&] { return dom_.number_unsigned(v); }); }
  bool number_float(json::number_float_t v, const json::string_t& s) {
    return Scalar([&] { return dom_.number_float(v, s); });
  }
  bool string(json::string_t& v) { return Scalar([&] { return dom_.string(v); }); }
  bool binary(json::binary_t& v) { return Scalar([&] { return dom_.binary(v); }); }

  bool start_object(std::size_t n) {
    // Depth is counted before the skip test, so an unknown value is held to the same limit as a
    // known one.
    if (!Open()) return false;
    if (skipping_) return ++skipDepth_, true;
    return dom_.start_object(n);
  }
  bool end_object() {
    --depth_;
    if (skipping_) return Close();
    return dom_.end_object();
  }
  bool start_array(std::size_t n) {
    if (!Open()) return false;
    if (skipping_) return ++skipDepth_, true;
    return dom_.start_array(n);
  }
  bool end_array() {
    --depth_;
    if (skipping_) return Close();
    return dom_.end_array();
  }
  bool key(json::string_t& k) {
    // Keys inside a skipped value are ignored even when they are known names.
    if (skipping_) return true;
    if (!IsRecordKey(k)) {
      // For {"x":{"y":[1]},"code":...} the skip starts at "x" with depth 0; the brace makes it 1,
      // the bracket 2, and closing both brings it back to 0, which ends the skip just before
      // "code".
      skipping_ = true;  // the value that follows, whole
      skipDepth_ = 0;
      return true;
    }
    return dom_.key(k);
  }
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& ex) {
    // Keeps the parser's own explanation for the error text; false ends the parse.
    error = ex.what();
    return false;
  }

  std::string error;

 private:
  template <class F>
  bool Scalar(F keep) {
    if (!skipping_) return keep();
    // At depth 0 the scalar is itself the unknown key's value. Deeper down it is just one part of
    // that value, and the skip goes on.
    if (skipDepth_ == 0) skipping_ = false;  // a skipped scalar value ends here
    return true;
  }
  bool Close() {
    if (--skipDepth_ == 0) skipping_ = false;
    return true;
  }
  bool Open() {
    // The outermost object counts as level 1, so exactly kMaxJsonDepth levels pass and the next
    // one stops the parse.
    if (++depth_ <= kMaxJsonDepth) return true;
    error = "JSON nests deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return false;
  }

  Dom dom_;
  std::size_t depth_ = 0;
  bool skipping_ = false;
  // Counts containers open inside the skipped value, whereas depth_ counts every open container.
  std::size_t skipDepth_ = 0;
};

// Reads one record field by field; the first mismatch stops the whole record.
class Reader {
 public:
  explicit Reader(std::string& error) : error_(error) {}

  // An absent or null key leaves `out` at the record's default. The overloads differ in the C++
  // type of `out`, which is how Read picks the right check.
  void Field(const json& o, const char* key, std::string& out) {
    const json* v = Get(o, key);
    if (!v) return;
    if (v->is_string()) out = v->get<std::string>();
    else Fail(key, "text");
  }
  void Field(const json& o, const char* key, int32_t& out) {
    const json* v = Get(o, key);
    if (!v) return;
    // Two messages for two cases: 3.5 is not "an integer", while 3000000000 is one but exceeds
    // int32_t and is not "a 32-bit integer".
    if (!v->is_number_integer()) Fail(key, "an integer");
    else if (!ReadJsonInt32(*v, out)) Fail(key, "a 32-bit integer");
  }
  void Field(const json& o, const char* key, bool& out) {
    const json* v = Get(o, key);
    if (!v) return;
    if (v->is_boolean()) out = v->get<bool>();
    else Fail(key, "true or false");
  }
  void Field(const json& o, const char* key, std::vector<std::string>& out) {
    const json* v = Get(o, key);
    if (!v) return;
    if (!v->is_array()) return Fail(key, "a list of texts");
    // Replaces the list as a whole. If a later entry fails, the half-filled list is dropped with
    // the rest of the record.
    out.clear();
    for (auto& e : *v) {
      if (e.is_null()) out.emplace_back();
      else if (e.is_string()) out.push_back(e.get<std::string>());
      else return Fail(key, "a list of texts");
    }
  }
  // An object-valued field; null when absent or null.
  const json* Object(const json& o, const char* key) {
    const json* v = Get(o, key);
    if (v && !v->is_object()) {
      Fail(key, "an object");
      return nullptr;
    }
    return v;
  }
  const json* Array(const json& o, const char* key) {
    const json* v = Get(o, key);
    if (v && !v->is_array()) {
      Fail(key, "a list");
      return nullptr;
    }
    return v;
  }
  void Fail(const std::string& key, const char* want) {
    // Keeps the first mismatch; ok_ then stays false for the life of this reader.
    if (ok_) error_ = "\"" + key + "\" is not " + want;
    ok_ = false;
  }
  bool ok() const { return ok_; }

 private:
  const json* Get(const json& o, const char* key) {
    // After a failure every lookup reads as absent, so callers may go on calling Field without
    // testing ok() each time.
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

// The concept accepts both the const and the non-const record, which lets this one list serve
// writing and reading.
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
void Read(Reader& r, const json& o, T& record) {
  Fields(record, [&](const char* key, auto& field) { r.Field(o, key, field); });
}

// ordered_json keeps the order of insertion, so the keys come out in the order of Fields.
template <class T>
ordered_json Json(const T& record) {
  ordered_json j = ordered_json::object();
  Fields(record, [&](const char* key, const auto& field) { j[key] = field; });
  return j;
}

// Compact output; invalid UTF-8 is replaced, because dump would otherwise throw on it.
std::string Dump(const ordered_json& j) { return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace); }

}  // namespace

// Returns the whole record or nothing. `error` may be null, and it is left untouched on success.
std::optional<ZantNaviteAdData> ParseZantNaviteAdData(std::string_view text, std::string* error) {
  std::string localError;
  std::string& err = error ? *error : localError;
  json root;
  RecordSax sax(root);
  // Strict mode also rejects text after the closing brace. The result is false for a syntax error
  // and for a depth beyond the limit.
  if (!json::sax_parse(text.begin(), text.end(), &sax, json::input_format_t::json, /*strict=*/true)) {
    err = sax.error.empty() ? "not a JSON object" : "not a JSON object: " + sax.error;
    return std::nullopt;
  }
  // A list or a bare number is valid JSON but holds no record.
  if (!root.is_object()) {
    err = "not a JSON object";
    return std::nullopt;
  }
  ZantNaviteAdData d;
  Reader r(err);
  if (const json* list = r.Array(root, "adList")) {
    for (auto& e : *list) {
      if (!e.is_object()) {
        r.Fail("adList", "a list of objects");
        break;
      }
      // The item is added first and filled in place; if it fails, it goes away with the record.
      Read(r, e, d.adList.emplace_back());
      if (!r.ok()) break;
    }
  }
  r.Field(root, "code", d.code);
  if (const json* c = r.Object(root, "config")) Read(r, *c, d.config);
  if (const json* i = r.Object(root, "icon")) Read(r, *i, d.icon);
  // One test is enough here, since a failure anywhere above sticks.
  if (!r.ok()) return std::nullopt;
  return d;
}

// Writes all four top-level keys even for an empty record, with adList as []. Each inner pair
// starts with a text, which makes the JSON library build an object and not a list.
std::string ToJson(const ZantNaviteAdData& d) {
  ordered_json list = ordered_json::array();
  for (auto& it : d.adList) list.push_back(Json(it));
  return Dump({{"adList", list}, {"code", d.code}, {"config", Json(d.config)}, {"icon", Json(d.icon)}});
}
std::string ToJson(const ZantADConfig& c) { return Dump(Json(c)); }
std::string ToJson(const ZantIconAd& i) { return Dump(Json(i)); }

}  // namespace racer
