/*
 * Runs coroutine sequences frame by frame. Start moves a task's frame into a record and runs it to
 * its first wait; the wait stores its condition in that record and gives control back, and Tick
 * later resumes the records whose condition holds. The record's top handle follows nested tasks
 * inwards and back out, so a resume enters the task that is waiting.
 */
#include "sequence.h"

#include <algorithm>

#include "engine.h"
#include "log.h"
#include "object.h"

namespace racer {

// An inner task passes control straight to the one awaiting it. The root has no continuation, so
// it marks the record finished and returns to Resume.
std::coroutine_handle<> Task::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
  auto& p = h.promise();
  if (p.continuation) {
    if (p.record) p.record->top = p.continuation;
    return p.continuation;
  }
  if (p.record) p.record->finished = true;
  return std::noop_coroutine();
}

std::coroutine_handle<> Task::Awaiter::await_suspend(Handle parent) noexcept {
  auto& cp = child.promise();
  cp.continuation = parent;
  cp.record = parent.promise().record;
  if (cp.record) cp.record->top = child;
  return child;
}

// Runs in the awaiting task, so an inner failure surfaces at its co_await; uncaught, it climbs to
// the root, where Resume logs it.
void Task::Awaiter::await_resume() {
  if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

void WaitAwaiter::await_suspend(Task::Handle h) noexcept {
  SequenceRecord* r = h.promise().record;
  if (!r) return;
  r->wait = std::move(state);
  r->top = h;
}

namespace {
Engine* EngineOrNull() { return Engine::Exists() ? &Engine::Get() : nullptr; }
}

WaitAwaiter WaitSeconds(double s) {
  WaitState w;
  w.kind = WaitKind::GameTime;
  if (Engine* e = EngineOrNull()) {
    w.until = e->time().time + s;
    w.frame = e->time().frameCount;
  }
  return {std::move(w)};
}

WaitAwaiter WaitRealSeconds(double s) {
  WaitState w;
  w.kind = WaitKind::RealTime;
  if (Engine* e = EngineOrNull()) {
    w.until = e->time().realtimeSinceStartup + s;
    w.frame = e->time().frameCount;
  }
  return {std::move(w)};
}

WaitAwaiter NextFrame() {
  WaitState w;
  w.kind = WaitKind::NextFrame;
  if (Engine* e = EngineOrNull()) w.frame = e->time().frameCount;
  return {std::move(w)};
}

WaitAwaiter WaitUntil(std::function<bool()> pred) {
  WaitState w;
  w.kind = WaitKind::Until;
  w.pred = std::move(pred);
  if (Engine* e = EngineOrNull()) w.frame = e->time().frameCount;
  return {std::move(w)};
}

SequenceScheduler::~SequenceScheduler() { Clear(); }

void SequenceScheduler::Start(Task task, std::shared_ptr<Life> owner, const void* ownerKey) {
  Task::Handle h = task.release();
  if (!h) return;
  auto rec = std::make_unique<SequenceRecord>();
  rec->root = h;
  rec->top = h;
  rec->owner = std::move(owner);
  rec->ownerKey = ownerKey;
  h.promise().record = rec.get();
  SequenceRecord* r = rec.get();
  records_.push_back(std::move(rec));
  Resume(*r);
}

void SequenceScheduler::Resume(SequenceRecord& r) {
  // Cleared before resuming, since the coroutine stores its next wait during resume().
  r.wait = WaitState{};
  ++depth_;
  r.top.resume();
  --depth_;
  if (r.finished || r.root.done()) {
    r.finished = true;
    if (auto err = r.root.promise().error) {
      try {
        std::rethrow_exception(err);
      } catch (const std::exception& e) {
        Log::Error(std::string("sequence: ") + e.what());
      } catch (...) {
        Log::Error("sequence: unknown failure");
      }
    }
  }
  // When a sequence starts another, depth_ goes 1, 2, 1: the inner Resume must not sweep while the
  // outer one is still running.
  if (depth_ == 0 && !ticking_) Sweep();
}

void SequenceScheduler::Sweep() {
  for (size_t i = 0; i < records_.size(); ++i)
    if (records_[i]->finished) Finish(*records_[i]);
  std::erase_if(records_, [](auto& r) { return !r->root; });
}

void SequenceScheduler::Finish(SequenceRecord& r) {
  r.finished = true;
  if (r.root) {
    // A Task awaited as a temporary lives in the awaiting frame, so destroying the root frees the
    // inner frames too.
    r.root.destroy();
    r.root = {};
  }
}

// From inside a sequence this only marks records, as a running frame must not be destroyed; one
// that stops itself runs on to its next suspension.
void SequenceScheduler::StopAll(const void* ownerKey) {
  for (auto& r : records_)
    if (r->ownerKey == ownerKey && !r->finished) r->finished = true;
  if (!ticking_ && depth_ == 0) Sweep();
}

void SequenceScheduler::Clear() {
  for (auto& r : records_) Finish(*r);
  records_.clear();
}

void SequenceScheduler::Tick() {
  Engine* e = EngineOrNull();
  if (!e) return;
  const Time& t = e->time();
  // Holds back Sweep, which would shift the indices the loop uses.
  ticking_ = true;
  // Sequences started during this tick wait for the next one.
  size_t n = records_.size();
  for (size_t i = 0; i < n; ++i) {
    SequenceRecord& r = *records_[i];
    if (r.finished) continue;
    if (r.owner && !r.owner->alive) {
      r.finished = true;
      continue;
    }
    bool ready = false;
    switch (r.wait.kind) {
      case WaitKind::None: ready = true; break;
      // The margin absorbs rounding: a wait until 2.5 is over at 2.4999999995.
      case WaitKind::GameTime: ready = t.time >= r.wait.until - 1e-9; break;
      case WaitKind::RealTime: ready = t.realtimeSinceStartup >= r.wait.until - 1e-9; break;
      case WaitKind::NextFrame: ready = t.frameCount > r.wait.frame; break;
      case WaitKind::Until: {
        bool ok = false;
        Guarded("sequence condition", [&] { ok = r.wait.pred && r.wait.pred(); });
        // A condition already true in the frame the wait began still waits for a later frame.
        ready = ok && t.frameCount > r.wait.frame;
        break;
      }
    }
    if (!ready) continue;
    Resume(*records_[i]);
  }
  ticking_ = false;
  Sweep();
}

}  // namespace racer
