/*
 * Screens addresses for a plain http or https form, records those that pass and hands them to the
 * opener callback when one is set, logging each outcome.
 */
#include "engine/web_pages.h"

#include <algorithm>
#include <cctype>

#include "engine/log.h"

namespace racer {

bool IsWebAddress(const std::string& url) {
  std::string lower = url.substr(0, 8);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // Length of the matched scheme, 0 for none; capitals pass, as lower is folded.
  size_t rest = lower.starts_with("https://") ? 8 : lower.starts_with("http://") ? 7 : 0;
  if (rest == 0 || rest >= url.size()) return false;
  for (unsigned char c : url)
    if (c <= ' ' || c == 0x7F) return false;  // no spaces or control characters
  return url[rest] != '/';
}

bool WebPages::Open(const std::string& url) {
  if (!IsWebAddress(url)) {
    Log::Error("网页地址无效: \"" + url.substr(0, 200) + "\" is not an http or https address; not opened");
    return false;
  }
  // Recorded before the opener runs, so the list includes addresses whose opening then fails.
  opened_.push_back(url);
  if (!opener_) {
    Log::Info("打开网页 " + url + " (no browser on this device)");
    return true;
  }
  std::string error;
  if (!opener_(url, error)) {
    Log::Error("打开网页失败 " + url + ": " + error);
    return false;
  }
  Log::Info("打开网页 " + url);
  return true;
}

}  // namespace racer
