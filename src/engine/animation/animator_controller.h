// Animator controllers: named states, each playing a clip at a speed, bool
// parameters, and transitions between states. Shared by every animator that
// uses them (loaded once per path), never changed by playing.
//
// Data file assets/Animation/<name>.json, resource path "Animation/<name>":
//   {"clips": [{"name": "Door_Open", "length": 1, "wrap": "Once",
//               "curves": [{"path": "Door", "property": "localEulerAngles.y",
//                           "interpolation": "smooth", "keys": [[0, 0], [1, 70]]}]}],
//    "parameters": {"open": false},
//    "defaultState": "Closed",
//    "states": [{"name": "Closed"}, {"name": "Door_Open", "clip": "Door_Open", "speed": 1}],
//    "transitions": [{"from": "Closed", "to": "Door_Open", "conditions": {"open": true}},
//                    {"from": "Door_Open", "to": "Closed", "exitTime": 1}]}
// See docs/engine.md.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/animation/animation_clip.h"

namespace racer {

struct AnimatorState {
  std::string name;
  AnimationClipPtr clip;  // null: a state that holds the rest pose
  float speed = 1;
};

struct AnimatorCondition {
  std::string parameter;
  bool value = true;
};

struct AnimatorTransition {
  std::string from;  // "Any": from every state but the target
  std::string to;
  std::vector<AnimatorCondition> conditions;  // all must hold
  // Below 0: no exit time. Otherwise the transition waits until the state's
  // normalised time reaches it; with no conditions it fires then ("play
  // once, then go on").
  float exitTime = -1;
  float duration = 0;  // cross-fade, seconds
};

class AnimatorController;
using AnimatorControllerPtr = std::shared_ptr<AnimatorController>;

class AnimatorController {
 public:
  std::string name;  // the resource path when loaded
  std::vector<AnimationClipPtr> animationClips;
  std::vector<AnimatorState> states;
  std::map<std::string, bool> parameters;  // bool parameters and their defaults
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;  // "" : the first state

  int FindState(std::string_view stateName) const;  // -1 when none
  int defaultStateIndex() const;                     // -1 without states
  AnimationClipPtr FindClip(std::string_view clipName) const;

  // Building in code.
  AnimatorState& AddState(const std::string& stateName, AnimationClipPtr clip = nullptr, float speed = 1);
  void AddParameter(const std::string& parameter, bool defaultValue = false) { parameters[parameter] = defaultValue; }
  AnimatorTransition& AddTransition(const std::string& from, const std::string& to);

  // From a controller file's JSON. Errors (logged with `file` and the
  // field) skip only the bad piece.
  static AnimatorControllerPtr FromJson(const nlohmann::json& j, const std::string& file);
  // "Animation/CarDoor": loaded once per engine through the resources; null
  // (with an error line) when missing or malformed.
  static AnimatorControllerPtr Load(const std::string& path);
  // A controller made in code, found by Load under this path.
  static void Register(const std::string& path, AnimatorControllerPtr controller);
};

}  // namespace racer
