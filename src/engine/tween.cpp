/*
 * Plays timed changes of a value from start to finish. The functions in Tweens wrap a getter and
 * setter in a tween and hand it to the engine's manager, whose Update calls Advance once per frame
 * with scaled or real time. Advance uses up the delay, captures the start value once through
 * Startup, and passes the time to Goto, which works out the loop cycle, applies the value and
 * fires callbacks. A sequence is itself a tween: its Apply positions its children through Goto, so
 * the manager must leave them alone, which the owned_ flag ensures.
 */
#include "tween.h"

#include <cmath>
#include <limits>

#include "engine.h"
#include "log.h"
#include "ui.h"

namespace racer {

// Input is clamped to 0..1, but the result may leave that range: the Back eases overshoot the end
// value before settling.
float Evaluate(Ease e, float t) {
  t = Clamp01(t);
  constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1;
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::OutQuint: return 1 - std::pow(1 - t, 5.0f);
    case Ease::OutBack: return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
    case Ease::InOutBack:
      return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                      : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    case Ease::OutBounce: {
      constexpr float n1 = 7.5625f, d1 = 2.75f;
      // Four parabolas that meet at height 1, each later one shallower. The second bottoms out at
      // t = 1.5 / 2.75 = 0.545 with value 0.75, and the last reaches 7.5625 * (0.125 / 2.75)^2 +
      // 0.984375 = 1 at t = 1.
      if (t < 1 / d1) return n1 * t * t;
      if (t < 2 / d1) { t -= 1.5f / d1; return n1 * t * t + 0.75f; }
      if (t < 2.5 / d1) { t -= 2.25f / d1; return n1 * t * t + 0.9375f; }
      t -= 2.625f / d1;
      return n1 * t * t + 0.984375f;
    }
  }
  return t;
}

// ---- Tween ---------------------------------------------------------------------

float Tween::FullDuration() const {
  // The delay is not included, and a loop count of 0 plays once: 2 seconds with 3 loops gives 6,
  // with 0 loops gives 2.
  if (loops_ < 0) return std::numeric_limits<float>::infinity();
  return duration_ * static_cast<float>(std::max(loops_, 1));
}

bool Tween::TargetAlive() const { return !target_ || target_->alive; }

void Tween::Kill(bool complete) {
  // An endless tween has no end to jump to, so complete is ignored for it. The jump must come
  // before killed_ is set, because Goto does nothing on a killed tween.
  if (killed_ || completed_) return;
  if (complete && loops_ >= 0) {
    if (!started_) { started_ = true; Startup(); }
    Goto(FullDuration(), true);
  }
  killed_ = true;
}

bool Tween::Advance(float dt) {
  if (killed_ || completed_) return false;
  // Checked before anything else, since the getter and setter may use a raw pointer into the
  // target.
  if (!TargetAlive()) {
    killed_ = true;
    return false;
  }
  if (delayElapsed_ < delay_) {
    delayElapsed_ += dt;
    if (delayElapsed_ < delay_) return true;
    // Only the time left after the delay counts: delay 0.5, 0.4 already waited and a step of 0.3
    // leave 0.2 to play.
    dt = delayElapsed_ - delay_;
  }
  if (!started_) {
    started_ = true;
    Startup();
  }
  elapsed_ += dt;
  Goto(elapsed_, true);
  // A callback run by Goto may have killed the tween, so both flags are read again.
  return !killed_ && !completed_;
}

void Tween::Rewind() {
  // started_ and delayElapsed_ stay as they are, so a replay reuses the captured start value and
  // does not wait again.
  elapsed_ = 0;
  completed_ = false;
}

void Tween::Goto(float t, bool fireCallbacks) {
  if (killed_) return;
  float full = FullDuration();
  bool finished = loops_ >= 0 && t >= full;
  if (finished) t = full;
  float cycleTime;
  int cycle;
  if (duration_ <= 0) {
    cycle = 0;
    cycleTime = 0;
  } else if (finished) {
    // Stay at the end of the last cycle. With duration 2 and 3 loops, dividing t = 6 would give
    // cycle 3 at time 0 and snap the value back to the start.
    cycle = std::max(loops_, 1) - 1;
    cycleTime = duration_;
  } else {
    cycle = static_cast<int>(std::floor(t / duration_));
    cycleTime = t - static_cast<float>(cycle) * duration_;
  }
  // Odd cycles run backwards: with duration 2, t = 2.5 is 0.5 into cycle 1 and becomes 1.5. A yoyo
  // with an even loop count therefore ends on its start value.
  if (loopType_ == LoopType::Yoyo && (cycle % 2) == 1) cycleTime = duration_ - cycleTime;
  float n = duration_ > 0 ? cycleTime / duration_ : 1.0f;
  if (IsSequence()) Apply(n, cycleTime);
  else Apply(Evaluate(ease_, n), cycleTime);
  elapsed_ = t;
  if (fireCallbacks && onUpdate_) Guarded("tween update", onUpdate_);
  if (finished && !completed_) {
    // Set before the callback, so a Kill from inside it returns at once. The copy keeps the
    // function alive if the callback installs another one.
    completed_ = true;
    if (fireCallbacks && onComplete_) {
      auto cb = onComplete_;
      Guarded("tween completion", cb);
    }
  }
}

