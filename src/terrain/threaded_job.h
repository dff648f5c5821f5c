// Work on a thread of its own, polled from the main thread.
//
//   job->Start();                 // the worker runs ThreadFunction
//   if (job->Update()) { ... }    // each frame: true (and OnFinished) once done
//
// The done flag is the only state shared with the worker, always read and
// written under m_Handle: whatever the worker wrote before it set the flag
// is visible to the main thread once IsDone() has read true.
//
// Abort asks a running ThreadFunction to stop (it checks abortRequested()
// between pieces of work) and joins the worker, so no thread outlives its
// job. A derived job must call Abort() in its own destructor, before its
// members go, since ThreadFunction may still be reading them.
#pragma once
#include <atomic>
#include <mutex>
#include <thread>

namespace racer {

class ThreadedJob {
 public:
  ThreadedJob() = default;
  ThreadedJob(const ThreadedJob&) = delete;
  ThreadedJob& operator=(const ThreadedJob&) = delete;
  virtual ~ThreadedJob();

  // Creates the worker thread that runs ThreadFunction. A job runs once: a
  // second Start is ignored.
  virtual void Start();
  // Stops a running worker cooperatively and waits for it; nothing when no
  // worker exists.
  virtual void Abort();
  // When done: calls OnFinished and returns true (every time it is asked);
  // otherwise false.
  virtual bool Update();

  bool IsDone() const;
  void SetIsDone(bool done);
  bool isRunning() const { return m_Thread.joinable() || started_; }
  bool aborted() const { return abortRequested_.load(std::memory_order_relaxed); }

 protected:
  virtual void ThreadFunction() {}
  virtual void OnFinished() {}
  // True once Abort was called: ThreadFunction returns early when it sees it.
  bool abortRequested() const { return abortRequested_.load(std::memory_order_relaxed); }

 private:
  void Run();

  bool m_IsDone = false;
  mutable std::mutex m_Handle;
  std::thread m_Thread;
  bool started_ = false;
  std::atomic<bool> abortRequested_{false};
};

}  // namespace racer
