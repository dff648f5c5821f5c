/*
 * Plays a controller's states by keeping two clocks, one for the current state and one for a
 * cross-fade target, and writes the sampled result to transforms, active flags and renderer
 * property blocks. Ready binds lazily: when the controller pointer differs from the one last
 * bound, Bind resolves curve paths into indices and EnterDefault resets the state. Update then
 * runs Advance, FollowTransitions and ApplyPose in that order, so a transition that fires already
 * shows in the same step. StepAll drives this once a frame for the registered animators that are
 * active and enabled.
 */
#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/log.h"

namespace racer {

RACER_REGISTER(Animator, c.Field("controller", &Animator::runtimeAnimatorController); c.Field("speed", &Animator::speed);
               c.Field("updateMode", &Animator::updateMode);
               c.Field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable))

namespace {
// Combined per binding, so that ApplyPose writes just the properties some clip animates and leaves
// the rest to other code.
enum Bits : unsigned { kPosition = 1, kEuler = 2, kScale = 4, kActive = 8 };
unsigned BitOf(AnimProperty p) {
  switch (p) {
    case AnimProperty::LocalPosition: return kPosition;
    case AnimProperty::LocalEulerAngles: return kEuler;
    case AnimProperty::LocalScale: return kScale;
    case AnimProperty::Active: return kActive;
    case AnimProperty::MaterialFloat: return 0;  // a channel of its own
  }
  return 0;
}
// Plugs the animators into the frame's animation step, once per engine.
struct AnimationStep {
  explicit AnimationStep(Engine& e) {
    e.AddSystem(FrameStep::Animation, "animation", [&e] {
      Animator::StepAll(e.time().deltaTime, e.time().unscaledDeltaTime);
    });
  }
};
// A function-local static is built on first use, so it exists before the first animator adds
// itself, whatever the order of static initialisation.
std::vector<Animator*>& Registry() {
  static std::vector<Animator*> all;
  return all;
}
// A state without a clip runs one normalised unit per second, so exit
// times work on it too.
float LengthOf(const AnimatorState* s) {
  float len = s && s->clip ? s->clip->length() : 0;
  return len > 0 ? len : 1;
}
}  // namespace

// The layer prefix is optional: "Base Layer.Open" and "Open" both match a state named "Open". An
// empty name stands for no state and matches nothing, not even an empty query.
bool AnimatorStateInfo::IsName(std::string_view n) const {
  constexpr std::string_view kLayer = "Base Layer.";
  if (name.empty()) return false;
  if (n.substr(0, kLayer.size()) == kLayer) n.remove_prefix(kLayer.size());
  return n == name;
}

Animator::Animator() {
  Registry().push_back(this);
  if (Engine::Exists()) Engine::Get().Facility<AnimationStep>();
}
Animator::~Animator() { std::erase(Registry(), this); }
const std::vector<Animator*>& Animator::All() { return Registry(); }

void Animator::Awake() { Ready(); }

void Animator::OnEnable() {
  // Before the first binding there is nothing to restart; Ready enters the default state when it
  // binds.
  if (!keepAnimatorStateOnDisable && boundTo_) EnterDefault();
}

void Animator::OnDisable() {
  // The pose stays as it is; only the running state is forgotten (on enable).
}

const AnimatorState* Animator::StateAt(int i) const {
  const AnimatorController* c = runtimeAnimatorController.get();
  return c && i >= 0 && i < static_cast<int>(c->states.size()) ? &c->states[i] : nullptr;
}

// Gate for the calls that need a bound controller. Only a change of pointer triggers binding, so
// editing the same controller in place does not rebind, while assigning another one also resets
// the state and parameters.
bool Animator::Ready() {
  AnimatorController* c = runtimeAnimatorController.get();
  if (!c || c->states.empty()) return false;
  if (boundTo_ != c) {
    Bind();
    EnterDefault();
  }
  return true;
}