// ---- TweenSequence -----------------------------------------------------------------

std::shared_ptr<TweenSequence> TweenSequence::Append(TweenPtr t) {
  // duration_ is the running end of the sequence. After Append(2 s) and Join(3 s), both at 0, the
  // next Append starts at 3.
  float start = duration_;
  lastAppendStart_ = start;
  return Insert(start, std::move(t));
}

std::shared_ptr<TweenSequence> TweenSequence::Join(TweenPtr t) { return Insert(lastAppendStart_, std::move(t)); }

std::shared_ptr<TweenSequence> TweenSequence::AppendInterval(float seconds) {
  // A Join after the interval starts together with the gap, not after it.
  lastAppendStart_ = duration_;
  duration_ += seconds;
  return me();
}

std::shared_ptr<TweenSequence> TweenSequence::AppendCallback(std::function<void()> f) {
  items_.push_back({duration_, nullptr, std::move(f)});
  return me();
}

std::shared_ptr<TweenSequence> TweenSequence::Insert(float at, TweenPtr t) {
  if (!t) return me();
  t->owned_ = true;
  // Length, loops and delay are read here, so they must be set before the tween is inserted. The
  // delay moves the item's start because the sequence calls Goto directly and never goes through
  // Advance.
  duration_ = std::max(duration_, at + t->delay_ + t->FullDuration());
  items_.push_back({at + t->delay_, std::move(t), nullptr});
  return me();
}

void TweenSequence::Startup() { lastTime_ = 0; }

void TweenSequence::Apply(float, float t) {
  if (t + 1e-6f < lastTime_) {
    // Going back (yoyo or a restarted loop): unwind the items past t, last first.
    bool restart = loopType_ == LoopType::Restart;
    // Last first, so where two items drive the same property the earlier one has the final word.
    // Callbacks stay silent here, and fired is cleared so that sequence callbacks can run again on
    // the next forward pass.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
      if (it->start < lastTime_ + 1e-6f) {
        if (it->tween && it->tween->started_) {
          it->tween->completed_ = false;
          it->tween->Goto(std::max(0.0f, t - it->start), false);
        }
        if (restart || it->start > t) it->fired = false;
      }
    }
  }
  for (auto& item : items_) {
    if (item.start > t + 1e-6f) continue;
    if (item.tween) {
      Tween& tw = *item.tween;
      if (!tw.TargetAlive()) continue;
      if (!tw.started_) {
        tw.started_ = true;
        tw.Startup();
      }
      if (!tw.completed_) tw.Goto(t - item.start, true);
    } else if (!item.fired) {
      // Marked before the call, so a callback that completes this sequence does not run itself
      // again.
      item.fired = true;
      if (item.callback) Guarded("sequence callback", item.callback);
    }
  }
  lastTime_ = t;
}

// ---- TweenManager --------------------------------------------------------------------

void TweenManager::Add(TweenPtr t) {
  // A tween added from a callback during Update first advances in the next Update.
  if (updating_) added_.push_back(std::move(t));
  else tweens_.push_back(std::move(t));
}

void TweenManager::Update(float scaledDt, float realDt) {
  updating_ = true;
  for (size_t i = 0; i < tweens_.size(); ++i) {
    Tween& t = *tweens_[i];
    if (t.owned_ || t.killed_ || t.completed_) continue;
    t.Advance(t.realTime_ ? realDt : scaledDt);
  }
  updating_ = false;
  // Tweens join the manager when created, before a sequence can claim them, so owned ones are
  // dropped here. Removal waits until the loop is over to keep its indices valid.
  std::erase_if(tweens_, [](const TweenPtr& t) { return t->owned_ || t->killed_ || t->completed_; });
  for (auto& t : added_) tweens_.push_back(std::move(t));
  added_.clear();
}

