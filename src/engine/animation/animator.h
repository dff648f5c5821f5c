// The Animator component: plays an animator controller's states on the
// objects below its own.
//
//   auto* a = door->AddComponent<Animator>();
//   a->runtimeAnimatorController = AnimatorController::Load("Animation/CarDoor");
//   a->Play("Door_Open");            // from the start, or on from where it is
//   a->Play("Door_Open", 0, 0);      // from normalised time 0
//   a->Update(0);                    // apply that pose now
//   a->SetBool("open", true);        // transitions follow
//
// The engine advances every enabled animator in an active object once a
// frame by the game's frame time (or the real one, for updateMode
// UnscaledTime) times `speed` times the state's speed. A disabled animator
// stands still; Update(dt) called by hand advances it all the same.
//
// Properties animated by any clip of the controller are written on every
// update; those the current state does not animate take their rest value
// (the one found when the animator first bound the object).
#pragma once
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/animation/animator_controller.h"
#include "engine/gameobject.h"
#include "engine/render.h"

namespace racer {

enum class AnimatorUpdateMode { Normal = 0, UnscaledTime = 1 };
RACER_ENUM(AnimatorUpdateMode, {{0, "Normal"}, {1, "UnscaledTime"}})

struct AnimatorStateInfo {
  std::string name;          // "" when there is no such state (no controller, no transition)
  float normalizedTime = 0;  // 1 per pass through the clip; goes on past 1
  float length = 0;          // the clip's seconds
  float speed = 1;           // the state's speed
  bool loop = false;
  bool IsName(std::string_view n) const;
};

class Animator : public Component {
  RACER_CLASS(Animator, Component)
  Animator();
  ~Animator() override;

  AnimatorControllerPtr runtimeAnimatorController;  // shared, not changed by playing
  float speed = 1;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  // False: enabling again starts over in the default state with the
  // parameters' defaults (a disable keeps the pose it leaves).
  bool keepAnimatorStateOnDisable = false;

  // Makes `state` current. normalizedTime -infinity: from the start unless
  // it is already the current state, which then goes on. layer -1 or 0
  // (there is one layer). An unknown state is logged and changes nothing.
  void Play(const std::string& state, int layer = -1,
            float normalizedTime = -std::numeric_limits<float>::infinity());
  // Like Play, cross-fading over `duration` seconds.
  void CrossFade(const std::string& state, float duration, int layer = -1, float normalizedTime = 0);
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  // Advances by dt seconds (times `speed`), follows transitions and applies
  // the pose. Update(0) only applies the pose of the current state.
  void Update(float dt);
  using Component::Update;  // the frame's own call, unused: the animation step advances it

  bool IsInState(std::string_view name) const { return GetCurrentAnimatorStateInfo(0).IsName(name); }
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;  // while cross-fading
  bool IsInTransition(int layer) const { return (void)layer, next_ >= 0; }
  bool hasBoundPlayables() const { return runtimeAnimatorController && !runtimeAnimatorController->states.empty(); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Every animator in existence, in creation order.
  static const std::vector<Animator*>& All();
  // The frame's animation step (registered by the first animator of an
  // engine): every enabled animator in an active object.
  static void StepAll(float scaledDt, float unscaledDt);

 private:
  struct Pose {
    Vec3 position, euler, scale;
    bool active = true;
  };
  struct Binding {
    std::string path;
    Ref<Transform> target;
    Pose rest;
    unsigned animated = 0;  // bits: 1 position, 2 euler, 4 scale, 8 active
  };
  bool Ready();
  void Bind();
  void EnterDefault();
  void Advance(float dt);
  void FollowTransitions();
  void Enter(int state, float seconds);
  // A float of a bound object's renderer that some clip animates.
  struct MaterialChannel {
    Ref<Renderer> renderer;
    std::string property;
    float rest = 0;
  };
  void Sample(int state, float seconds, std::vector<Pose>& out, std::vector<float>& floats) const;
  void ApplyPose();
  float NormalizedTime(int state, float seconds) const;
  const AnimatorState* StateAt(int i) const;

  AnimatorController* boundTo_ = nullptr;
  std::vector<Binding> bindings_;
  std::map<std::string, bool> params_;
  int current_ = -1;
  float time_ = 0;  // seconds into the current state
  int next_ = -1;   // cross-fade target
  float nextTime_ = 0;
  float fade_ = 0, fadeDuration_ = 0;
  std::vector<Pose> poseA_, poseB_;
  std::vector<MaterialChannel> channels_;
  std::vector<float> floatsA_, floatsB_;
  std::map<const AnimationClip*, std::vector<int>> curveChannels_;  // channel per curve, -1 for others
  std::map<const AnimationClip*, std::vector<int>> curveTargets_;  // binding per curve
};

}  // namespace racer