// Rebuilds the index tables. curveTargets_ and curveChannels_ hold one entry per curve of each
// clip, in curve order, with -1 where there is no target or channel. The old bindings stay at hand
// until the end so that their rest values survive, since the objects may by now show an animated
// pose.
void Animator::Bind() {
  AnimatorController* c = runtimeAnimatorController.get();
  std::vector<Binding> old;
  old.swap(bindings_);
  std::vector<MaterialChannel> oldChannels;
  oldChannels.swap(channels_);
  curveTargets_.clear();
  curveChannels_.clear();
  // Finds or adds the channel for a pair of renderer and property, so that clips animating the
  // same float share one index.
  auto channelFor = [&](int binding, const AnimCurve& curve, const std::string& clipName) -> int {
    Transform* t = bindings_[binding].target.get();
    auto* r = t ? t->gameObject()->GetComponent<Renderer>() : nullptr;
    if (!r) {
      Log::Error("Animator on " + transform()->Path() + ": clip " + clipName + " animates material." +
                 curve.materialProperty + " of \"" + curve.path + "\", which has no renderer");
      return -1;
    }
    for (size_t i = 0; i < channels_.size(); ++i)
      if (channels_[i].renderer == r && channels_[i].property == curve.materialProperty) return static_cast<int>(i);
    MaterialChannel ch{r, curve.materialProperty, 0};
    auto known = std::find_if(oldChannels.begin(), oldChannels.end(),
                              [&](const MaterialChannel& o) { return o.renderer == r && o.property == ch.property; });
    // The rest value comes from the earlier channel, else the property block, else the shared
    // material; with none of these it stays 0.
    if (known != oldChannels.end()) ch.rest = known->rest;
    else if (const ShaderValue* v = r->propertyBlock().Get(ch.property)) ch.rest = v->value.x;
    else if (MaterialPtr m = r->sharedMaterial()) ch.rest = m->GetFloat(ch.property);
    channels_.push_back(ch);
    return static_cast<int>(channels_.size()) - 1;
  };
  auto bindingFor = [&](const std::string& path, const std::string& clipName) -> int {
    for (size_t i = 0; i < bindings_.size(); ++i)
      if (bindings_[i].path == path) return static_cast<int>(i);
    Transform* t = path.empty() ? transform() : transform()->Find(path);
    if (!t) {
      Log::Error("Animator on " + transform()->Path() + ": clip " + clipName + " animates \"" + path +
                 "\", which is not below it");
      return -1;
    }
    Binding b;
    b.path = path;
    b.target = t;
    // A target bound before keeps the rest pose found then.
    auto known = std::find_if(old.begin(), old.end(), [&](const Binding& o) { return o.target == t; });
    if (known != old.end()) b.rest = known->rest;
    else b.rest = {t->localPosition(), t->localEulerAngles(), t->localScale(), t->gameObject()->activeSelf()};
    bindings_.push_back(b);
    return static_cast<int>(bindings_.size()) - 1;
  };
  auto bindClip = [&](const AnimationClip* clip) {
    // A clip can be listed by the controller and used by several states. Binding it again would
    // append its entries twice and break the layout of one entry per curve.
    if (!clip || curveTargets_.count(clip)) return;
    std::vector<int>& targets = curveTargets_[clip];
    std::vector<int>& channels = curveChannels_[clip];
    for (const AnimCurve& curve : clip->curves) {
      int b = bindingFor(curve.path, clip->name);
      // Pushed even when it is -1, so that both lists stay parallel to the clip's curves.
      targets.push_back(b);
      channels.push_back(b >= 0 && curve.property == AnimProperty::MaterialFloat ? channelFor(b, curve, clip->name) : -1);
      if (b >= 0) bindings_[b].animated |= BitOf(curve.property);
    }
  };
  for (auto& clip : c->animationClips) bindClip(clip.get());
  for (auto& s : c->states) bindClip(s.clip.get());
  boundTo_ = c;
}

void Animator::EnterDefault() {
  // A copy, so SetBool affects this animator alone and the shared controller keeps its defaults.
  params_ = runtimeAnimatorController->parameters;
  current_ = runtimeAnimatorController->defaultStateIndex();
  time_ = 0;
  next_ = -1;
}

