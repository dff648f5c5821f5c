/*
 * Logs what is asked of the host in call order, so tests can read back parameters or counts. A
 * name listed in `missing` leaves no entry: Invoke throws for it, while InvokeNoArgs returns
 * false.
 */
#include "support/recording_host.h"

#include <algorithm>

#include "engine/object.h"

namespace racer {

void RecordingHost::Invoke(const std::string& method, const std::string& parameter) {
  if (std::find(missing.begin(), missing.end(), method) != missing.end())
    throw GameError("host has no method " + method);
  calls.push_back({method, parameter});
}

bool RecordingHost::InvokeNoArgs(const std::string& method) {
  if (std::find(missing.begin(), missing.end(), method) != missing.end()) return false;
  // The marker keeps such a call distinct from an Invoke with an empty parameter.
  calls.push_back({method, "<no arguments>"});
  return true;
}

std::vector<std::string> RecordingHost::Params(const std::string& method) const {
  std::vector<std::string> out;
  for (auto& c : calls)
    if (c.method == method) out.push_back(c.param);
  return out;
}

int RecordingHost::Count(const std::string& method) const {
  return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](auto& c) { return c.method == method; }));
}

}  // namespace racer
