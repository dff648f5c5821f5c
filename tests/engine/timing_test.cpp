// Timed sequences and tweens.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/ui.h"
#include "support/world.h"

namespace racer {
namespace {

// Has no behaviour of its own; it is there to own the sequences the tests start.
class Host : public Component {
  RACER_CLASS(Host, Component)
};
RACER_REGISTER(Host)

using TimingTest = World;

// Never returns by itself, so it runs until its owner goes or the sequences are stopped. The
// counter is written on each wake and must outlive the last frame in which the sequence can run.
Task CountGame(int* n) {
  for (;;) {
    co_await WaitSeconds(0.1);
    ++*n;
  }
}
Task CountReal(int* n) {
  for (;;) {
    co_await WaitRealSeconds(0.1);
    ++*n;
  }
}

TEST_F(TimingTest, GameTimeWaitsStallAtTimeScaleZeroRealTimeWaitsDoNot) {
  auto* h = engine().CreateObject("H")->AddComponent<Host>();
  int game = 0, real = 0;
  h->StartSequence(CountGame(&game));
  h->StartSequence(CountReal(&real));
  // The first waits are already pending here, since starting a sequence runs it up to its first
  // wait. A pending game-time wait must stall as well.
  engine().time().timeScale = 0;
  RunSeconds(1.0);
  EXPECT_EQ(game, 0);
  // One second holds ten waits of 0.1; the tolerance of one allows for waits that end on whole
  // frames.
  EXPECT_NEAR(real, 10, 1);
  engine().time().timeScale = 1;
  RunSeconds(0.5);
  // Half a second gives about five counts, so no wakes were saved up while time stood still.
  EXPECT_NEAR(game, 5, 1);
}

Task Steps(std::vector<int>* out) {
  out->push_back(1);
  co_await NextFrame();
  out->push_back(2);
  bool flag = false;
  // The condition holds from the start, yet the wait still costs a frame: 3 appears one frame
  // after 2.
  co_await WaitUntil([&] { return true; });
  flag = true;
  out->push_back(flag ? 3 : -1);
}
Task Outer(std::vector<int>* out) {
  out->push_back(0);
  // The outer task resumes in the same frame in which the inner one ends, so 3 and 4 arrive
  // together.
  co_await Steps(out);
  out->push_back(4);
}

TEST_F(TimingTest, SequenceRunsToFirstWaitAndAwaitsInnerTasks) {
  auto* h = engine().CreateObject("H")->AddComponent<Host>();
  std::vector<int> out;
  h->StartSequence(Outer(&out));
  EXPECT_EQ(out, (std::vector<int>{0, 1}));
  RunFrames(1);
  EXPECT_EQ(out, (std::vector<int>{0, 1, 2}));
  RunFrames(1);
  EXPECT_EQ(out, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(engine().sequences().running(), 0u);
}

TEST_F(TimingTest, SequencesEndWithTheirOwnerOrOnRequest) {
  GameObject* go = engine().CreateObject("H");
  auto* h = go->AddComponent<Host>();
  int n = 0, m = 0;
  h->StartSequence(CountGame(&n));
  // Long enough for the 0.1 second wait to pass, so the stop below hits a sequence that is already
  // under way.
  RunSeconds(0.25);
  int seen = n;
  h->StopAllSequences();
  RunSeconds(0.5);
  EXPECT_EQ(n, seen);
  auto* h2 = engine().CreateObject("H2")->AddComponent<Host>();
  h2->StartSequence(CountGame(&m));
  // The owner goes before the first wait is over, so the count must stay at 0.
  engine().Destroy(h2->gameObject());
  RunSeconds(0.5);
  EXPECT_EQ(m, 0);
  EXPECT_EQ(engine().sequences().running(), 0u);
}

Task Throws() {
  // Waiting first makes the throw happen while the frame loop resumes the sequence, not inside
  // StartSequence.
  co_await NextFrame();
  throw GameError("sequence step failed");
}

TEST_F(TimingTest, FailingSequenceStepIsLoggedAndEnds) {
  auto* h = engine().CreateObject("H")->AddComponent<Host>();
  h->StartSequence(Throws());
  RunFrames(2);
  EXPECT_TRUE(Logged("sequence step failed", true));
  EXPECT_EQ(engine().sequences().running(), 0u);
}

TEST_F(TimingTest, EasesHitTheirEnds) {
  for (Ease e : {Ease::Linear, Ease::OutQuad, Ease::OutQuint, Ease::OutBounce, Ease::InOutBack, Ease::InOutCubic}) {
    EXPECT_NEAR(Evaluate(e, 0), 0, 1e-5);
    EXPECT_NEAR(Evaluate(e, 1), 1, 1e-5);
  }
  // OutQuad is 1 - (1 - t)^2, so halfway gives 1 - 0.25 = 0.75.
  EXPECT_NEAR(Evaluate(Ease::OutQuad, 0.5f), 0.75f, 1e-5);
  EXPECT_LT(Evaluate(Ease::InOutBack, 0.1f), 0);  // backs off first
}

TEST_F(TimingTest, YoyoLoopGoesThereAndBack) {
  GameObject* go = engine().CreateObject("T");
  // Two yoyo loops are one pass there and one back, 2 seconds in all. The last run goes 0.1 past
  // that, so the tween has surely finished and must rest exactly at its start.
  Tweens::LocalMoveX(go->transform(), 10, 1.0f)->SetEase(Ease::Linear)->SetLoops(2, LoopType::Yoyo);
  RunSeconds(0.5);
  EXPECT_NEAR(go->transform()->localPosition().x, 5, 0.3);
  RunSeconds(0.5);
  EXPECT_NEAR(go->transform()->localPosition().x, 10, 0.3);
  RunSeconds(0.5);
  EXPECT_NEAR(go->transform()->localPosition().x, 5, 0.3);
  RunSeconds(0.6);
  EXPECT_NEAR(go->transform()->localPosition().x, 0, 1e-4);
  EXPECT_EQ(engine().tweens().running(), 0u);
}

TEST_F(TimingTest, SequenceStepsStartWhereThePreviousEnded) {
  GameObject* go = engine().CreateObject("T");
  Transform* t = go->transform();
  bool done = false;
  auto seq = Tweens::Sequence();
  seq->Append(Tweens::Scale(t, {1.5f, 1.5f, 1.5f}, 0.1f)->SetEase(Ease::Linear));
  // This tween is made while the scale is still 1, but it must read its start when its turn comes.
  // Halfway it is then at (1.5 + 0.8) / 2 = 1.15; a start read now would give 0.9.
  seq->Append(Tweens::Scale(t, {0.8f, 0.8f, 0.8f}, 0.12f)->SetEase(Ease::Linear));
  seq->AppendInterval(0.1f);
  seq->Append(Tweens::Scale(t, {1, 1, 1}, 0.1f)->SetEase(Ease::Linear));
  seq->OnComplete([&] { done = true; });
  EXPECT_NEAR(seq->duration(), 0.42f, 1e-5);
  RunSeconds(0.1);
  EXPECT_NEAR(t->localScale().x, 1.5f, 0.05f);
  RunSeconds(0.06);
  EXPECT_NEAR(t->localScale().x, 1.15f, 0.05f);  // halfway from 1.5 to 0.8
  // Now at 0.28 seconds, between the end of the second step at 0.22 and the end of the pause at
  // 0.32.
  RunSeconds(0.12);
  EXPECT_NEAR(t->localScale().x, 0.8f, 0.01f);   // in the interval
  EXPECT_FALSE(done);
  RunSeconds(0.2);
  EXPECT_NEAR(t->localScale().x, 1.0f, 1e-4);
  EXPECT_TRUE(done);
}

TEST_F(TimingTest, RealTimeTweenCompletesAtTimeScaleZeroAndDiesWithTarget) {
  GameObject* go = engine().CreateObject("G", true);
  auto* g = go->AddComponent<CanvasGroup>();
  g->alpha = 0;
  bool done = false;
  engine().time().timeScale = 0;
  // SetUpdate(true) puts this tween on real time, so it finishes although the time scale is 0. The
  // scale tween below lacks it and stays at its start.
  Tweens::Fade(g, 1, 0.3f)->SetUpdate(true)->OnComplete([&] { done = true; });
  auto scaled = Tweens::Scale(go->transform(), {2, 2, 2}, 0.3f);
  RunSeconds(0.4);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(g->alpha, 1);
  EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1);  // scaled time stands still
  // At time scale 0 the second tween could never finish by itself; losing its target has to end
  // it.
  engine().Destroy(go);
  RunFrames(2);
  EXPECT_FALSE(scaled->active());
  EXPECT_EQ(engine().tweens().running(), 0u);
}

TEST_F(TimingTest, EndlessRestartLoopAndKill) {
  GameObject* go = engine().CreateObject("T");
  int updates = 0;
  // A loop count of -1 repeats without end: 2 seconds cover more than six passes of 0.3 and it is
  // still active.
  auto tw = Tweens::LocalRotate(go->transform(), {0, 0, 20}, 0.3f)->SetEase(Ease::Linear)->SetLoops(-1, LoopType::Yoyo)->OnUpdate([&] { ++updates; });
  RunSeconds(2.0);
  EXPECT_TRUE(tw->active());
  tw->Kill();
  int seen = updates;
  RunFrames(3);
  EXPECT_EQ(updates, seen);
}

}  // namespace
}  // namespace racer