void Animator::Enter(int state, float seconds) {
  current_ = state;
  time_ = seconds;
  // Entering a state directly drops any cross-fade in progress.
  next_ = -1;
}

float Animator::NormalizedTime(int state, float seconds) const { return seconds / LengthOf(StateAt(state)); }

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
  if (!Ready()) {
    Log::Error("Animator on " + transform()->Path() + ": Play(\"" + state + "\") without a controller");
    return;
  }
  if (layer > 0) {
    Log::Error("Animator on " + transform()->Path() + ": no layer " + std::to_string(layer) + " (there is one)");
    return;
  }
  int s = runtimeAnimatorController->FindState(state);
  if (s < 0) {
    Log::Error("Animator on " + transform()->Path() + ": no state \"" + state + "\" in " + runtimeAnimatorController->name);
    return;
  }
  if (std::isinf(normalizedTime) && normalizedTime < 0) {
    // Already current: the clock runs on untouched, but a cross-fade away from this state is
    // cancelled.
    if (s == current_) {
      next_ = -1;
      return;
    }
    normalizedTime = 0;
  }
  if (!std::isfinite(normalizedTime)) normalizedTime = 0;
  // Normalised time becomes seconds here: 0.5 in a 4-second clip starts at 2 seconds.
  Enter(s, normalizedTime * LengthOf(StateAt(s)));
}

void Animator::CrossFade(const std::string& state, float duration, int layer, float normalizedTime) {
  if (duration <= 0 || !Ready()) return Play(state, layer, normalizedTime);
  int s = runtimeAnimatorController->FindState(state);
  // Play logs the unknown state. The current state cannot fade into itself, so it jumps to the
  // given time instead.
  if (s < 0 || s == current_) return Play(state, layer, normalizedTime);
  next_ = s;
  nextTime_ = (std::isfinite(normalizedTime) ? normalizedTime : 0) * LengthOf(StateAt(s));
  fade_ = 0;
  fadeDuration_ = duration;
}

void Animator::SetBool(const std::string& n, bool value) {
  if (!Ready()) return;
  auto it = params_.find(n);
  if (it == params_.end()) {
    Log::Error("Animator on " + transform()->Path() + ": no parameter \"" + n + "\" in " + runtimeAnimatorController->name);
    return;
  }
  it->second = value;
}

bool Animator::GetBool(const std::string& n) const {
  // Being const, this cannot bind, so until then it answers from the controller's defaults.
  if (boundTo_ != runtimeAnimatorController.get()) {
    auto* c = runtimeAnimatorController.get();
    auto it = c ? c->parameters.find(n) : std::map<std::string, bool>::const_iterator{};
    return c && it != c->parameters.end() && it->second;
  }
  auto it = params_.find(n);
  return it != params_.end() && it->second;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (layer > 0 || !hasBoundPlayables()) return info;
  // Not yet bound: the default state at its start.
  const bool bound = boundTo_ == runtimeAnimatorController.get();
  const int s = bound ? current_ : runtimeAnimatorController->defaultStateIndex();
  const AnimatorState* st = StateAt(s);
  if (!st) return info;
  info.name = st->name;
  info.normalizedTime = bound ? NormalizedTime(s, time_) : 0;
  info.length = st->clip ? st->clip->length() : 0;
  info.speed = st->speed;
  info.loop = st->clip && st->clip->looping();
  return info;
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  const AnimatorState* st = layer <= 0 && boundTo_ == runtimeAnimatorController.get() ? StateAt(next_) : nullptr;
  if (!st) return info;
  info.name = st->name;
  info.normalizedTime = NormalizedTime(next_, nextTime_);
  info.length = st->clip ? st->clip->length() : 0;
  info.speed = st->speed;
  info.loop = st->clip && st->clip->looping();
  return info;
}

void Animator::Update(float dt) {
  if (!Ready()) return;
  // A step that is not finite would spoil the clocks; as 0 it still applies the pose.
  if (!std::isfinite(dt)) dt = 0;
  Advance(dt * speed);
  FollowTransitions();
  ApplyPose();
}

