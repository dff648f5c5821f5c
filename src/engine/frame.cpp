#include "frame.h"

#include <algorithm>

#include "log.h"

namespace racer {

int FrameSystems::Add(FrameStep step, std::string name, std::function<void()> run) {
  int id = nextId_++;
  steps_[static_cast<int>(step)].push_back(
      std::make_shared<System>(System{id, std::move(name), std::move(run)}));
  return id;
}

void FrameSystems::Remove(int id) {
  for (int s = 0; s < kFrameStepCount; ++s)
    for (auto& sys : steps_[s])
      if (sys->id == id && !sys->removed) {
        sys->removed = true;
        // A list being walked is swept when its pass ends.
        if (running_[s] == 0) std::erase_if(steps_[s], [](auto& p) { return p->removed; });
        return;
      }
}

void FrameSystems::Run(FrameStep step) {
  int s = static_cast<int>(step);
  List& list = steps_[s];
  ++running_[s];
  // By index and by a held pointer: a system may add or remove systems.
  for (size_t i = 0; i < list.size(); ++i) {
    std::shared_ptr<System> sys = list[i];
    if (!sys->removed) Guarded(sys->name, sys->run);
  }
  if (--running_[s] == 0) std::erase_if(list, [](auto& p) { return p->removed; });
}

size_t FrameSystems::count(FrameStep step) const {
  auto& list = steps_[static_cast<int>(step)];
  return std::count_if(list.begin(), list.end(), [](auto& p) { return !p->removed; });
}

}  // namespace racer
