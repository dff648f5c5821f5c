// The steps of a frame and the systems registered in them.
//
// A frame runs its steps in the order of FrameStep (docs/engine.md, "Frame
// order"). Facilities such as physics, animation or particles add a system to
// the step they belong to once, instead of the frame loop naming them.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace racer {

enum class FrameStep {
  Input,       // host poll and messages, input state, pointer events
  Fixed,       // per 0.02 s step of game time: FixedUpdate, then fixed systems (physics)
  Update,      // Update, then update systems
  Sequences,   // timed sequences and tweens
  Animation,
  LateUpdate,  // LateUpdate, then late systems
  Particles,
  Transforms,  // world placements settled before anything is drawn
  Draw,        // OnGUI, then render hooks
};
inline constexpr int kFrameStepCount = static_cast<int>(FrameStep::Draw) + 1;

// The systems of every step, each run guarded, in registration order within
// its step. A system added while its step runs still runs in that pass; a
// removed one does not run again, even later in the same frame.
class FrameSystems {
 public:
  int Add(FrameStep step, std::string name, std::function<void()> run);
  void Remove(int id);
  void Run(FrameStep step);
  size_t count(FrameStep step) const;

 private:
  struct System {
    int id;
    std::string name;
    std::function<void()> run;
    bool removed = false;
  };
  using List = std::vector<std::shared_ptr<System>>;
  std::array<List, kFrameStepCount> steps_;
  std::array<int, kFrameStepCount> running_{};  // passes of a step now on the stack
  int nextId_ = 1;
};

}  // namespace racer