void Animator::Advance(float dt) {
  const AnimatorState* s = StateAt(current_);
  if (!s) return;
  auto step = [&](const AnimatorState* st, float& t) {
    t += dt * st->speed;
    // A speed so large that time runs off the numbers starts the state over.
    if (!std::isfinite(t)) t = 0;
    // A clip played backwards stops at its start.
    if (t < 0 && !(st->clip && st->clip->looping())) t = 0;
  };
  step(s, time_);
  if (const AnimatorState* n = StateAt(next_)) {
    step(n, nextTime_);
    // The fade runs on the absolute step, so it also finishes at negative speed, and the states'
    // own speeds do not affect it. A 0.5-second fade with steps of 0.25 ends on the second one.
    fade_ += std::fabs(dt);
    // The target keeps the time it gained during the fade, so its clip does not jump back.
    if (fade_ >= fadeDuration_) Enter(next_, nextTime_);
  }
}

// Transitions are tried in the controller's order and the first that qualifies wins, so their
// order is their priority. None is tried during a cross-fade, because the loop requires next_ to
// be negative.
void Animator::FollowTransitions() {
  const AnimatorController& c = *runtimeAnimatorController;
  // Zero-length transitions may chain; a loop of them ends here.
  for (int hop = 0; hop < 8 && next_ < 0; ++hop) {
    const AnimatorTransition* fired = nullptr;
    int target = -1;
    for (const AnimatorTransition& t : c.transitions) {
      const bool any = t.from == "Any";
      if (!any && c.FindState(t.from) != current_) continue;
      target = c.FindState(t.to);
      // Without the second test, an "Any" transition would re-enter its own target for as long as
      // its conditions hold.
      if (target < 0 || (any && target == current_)) continue;
      // An empty condition list counts as met, leaving the exit time to decide. A parameter
      // missing from params_ fails the condition even when the wanted value is false.
      bool ok = std::all_of(t.conditions.begin(), t.conditions.end(), [&](const AnimatorCondition& cond) {
        auto it = params_.find(cond.parameter);
        return it != params_.end() && it->second == cond.value;
      });
      // A negative exit time means there is none. The state clock is not wrapped, so with a
      // looping clip 1.5 is reached halfway through the second pass.
      if (ok && t.exitTime >= 0) ok = NormalizedTime(current_, time_) >= t.exitTime;
      if (ok) {
        fired = &t;
        break;
      }
    }
    if (!fired) return;
    // Time past the exit point carries into the next state.
    float carried = fired->exitTime >= 0 ? (NormalizedTime(current_, time_) - fired->exitTime) * LengthOf(StateAt(current_)) : 0;
    // For a 2-second clip with exit time 0.75 and the clock at 1.75 seconds, the normalised time
    // is 0.875 and 0.125 * 2 = 0.25 seconds carry over.
    carried = std::isfinite(carried) ? std::max(0.0f, carried) : 0;
    if (fired->duration > 0) {
      next_ = target;
      nextTime_ = carried;
      fade_ = 0;
      fadeDuration_ = fired->duration;
    } else {
      Enter(target, carried);
    }
  }
}

// Fills both buffers with rest values first, then lays the clip's curves over them, so nothing
// from an earlier state lingers. A state without a clip therefore yields the pure rest pose.
void Animator::Sample(int state, float seconds, std::vector<Pose>& out, std::vector<float>& floats) const {
  out.resize(bindings_.size());
  for (size_t i = 0; i < bindings_.size(); ++i) out[i] = bindings_[i].rest;
  floats.resize(channels_.size());
  for (size_t i = 0; i < channels_.size(); ++i) floats[i] = channels_[i].rest;
  const AnimatorState* s = StateAt(state);
  if (!s || !s->clip) return;
  const AnimationClip& clip = *s->clip;
  auto it = curveTargets_.find(&clip);
  auto ch = curveChannels_.find(&clip);
  if (it == curveTargets_.end() || ch == curveChannels_.end()) return;
  const float t = clip.WrapTime(seconds);
  for (size_t k = 0; k < clip.curves.size() && k < it->second.size(); ++k) {
    const int b = it->second[k];
    if (b < 0) continue;
    const AnimCurve& curve = clip.curves[k];
    const Vec3 v = curve.Evaluate(t);
    if (curve.property == AnimProperty::MaterialFloat) {
      if (const int c = ch->second[k]; c >= 0) floats[c] = v.x;
      continue;
    }
    Pose& p = out[b];
    if (curve.property == AnimProperty::Active) {
      p.active = v.x > 0.5f;
      continue;
    }
    Vec3& dst = curve.property == AnimProperty::LocalPosition ? p.position
                : curve.property == AnimProperty::LocalEulerAngles ? p.euler
                                                                    : p.scale;
    // A single-axis curve replaces one component and leaves the other two as they were; axis 1
    // writes y. This relies on x, y and z lying next to each other in Vec3.
    if (curve.axis < 0) dst = v;
    else (&dst.x)[curve.axis] = v.x;
  }
}

