// A host for tests: records every call; answers nothing unless told to.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/host.h"

namespace racer {

class RecordingHost : public Host {
 public:
  struct Call {
    std::string method, param;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;
  std::vector<std::string> missing;  // methods that fail as if the host lacked them

  void Invoke(const std::string& method, const std::string& parameter) override;
  bool InvokeNoArgs(const std::string& method) override;

  // Calls to `method`, in order.
  std::vector<std::string> Params(const std::string& method) const;
  int Count(const std::string& method) const;
  void Clear() { calls.clear(); }
};

}  // namespace racer
