#include "bridge/fake_targets.h"

#include <map>
#include <memory>

namespace racer::testing {

const ClassInfo& TargetClass(const std::string& name, const std::vector<std::string>& methods, bool& isFake) {
  static std::map<std::string, std::unique_ptr<ClassInfo>> fakes;
  auto it = fakes.find(name);
  if (it != fakes.end()) {
    isFake = true;
    return *it->second;
  }
  if (const ClassInfo* real = ClassInfo::Find(name)) {
    isFake = false;
    return *real;
  }
  auto info = std::make_unique<ClassInfo>();
  info->name = name;
  info->base = &Component::StaticClass();
  // Stays valid after the move into the map, which moves the owning pointer and not the object.
  const ClassInfo* raw = info.get();
  info->factory = [raw] {
    auto* f = new FakeTarget();
    f->info = raw;
    return static_cast<Component*>(f);
  };
  for (const std::string& m : methods)
    info->methods.push_back({m, [m](Object* o, const std::string& a) {
                               static_cast<FakeTarget*>(o)->calls.emplace_back(m, a);
                             }});
  ClassInfo::Register(*info);
  isFake = true;
  return *fakes.emplace(name, std::move(info)).first->second;
}

}  // namespace racer::testing
