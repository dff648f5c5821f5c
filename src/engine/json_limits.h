// Bounds on JSON that comes from outside the game (host messages, automation
// lines, templates, pack manifests, settings, ad records).
//
// nlohmann's parser itself keeps its nesting on the heap, but writing a value
// back out (dump), comparing or copying it recurses once per level: a few
// tens of thousands of nested arrays overflow the stack there. So the depth
// is checked while parsing and a deeper text is refused before any value of
// it reaches the rest of the game.
#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace racer {

// Deeper than any file or message of ours, far below what recursion survives.
inline constexpr std::size_t kMaxJsonDepth = 128;

// The largest host message argument or automation line read (1 MiB): more is
// refused before it is parsed or copied further.
inline constexpr std::size_t kMaxMessageBytes = 1u << 20;

namespace json_limits_detail {

// The standard tree builder, stopped as soon as one more array or object
// would open past the limit.
template <class Json>
class DepthLimitedSax : public nlohmann::detail::json_sax_dom_parser<Json> {
  using Base = nlohmann::detail::json_sax_dom_parser<Json>;

 public:
  DepthLimitedSax(Json& root, std::size_t maxDepth) : Base(root, false), maxDepth_(maxDepth) {}

  bool start_object(std::size_t n) { return Open() && Base::start_object(n); }
  bool end_object() {
    --depth_;
    return Base::end_object();
  }
  bool start_array(std::size_t n) { return Open() && Base::start_array(n); }
  bool end_array() {
    --depth_;
    return Base::end_array();
  }
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& ex) {
    error = ex.what();
    return false;
  }

  std::string error;

 private:
  bool Open() {
    if (++depth_ <= maxDepth_) return true;
    error = "JSON nests deeper than " + std::to_string(maxDepth_) + " levels";
    return false;
  }
  std::size_t maxDepth_;
  std::size_t depth_ = 0;
};

}  // namespace json_limits_detail

// Parses `text` with at most `maxDepth` nested arrays/objects. On any
// failure returns a discarded value and says why in `error` (the depth
// message names the limit). `comments` allows // and /* */ comments.
template <class Json = nlohmann::json>
Json ParseJsonLimited(std::string_view text, std::string& error, bool comments = false,
                      std::size_t maxDepth = kMaxJsonDepth) {
  Json result;
  json_limits_detail::DepthLimitedSax<Json> sax(result, maxDepth);
  const bool ok = Json::sax_parse(text.begin(), text.end(), &sax, nlohmann::json::input_format_t::json,
                                  /*strict=*/true, comments);
  if (!ok) {
    error = sax.error.empty() ? "malformed JSON" : sax.error;
    return Json(nlohmann::json::value_t::discarded);
  }
  error.clear();
  return result;
}

}  // namespace racer
