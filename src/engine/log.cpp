#include "log.h"

#include <cstdio>
#include <map>

#include "object.h"

namespace racer {
namespace {
struct LogState {
  std::map<int, std::function<void(LogLevel, const std::string&)>> listeners;
  int next = 1;
  bool toStderr = true;
};
LogState& State() {
  static LogState s;
  return s;
}
}  // namespace

namespace Log {
void Write(LogLevel level, std::string_view text) {
  auto& s = State();
  std::string line(text);
  if (s.toStderr) std::fprintf(stderr, "%s %s\n", level == LogLevel::Error ? "[error]" : "[info]", line.c_str());
  auto copy = s.listeners;
  for (auto& [id, f] : copy) f(level, line);
}
void Info(std::string_view text) { Write(LogLevel::Info, text); }
void Error(std::string_view text) { Write(LogLevel::Error, text); }
int AddListener(std::function<void(LogLevel, const std::string&)> f) {
  auto& s = State();
  s.listeners[s.next] = std::move(f);
  return s.next++;
}
void RemoveListener(int id) { State().listeners.erase(id); }
void SetStderr(bool on) { State().toStderr = on; }
}  // namespace Log

namespace {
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