void TweenManager::KillAll() {
  // Sets the flag directly, so no completion callback runs.
  for (auto& t : tweens_) t->killed_ = true;
  tweens_.clear();
  added_.clear();
}

// Compares targets by identity; a null target would match tweens made without one, such as those
// from Float.
void TweenManager::KillTarget(const std::shared_ptr<Life>& target, bool complete) {
  auto kill = [&](std::vector<TweenPtr>& list) {
    for (auto& t : list)
      if (t->target_ == target) t->Kill(complete);
  };
  kill(tweens_);
  kill(added_);
}

// ---- constructors ----------------------------------------------------------------------

namespace Tweens {
namespace {
template <class V>
TweenPtr Make(std::shared_ptr<Life> target, std::function<V()> get, std::function<void(V)> set, V to, float d) {
  auto t = std::make_shared<ValueTween<V>>(std::move(get), std::move(set), to, d);
  t->SetTarget(std::move(target));
  // Registered before the caller chains its settings, which still apply because the first step
  // comes with a later Update. Without an engine the caller has to advance the tween.
  if (Engine::Exists()) Engine::Get().tweens().Add(t);
  return t;
}
}  // namespace

TweenPtr Scale(Transform* t, Vec3 to, float d) {
  return Make<Vec3>(t->life(), [t] { return t->localScale(); }, [t](Vec3 v) { t->SetLocalScale(v); }, to, d);
}
TweenPtr LocalMove(Transform* t, Vec3 to, float d) {
  return Make<Vec3>(t->life(), [t] { return t->localPosition(); }, [t](Vec3 v) { t->SetLocalPosition(v); }, to, d);
}
TweenPtr LocalMoveX(Transform* t, float to, float d) {
  return Make<float>(t->life(), [t] { return t->localPosition().x; },
                     [t](float v) { Vec3 p = t->localPosition(); p.x = v; t->SetLocalPosition(p); }, to, d);
}
TweenPtr LocalMoveY(Transform* t, float to, float d) {
  return Make<float>(t->life(), [t] { return t->localPosition().y; },
                     [t](float v) { Vec3 p = t->localPosition(); p.y = v; t->SetLocalPosition(p); }, to, d);
}
TweenPtr Move(Transform* t, Vec3 to, float d) {
  return Make<Vec3>(t->life(), [t] { return t->position(); }, [t](Vec3 v) { t->SetPosition(v); }, to, d);
}
TweenPtr LocalRotate(Transform* t, Vec3 to, float d) {
  return Make<Vec3>(t->life(), [t] { return t->localEulerAngles(); },
                    [t](Vec3 v) { t->SetLocalEulerAngles(v); }, to, d);
}
TweenPtr LocalRotateBy(Transform* t, Vec3 by, float d) {
  // The getter runs once at startup and stores the base rotation for the setter, so only a factor
  // from 0 to 1 is tweened. Turning by 360 at factor 0.25 gives 90 degrees, and full turns are not
  // lost.
  auto base = std::make_shared<Quat>();
  return Make<float>(t->life(), [t, base] { *base = t->localRotation(); return 0.0f; },
                     [t, base, by](float k) { t->SetLocalRotation(*base * Quat::Euler(by * k)); }, 1.0f, d);
}
TweenPtr Rotate(Transform* t, Vec3 to, float d) {
  return Make<Vec3>(t->life(), [t] { return t->eulerAngles(); },
                    [t](Vec3 v) { t->SetRotation(Quat::Euler(v)); }, to, d);
}
TweenPtr Fade(CanvasGroup* g, float to, float d) {
  return Make<float>(g->life(), [g] { return g->alpha; }, [g](float v) { g->alpha = v; }, to, d);
}
TweenPtr Float(std::function<float()> get, std::function<void(float)> set, float to, float d) {
  // There is no target to watch, so whatever the functions capture must outlive the tween unless
  // SetTarget is called.
  return Make<float>(nullptr, std::move(get), std::move(set), to, d);
}
std::shared_ptr<TweenSequence> Sequence() {
  // Fill it before the next Update: an empty sequence has length 0, completes on its first step
  // and is dropped.
  auto s = std::make_shared<TweenSequence>();
  s->SetEase(Ease::Linear);
  if (Engine::Exists()) Engine::Get().tweens().Add(s);
  return s;
}
}  // namespace Tweens

}  // namespace racer
