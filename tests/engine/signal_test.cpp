// Signals and owner-guarded callbacks: a destroyed or disconnected listener
// is never called, not even later in the round that disconnected it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/signal.h"
#include "support/world.h"

namespace racer {
namespace {

// Tries out signals, connection handles and guarded callbacks with a small component that counts
// its calls and keeps the last value. Each test connects listeners, invokes the signal once or
// more, and reads the counts. Listeners run in the order they were connected. Those with an owner
// end with the owner's object, while plain ones stay until they are removed or the signal goes.
class SignalCounter : public Component {
  RACER_CLASS(SignalCounter, Component)
  int calls = 0;
  int last = 0;
  void Count() { ++calls; }
  void Take(int v) {
    ++calls;
    last = v;
  }
};
RACER_REGISTER(SignalCounter)

class SignalTest : public World {
 protected:
  SignalCounter* Make(const std::string& name) { return engine().CreateObject(name)->AddComponent<SignalCounter>(); }
};

TEST_F(SignalTest, AnOwnedListenerStopsWithItsOwnerBeforeTheMemoryGoes) {
  Signal<int> changed;
  SignalCounter* a = Make("A");
  SignalCounter* b = Make("B");
  changed.Connect(a, &SignalCounter::Take);
  // A lambda gets its living owner as a reference before the signal's own arguments, so it needs
  // no captured pointer that could dangle. Here 4 arrives as 40.
  changed.Connect(b, [](SignalCounter& c, int v) { c.Take(v * 10); });
  changed.Invoke(4);
  EXPECT_EQ(a->last, 4);
  EXPECT_EQ(b->last, 40);

  engine().Destroy(b->gameObject());  // at the end of the frame, as in any handler
  // Destroy waits for the end of the frame, so a frame must pass before the listener counts as
  // gone.
  RunFrames(1);
  EXPECT_EQ(changed.size(), 1u);
  changed.Invoke(5);  // the freed owner's listener is dropped, never run
  EXPECT_EQ(a->last, 5);
  EXPECT_EQ(a->calls, 2);
}

TEST_F(SignalTest, DisconnectingInsideARoundSkipsTheRestOfThatRound) {
  Signal<> changed;
  SignalCounter* a = Make("A");
  SignalCounter* b = Make("B");
  Connection second;
  // Captures the handle by reference because it is filled in only after this listener is
  // connected. This one must stay first for the test to mean anything.
  changed.Connect(a, [&second](SignalCounter& c) {
    c.Count();
    second.Disconnect();
  });
  second = changed.Connect(b, &SignalCounter::Count);
  EXPECT_TRUE(second.connected());
  changed.Invoke();
  EXPECT_EQ(a->calls, 1);
  // b was still connected when the round began, so the signal has to check each listener just
  // before calling it.
  EXPECT_EQ(b->calls, 0);
  EXPECT_FALSE(second.connected());
  second.Disconnect();  // twice is fine
  changed.Invoke();
  EXPECT_EQ(a->calls, 2);
  EXPECT_EQ(b->calls, 0);
}

TEST_F(SignalTest, AListenerConnectedDuringARoundWaitsForTheNext) {
  Signal<> changed;
  int late = 0;
  // Each round adds one more inner listener. The first round adds one without running it; the
  // second runs that one and adds another, so the count is 1 and not 2.
  changed.AddListener([&] { changed.AddListener([&] { ++late; }); });
  changed.Invoke();
  EXPECT_EQ(late, 0);
  changed.Invoke();
  EXPECT_EQ(late, 1);
}

TEST_F(SignalTest, AFailingListenerEndsOnlyItself) {
  Signal<> changed;
  int after = 0;
  // The exception is caught around this one listener and logged, so the next one still runs and
  // Invoke returns normally.
  changed.AddListener([] { throw GameError("listener broke"); });
  changed.AddListener([&] { ++after; });
  changed.Invoke();
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(Logged("listener broke", true));
}

TEST_F(SignalTest, PlainListenersAreRemovedByTheirIds) {
  Signal<> changed;
  int first = 0, second = 0;
  int id = changed.AddListener([&] { ++first; });
  changed.AddListener([&] { ++second; });
  // The id names just one listener; the second keeps its place and still runs.
  changed.RemoveListener(id);
  changed.Invoke();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  changed.RemoveAllListeners();
  changed.Invoke();
  EXPECT_EQ(second, 1);
  EXPECT_EQ(changed.size(), 0u);
}

TEST_F(SignalTest, AHandleOutlivesItsSignal) {
  SignalCounter* a = Make("A");
  Connection handle;
  {
    Signal<> changed;
    handle = changed.Connect(a, &SignalCounter::Count);
    EXPECT_TRUE(handle.connected());
  }
  // The signal went at the end of the block while its owner still lives, so the handle must notice
  // that by itself, and disconnecting it then does nothing.
  EXPECT_FALSE(handle.connected());
  handle.Disconnect();
  EXPECT_FALSE(Connection().connected());
}

TEST_F(SignalTest, IfAliveRunsOnlyWhileTheOwnerLives) {
  SignalCounter* a = Make("A");
  std::function<void(int)> take = IfAlive(a, &SignalCounter::Take);
  std::function<int()> read = IfAlive(a, [](SignalCounter& c) { return c.last + 1; });
  take(3);
  EXPECT_EQ(a->last, 3);
  EXPECT_EQ(read(), 4);
  // Frees the counter at once, without waiting for a frame, so both wrappers are now called with a
  // dead owner.
  engine().DestroyImmediate(a->gameObject());
  take(9);  // must not touch the freed counter
  // With the owner alive this would give last + 1, which was 4 above; now the lambda is not run
  // and int's default comes back.
  EXPECT_EQ(read(), 0) << "a default value once the owner is gone";
}

}  // namespace
}  // namespace racer
