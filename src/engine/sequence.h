// Timed sequences as C++20 coroutines.
//
//   Task Blink(Image* img) {
//     for (;;) { img->SetEnabled(!img->enabled()); co_await WaitSeconds(0.5f); }
//   }
//   component->StartSequence(Blink(img));
//
// A sequence runs synchronously up to its first wait. Waits are checked once
// a frame after the frame step of the behaviours. A Task may await another
// Task; the inner one runs to its end before the outer goes on.
#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace racer {

struct Life;
struct SequenceRecord;

enum class WaitKind { None, GameTime, RealTime, NextFrame, Until };

struct WaitState {
  WaitKind kind = WaitKind::None;
  double until = 0;        // game or real time at which to go on
  uint64_t frame = 0;      // frame in which the wait began
  std::function<bool()> pred;
};

class Task {
 public:
  struct promise_type {
    SequenceRecord* record = nullptr;
    std::coroutine_handle<promise_type> continuation;
    std::exception_ptr error;

    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : h_(h) {}
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Task() {
    if (h_) h_.destroy();
  }
  Handle release() { return std::exchange(h_, {}); }

  // Awaiting a Task runs it as a step of the awaiting sequence.
  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();
  };
  Awaiter operator co_await() & { return Awaiter{h_}; }
  Awaiter operator co_await() && { return Awaiter{h_}; }

 private:
  Handle h_;
};

// What a sequence is waiting for. Only the innermost running Task waits.
struct SequenceRecord {
  Task::Handle root;
  Task::Handle top;
  std::shared_ptr<Life> owner;  // the behaviour; null for free-standing sequences
  const void* ownerKey = nullptr;
  WaitState wait;
  bool finished = false;
};

struct WaitAwaiter {
  WaitState state;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) noexcept;
  void await_resume() const noexcept {}
};

// Waits in scaled game time: does not advance while the time scale is 0.
WaitAwaiter WaitSeconds(double seconds);
// Waits in real time, whatever the time scale.
WaitAwaiter WaitRealSeconds(double seconds);
// Goes on in the next frame.
WaitAwaiter NextFrame();
// Goes on in the first frame in which pred() is true (checked once a frame).
WaitAwaiter WaitUntil(std::function<bool()> pred);

class SequenceScheduler {
 public:
  ~SequenceScheduler();
  // Starts task, owned by `owner` (may be null). Runs it up to its first wait.
  void Start(Task task, std::shared_ptr<Life> owner, const void* ownerKey);
  void StopAll(const void* ownerKey);
  void Clear();
  // Resumes every sequence whose wait is over.
  void Tick();
  size_t running() const { return records_.size(); }

 private:
  void Resume(SequenceRecord& r);
  void Finish(SequenceRecord& r);
  void Sweep();  // frees finished sequences; never one that is running
  std::vector<std::unique_ptr<SequenceRecord>> records_;
  bool ticking_ = false;
  int depth_ = 0;
};

}  // namespace racer
