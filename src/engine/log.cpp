/*
 * Sends log lines to standard error and to registered listeners, and turns exceptions from guarded
 * calls into error lines. Info, Error and both Guarded forms end in Write, which works on one
 * shared state holding the listeners and the standard error switch. TerminalLine and StripMarkup
 * shape only the terminal's copy.
 */
#include "log.h"

#include <cstdio>
#include <ctime>
#include <map>

#include "object.h"

namespace racer {
namespace {
struct LogState {
  std::map<int, std::function<void(LogLevel, const std::string&)>> listeners;
  int next = 1;
  bool toStderr = true;
};
// Built on first use, so logging also works while other static objects are still being
// constructed.
LogState& State() {
  static LogState s;
  return s;
}
}  // namespace

namespace Log {
void Write(LogLevel level, std::string_view text) {
  auto& s = State();
  std::string line(text);
  if (s.toStderr) {
    std::string shown = TerminalLine(level, line, std::chrono::system_clock::now());
    std::fprintf(stderr, "%s\n", shown.c_str());
  }
  // Iterating over a copy lets a listener add or remove listeners during the call; one removed
  // midway still gets this line.
  auto copy = s.listeners;
  for (auto& [id, f] : copy) f(level, line);
}
void Info(std::string_view text) { Write(LogLevel::Info, text); }
void Error(std::string_view text) { Write(LogLevel::Error, text); }
// Ids count up from 1 and are not reused, so removing an old id cannot hit a newer listener.
int AddListener(std::function<void(LogLevel, const std::string&)> f) {
  auto& s = State();
  s.listeners[s.next] = std::move(f);
  return s.next++;
}
void RemoveListener(int id) { State().listeners.erase(id); }
void SetStderr(bool on) { State().toStderr = on; }

namespace {
// A rich-text tag at `at` ("<color=#fff>", "</b>", ...); its length, or 0.
size_t TagLength(std::string_view text, size_t at) {
  size_t end = text.find('>', at);
  if (end == std::string_view::npos) return 0;
  std::string_view tag = text.substr(at + 1, end - at - 1);
  const bool closing = !tag.empty() && tag[0] == '/';
  // A closing tag is the bare name; an opening one may carry "=value".
  std::string_view name = closing ? tag.substr(1) : tag.substr(0, tag.find('='));
  // For "<color=#fff>" at 0, end is 11 and the name is "color", giving 12; an unknown name gives 0
  // and its text stays.
  for (std::string_view known : {"color", "b", "i", "size"})
    if (name == known) return end - at + 1;
  return 0;
}
}  // namespace

std::string StripMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool stripped = false;
  for (size_t i = 0; i < text.size();) {
    size_t n = text[i] == '<' ? TagLength(text, i) : 0;
    if (n) {
      stripped = true;
      i += n;
    } else {
      out += text[i++];
    }
  }
  // Text that had no tag keeps its own leading and trailing spaces, such as indentation.
  if (stripped) {
    size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    out = out.substr(first, out.find_last_not_of(' ') - first + 1);
  }
  return out;
}

std::string TerminalLine(LogLevel level, std::string_view text, std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  const std::time_t seconds = system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&seconds, &local);
  // Before 1970 the remainder is negative, so 1000 is added when printing: -250 shows as 750.
  const auto ms = duration_cast<milliseconds>(when.time_since_epoch()).count() % 1000;
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(ms < 0 ? ms + 1000 : ms));
  return std::string(stamp) + (level == LogLevel::Error ? " error " : " info  ") + StripMarkup(text);
}
}  // namespace Log

namespace {
// True means f ran to its end. After a throw, whatever f had already changed stays changed. The
// second handler takes thrown values that are not std::exception and so carry no message.
template <class Label>
bool RunGuarded(const Label& where, const std::function<void()>& f) {
  try {
    f();
    return true;
  } catch (const std::exception& e) {
    Log::Error(where() + ": " + e.what());
  } catch (...) {
    Log::Error(where() + ": unknown failure");
  }
  return false;
}
}  // namespace

bool Guarded(std::string_view where, const std::function<void()>& f) {
  return RunGuarded([where] { return std::string(where); }, f);
}

bool Guarded(std::string_view cls, std::string_view step, const std::function<void()>& f) {
  return RunGuarded([cls, step] { return std::string(cls) + "." + std::string(step); }, f);
}

}  // namespace racer
