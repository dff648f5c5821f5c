// Stand-ins for the receiver's targets (ad views, mask, operations handler,
// consent screen) while the real classes are not in the build. Each is a
// class registered at run time under the target's name, with the given
// host-message-style methods, that records every call.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/gameobject.h"

namespace racer::testing {

class FakeTarget : public Component {
 public:
  const ClassInfo& GetClass() const override { return *info; }
  const ClassInfo* info = nullptr;
  std::vector<std::pair<std::string, std::string>> calls;  // method, argument
};

// The class registered under `name`: the real one when the build has it
// (`isFake` false), else a FakeTarget class with `methods`.
const ClassInfo& TargetClass(const std::string& name, const std::vector<std::string>& methods, bool& isFake);

}  // namespace racer::testing
