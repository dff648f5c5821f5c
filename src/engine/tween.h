// Tweens: scale, position, rotation, opacity and plain numbers, with eases,
// sequences, loops and callbacks. A tween dies with its target.
//
//   Tweens::Scale(t, {1, 1, 1}, 0.3f)->SetEase(Ease::OutBounce)->SetUpdate(true);
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "math.h"

namespace racer {

struct Life;
class Transform;
class CanvasGroup;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutCubic, InOutCubic, OutQuint, OutBounce, InOutBack, OutBack };
enum class LoopType { Restart, Yoyo };

float Evaluate(Ease e, float t);

class Tween;
using TweenPtr = std::shared_ptr<Tween>;

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  virtual ~Tween() = default;

  TweenPtr SetEase(Ease e) { ease_ = e; return self(); }
  // true: advances with real time and ignores the time scale.
  TweenPtr SetUpdate(bool realTime) { realTime_ = realTime; return self(); }
  // loops: number of cycles, -1 for endless.
  TweenPtr SetLoops(int loops, LoopType type = LoopType::Restart) { loops_ = loops; loopType_ = type; return self(); }
  TweenPtr SetDelay(float d) { delay_ = d; return self(); }
  TweenPtr OnComplete(std::function<void()> f) { onComplete_ = std::move(f); return self(); }
  TweenPtr OnUpdate(std::function<void()> f) { onUpdate_ = std::move(f); return self(); }
  TweenPtr SetTarget(std::shared_ptr<Life> target) { target_ = std::move(target); return self(); }

  // Ends the tween where it is; with complete, jumps to the end first.
  void Kill(bool complete = false);
  bool active() const { return !killed_ && !completed_; }
  bool completed() const { return completed_; }
  bool realTime() const { return realTime_; }
  float duration() const { return duration_; }
  // Whole length with every loop (infinite for endless loops).
  float FullDuration() const;
  float elapsed() const { return elapsed_; }
  bool TargetAlive() const;

  // Advances by dt seconds; returns false once finished or dead.
  bool Advance(float dt);
  // Moves to `t` seconds into the whole tween (loops included).
  void Goto(float t, bool fireCallbacks);
  void Rewind();  // back to the start without applying

 protected:
  explicit Tween(float duration) : duration_(duration) {}
  virtual void Startup() {}             // capture the start value
  virtual void Apply(float eased, float cycleTime) = 0;
  virtual bool IsSequence() const { return false; }
  TweenPtr self() { return shared_from_this(); }

  float duration_;
  Ease ease_ = Ease::OutQuad;
  bool realTime_ = false;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  float delay_ = 0;
  float delayElapsed_ = 0;
  float elapsed_ = 0;
  bool started_ = false;
  bool completed_ = false;
  bool killed_ = false;
  int completedLoops_ = 0;
  bool owned_ = false;  // part of a sequence: the sequence drives it
  std::shared_ptr<Life> target_;
  std::function<void()> onComplete_, onUpdate_;
  friend class TweenSequence;
  friend class TweenManager;
};

// A value tween between a captured start and an end value.
template <class V>
class ValueTween : public Tween {
 public:
  ValueTween(std::function<V()> get, std::function<void(V)> set, V to, float duration)
      : Tween(duration), get_(std::move(get)), set_(std::move(set)), to_(to) {}
  TweenPtr From(V from) { from_ = from; hasFrom_ = true; return self(); }

 protected:
  void Startup() override {
    if (!hasFrom_) from_ = get_();
  }
  void Apply(float e, float) override { set_(from_ + (to_ - from_) * e); }

 private:
  std::function<V()> get_;
  std::function<void(V)> set_;
  V from_{}, to_;
  bool hasFrom_ = false;
};

class TweenSequence : public Tween {
 public:
  TweenSequence() : Tween(0) {}
  std::shared_ptr<TweenSequence> Append(TweenPtr t);
  std::shared_ptr<TweenSequence> Join(TweenPtr t);
  std::shared_ptr<TweenSequence> AppendInterval(float seconds);
  std::shared_ptr<TweenSequence> AppendCallback(std::function<void()> f);
  std::shared_ptr<TweenSequence> Insert(float at, TweenPtr t);

 protected:
  void Apply(float eased, float cycleTime) override;
  bool IsSequence() const override { return true; }
  void Startup() override;

 private:
  struct Item {
    float start;
    TweenPtr tween;      // null for callbacks
    std::function<void()> callback;
    bool fired = false;
  };
  std::shared_ptr<TweenSequence> me() { return std::static_pointer_cast<TweenSequence>(shared_from_this()); }
  std::vector<Item> items_;
  float lastAppendStart_ = 0;
  float lastTime_ = 0;
};

// Runs every live tween once a frame. Owned by the engine.
class TweenManager {
 public:
  void Add(TweenPtr t);
  void Update(float scaledDt, float realDt);
  void KillAll();
  // Kills the tweens whose target is `target` (DOKill).
  void KillTarget(const std::shared_ptr<Life>& target, bool complete = false);
  size_t running() const { return tweens_.size(); }

 private:
  std::vector<TweenPtr> tweens_;
  std::vector<TweenPtr> added_;
  bool updating_ = false;
};

// Constructors for the tweens the game uses; each one starts playing at once.
namespace Tweens {
TweenPtr Scale(Transform* t, Vec3 to, float duration);
TweenPtr LocalMove(Transform* t, Vec3 to, float duration);
TweenPtr LocalMoveX(Transform* t, float to, float duration);
TweenPtr LocalMoveY(Transform* t, float to, float duration);
TweenPtr Move(Transform* t, Vec3 to, float duration);
// Euler angles interpolated from the current ones, so turns beyond 360 work.
TweenPtr LocalRotate(Transform* t, Vec3 eulerTo, float duration);
// Adds `eulerBy` to the current local rotation over the duration.
TweenPtr LocalRotateBy(Transform* t, Vec3 eulerBy, float duration);
TweenPtr Rotate(Transform* t, Vec3 eulerTo, float duration);
TweenPtr Fade(CanvasGroup* g, float to, float duration);
// A plain number (DOTween.To): getter, setter, end value.
TweenPtr Float(std::function<float()> get, std::function<void(float)> set, float to, float duration);
std::shared_ptr<TweenSequence> Sequence();
}  // namespace Tweens

}  // namespace racer
