/*
 * Runs a job once on its own thread, with completion signalled through a locked flag and
 * cancellation through an atomic one.
 */
#include "threaded_job.h"

namespace racer {

// The derived part is already gone here, so this call reaches ThreadedJob's own Abort, not an
// override.
ThreadedJob::~ThreadedJob() { Abort(); }

void ThreadedJob::Start() {
  if (started_) return;
  started_ = true;
  m_Thread = std::thread([this] { Run(); });
}

void ThreadedJob::Abort() {
  if (!m_Thread.joinable()) return;
  abortRequested_.store(true, std::memory_order_relaxed);
  m_Thread.join();
}

bool ThreadedJob::Update() {
  if (!IsDone()) return false;
  OnFinished();
  return true;
}

bool ThreadedJob::IsDone() const {
  std::lock_guard<std::mutex> lock(m_Handle);
  return m_IsDone;
}

void ThreadedJob::SetIsDone(bool done) {
  std::lock_guard<std::mutex> lock(m_Handle);
  m_IsDone = done;
}

void ThreadedJob::Run() {
  ThreadFunction();
  // An aborted build is not a finished one: its grid is incomplete.
  if (!abortRequested()) SetIsDone(true);
}

}  // namespace racer