// Samples the current state and, during a fade, the target as well, then blends them by w, the
// elapsed share of the fade: 0.125 of 0.5 seconds gives 0.25.
void Animator::ApplyPose() {
  Sample(current_, time_, poseA_, floatsA_);
  const bool fading = next_ >= 0 && fadeDuration_ > 0;
  if (fading) Sample(next_, nextTime_, poseB_, floatsB_);
  const float w = fading ? std::clamp(fade_ / fadeDuration_, 0.0f, 1.0f) : 0;
  for (size_t i = 0; i < bindings_.size(); ++i) {
    const Binding& b = bindings_[i];
    Transform* t = b.target.get();
    // A binding without bits exists just for its renderer's material floats, which the second loop
    // handles.
    if (!t || !b.animated) continue;
    Pose p = poseA_[i];
    if (fading) {
      const Pose& q = poseB_[i];
      p.position = Lerp(p.position, q.position, w);
      // The short way round: 350 to 10 degrees passes 0, not 180.
      for (int k = 0; k < 3; ++k) {
        float& from = (&p.euler.x)[k];
        // From 350 to 10 the difference of -340 becomes 20, so at w = 0.5 the angle is 360.
        from += std::remainder((&q.euler.x)[k] - from, 360.0f) * w;
      }
      p.scale = Lerp(p.scale, q.scale, w);
      // A flag cannot be blended, so it switches to the target's value at the halfway point.
      p.active = w < 0.5f ? p.active : q.active;
    }
    if (b.animated & kPosition) t->SetLocalPosition(p.position);
    if (b.animated & kEuler) t->SetLocalEulerAngles(p.euler);
    if (b.animated & kScale) t->SetLocalScale(p.scale);
    if ((b.animated & kActive) && t->gameObject()->activeSelf() != p.active) t->gameObject()->SetActive(p.active);
  }
  for (size_t i = 0; i < channels_.size(); ++i) {
    Renderer* r = channels_[i].renderer.get();
    if (!r) continue;
    const float v = fading ? Lerp(floatsA_[i], floatsB_[i], w) : floatsA_[i];
    const ShaderValue* now = r->propertyBlock().Get(channels_[i].property);
    // An unchanged value skips copying and setting the block.
    if (now && now->value.x == v) continue;
    // The whole block is copied and put back, so that its other properties survive.
    MaterialPropertyBlock block = r->propertyBlock();
    block.SetFloat(channels_[i].property, v);
    r->SetPropertyBlock(block);
  }
}

// Works from a list of references taken up front, because an update can switch objects or run code
// that creates or destroys animators, which would change the registry during the walk. Each entry
// is checked again before its turn, and an animator created meanwhile waits for the next step.
void Animator::StepAll(float scaledDt, float unscaledDt) {
  std::vector<Ref<Animator>> running;
  for (Animator* a : Registry())
    if (a->IsActiveAndEnabled()) running.emplace_back(a);
  for (auto& ref : running) {
    Animator* a = ref.get();
    if (!a || !a->IsActiveAndEnabled()) continue;
    const float dt = a->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaledDt : scaledDt;
    Guarded("Animator", "animation step", [a, dt] { a->Update(dt); });
  }
}

}  // namespace racer
