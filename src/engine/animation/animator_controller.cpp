/*
 * Turns controller JSON into shared AnimatorController objects and keeps them in one map keyed by
 * resource path. Load answers from that map first; otherwise it reads the text through the
 * engine's resources, parses it, hands the result to FromJson and stores what comes back. FromJson
 * builds in a fixed order, clips and parameters, then states, then transitions, because each later
 * part is checked against names the earlier ones declared. The file-local Reader does the field
 * checks and logs each problem with the file name and the field's place, so a bad piece is dropped
 * while the rest still loads.
 */
#include "engine/animation/animator_controller.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace racer {
using nlohmann::json;

namespace {

// The map is built on the first call, so it exists even if another static initialiser reaches
// Register or Load before this file's own statics are set up.
std::map<std::string, AnimatorControllerPtr>& Loaded() {
  static std::map<std::string, AnimatorControllerPtr> m;
  return m;
}
// The comma expression runs the registration during static initialisation and yields true only so
// there is a value to store. Clearing drops the map's references, registered controllers included;
// a controller still held elsewhere lives on through its shared pointer.
const bool g_forget = (Engine::AtEngineEnd([] { Loaded().clear(); }), true);

struct Reader {
  std::string file;
  void Error(const std::string& where, const std::string& what) const { Log::Error(file + ": " + where + ": " + what); }

  // A number too large for float, such as 1e39, becomes infinity and is refused. By then out has
  // already been overwritten, so a caller that carries on after false must put its own default
  // back.
  bool Number(const json& j, float& out) const {
    if (!j.is_number()) return false;
    out = j.get<float>();
    return std::isfinite(out);
  }

  // Width 1 fills only x and leaves y and z as they were; any other width needs an array of
  // exactly three numbers.
  bool Value(const json& j, int width, Vec3& out) const {
    if (width == 1) return Number(j, out.x);
    if (!j.is_array() || j.size() != 3) return false;
    return Number(j[0], out.x) && Number(j[1], out.y) && Number(j[2], out.z);
  }

  // Splits the text at its first dot into a property and an axis. "localEulerAngles.y" gives axis
  // 1, plain "localScale" gives -1 for the whole vector, and "active" takes no suffix and gives 0.
  // Curve depends on this axis to know the shape of the keys.
  bool Property(const std::string& text, AnimCurve& c) const {
    static const std::pair<const char*, AnimProperty> names[] = {{"localPosition", AnimProperty::LocalPosition},
                                                                 {"localEulerAngles", AnimProperty::LocalEulerAngles},
                                                                 {"localScale", AnimProperty::LocalScale},
                                                                 {"active", AnimProperty::Active}};
    constexpr std::string_view kMaterial = "material.";
    // Tested before the split at the dot, so the rest of the text is kept whole as the material
    // property: "material._Name" gives "_Name". A bare "material." fails the size test, matches no
    // name below and is refused.
    if (text.size() > kMaterial.size() && text.compare(0, kMaterial.size(), kMaterial) == 0) {
      c.property = AnimProperty::MaterialFloat;
      c.axis = 0;
      c.materialProperty = text.substr(kMaterial.size());
      return true;
    }
    std::string base = text, axis;
    if (size_t dot = text.find('.'); dot != std::string::npos) {
      base = text.substr(0, dot);
      axis = text.substr(dot + 1);
    }
    for (auto& [n, p] : names) {
      if (base != n) continue;
      c.property = p;
      if (axis.empty()) c.axis = p == AnimProperty::Active ? 0 : -1;
      else if (p != AnimProperty::Active && axis.size() == 1 && axis[0] >= 'x' && axis[0] <= 'z') c.axis = axis[0] - 'x';
      else return false;
      return true;
    }
    return false;
  }

  // A bad path, property or key list drops the whole curve, a bad interpolation is only reported,
  // and a bad key is skipped on its own.
  void Curve(const json& j, AnimationClip& clip, const std::string& where) const {
    if (!j.is_object()) return Error(where, "expected an object");
    AnimCurve c;
    if (j.contains("path")) {
      if (!j["path"].is_string()) return Error(where + ".path", "expected a child path");
      c.path = j["path"].get<std::string>();
    }
    // The contains test must come first: operator[] on a const json object has no defined result
    // for a missing key.
    if (!j.contains("property") || !j["property"].is_string() || !Property(j["property"].get<std::string>(), c))
      return Error(where + ".property",
                   "expected localPosition, localEulerAngles or localScale (optionally .x, .y or .z), active "
                   "or material._Name");
    if (j.contains("interpolation")) {
      std::string s = j["interpolation"].is_string() ? j["interpolation"].get<std::string>() : "";
      if (s == "linear") c.interpolation = AnimInterpolation::Linear;
      else if (s == "smooth") c.interpolation = AnimInterpolation::Smooth;
      else if (s == "constant") c.interpolation = AnimInterpolation::Constant;
      else Error(where + ".interpolation", "expected linear, smooth or constant; linear used");
    }
    const json* keys = j.contains("keys") ? &j["keys"] : nullptr;
    if (!keys || !keys->is_array() || keys->empty()) return Error(where + ".keys", "expected a list of [time, value]");
    // Axis 0 to 2 means each key holds one number, and -1 means it holds [x, y, z]. Property must
    // therefore have run before the keys are read.
    const int width = c.axis >= 0 ? 1 : 3;
    for (size_t i = 0; i < keys->size(); ++i) {
      const json& k = (*keys)[i];
      AnimKey key;
      if (!k.is_array() || k.size() != 2 || !Number(k[0], key.time) || key.time < 0 || !Value(k[1], width, key.value)) {
        Error(where + ".keys[" + std::to_string(i) + "]",
              width == 1 ? "expected [time, number]" : "expected [time, [x, y, z]]");
        continue;
      }
      // Keys are passed on in file order; nothing here sorts them or removes equal times.
      c.keys.push_back(key);
    }
    // If every key was refused the curve is not added, so the clip receives no curve without keys
    // from here.
    if (!c.keys.empty()) clip.AddCurve(std::move(c));
  }

  // Only a missing name costs the clip, since states refer to clips by name. Faults in wrap,
  // curves or length are logged and the clip is still returned.
  AnimationClipPtr Clip(const json& j, const std::string& where) const {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
      Error(where, "a clip needs a \"name\"");
      return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    clip->name = j["name"].get<std::string>();
    if (j.contains("wrap")) {
      std::string w = j["wrap"].is_string() ? j["wrap"].get<std::string>() : "";
      if (w == "Once") clip->wrap = AnimWrap::Once;
      else if (w == "Loop") clip->wrap = AnimWrap::Loop;
      else if (w == "PingPong") clip->wrap = AnimWrap::PingPong;
      else Error(where + ".wrap", "expected Once, Loop or PingPong; Once used");
    }
    if (j.contains("curves")) {
      if (!j["curves"].is_array()) Error(where + ".curves", "expected a list");
      else
        for (size_t i = 0; i < j["curves"].size(); ++i)
          Curve(j["curves"][i], *clip, where + ".curves[" + std::to_string(i) + "]");
    }
    if (j.contains("length")) {
      float len = 0;
      // Zero and negative lengths are refused along with non-numbers, and SetLength is then not
      // called.
      if (Number(j["length"], len) && len > 0) clip->SetLength(len);
      else Error(where + ".length", "expected a positive number of seconds");
    }
    return clip;
  }
};

}  // namespace

int AnimatorController::FindState(std::string_view stateName) const {
  // "Base Layer.Open" names the state of the only layer in full.
  constexpr std::string_view kLayer = "Base Layer.";
  // substr clamps its count to the text, so a name shorter than the prefix simply compares
  // unequal. remove_prefix narrows the local view only, not the caller's string.
  if (stateName.substr(0, kLayer.size()) == kLayer) stateName.remove_prefix(kLayer.size());
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

// A default name that matches no state falls back to index 0, just as an empty one does, so -1
// comes back only when there are no states.
int AnimatorController::defaultStateIndex() const {
  if (states.empty()) return -1;
  int i = defaultState.empty() ? 0 : FindState(defaultState);
  return i >= 0 ? i : 0;
}

// Entries are dereferenced unchecked, so animationClips must hold no null pointers. FromJson and
// AddState both test a clip before adding it.
AnimationClipPtr AnimatorController::FindClip(std::string_view clipName) const {
  for (auto& c : animationClips)
    if (c->name == clipName) return c;
  return nullptr;
}

// The clip joins animationClips only when no clip of that name is there yet, but the state keeps
// the pointer it was given either way. The returned reference points into a vector, so it may
// dangle after the next AddState.
AnimatorState& AnimatorController::AddState(const std::string& stateName, AnimationClipPtr clip, float speed) {
  if (clip && !FindClip(clip->name)) animationClips.push_back(clip);
  states.push_back({stateName, std::move(clip), speed});
  return states.back();
}

AnimatorTransition& AnimatorController::AddTransition(const std::string& from, const std::string& to) {
  // Starts with no conditions and an exit time of -1, meaning none. The names are not checked here
  // as FromJson does, and the caller fills in the rest through the reference before another
  // AddTransition can move the vector's storage.
  transitions.push_back({from, to, {}, -1, 0});
  return transitions.back();
}

// Returns null only when the top level is not an object or no usable state remains; other errors
// cost just the piece they are in.
AnimatorControllerPtr AnimatorController::FromJson(const json& j, const std::string& file) {
  Reader r{file};
  if (!j.is_object()) {
    r.Error("(top)", "expected an object");
    return nullptr;
  }
  auto ctl = std::make_shared<AnimatorController>();
  if (j.contains("clips")) {
    if (!j["clips"].is_array()) r.Error("clips", "expected a list");
    else
      for (size_t i = 0; i < j["clips"].size(); ++i)
        if (auto clip = r.Clip(j["clips"][i], "clips[" + std::to_string(i) + "]")) ctl->animationClips.push_back(clip);
  }
  if (j.contains("parameters")) {
    if (!j["parameters"].is_object()) r.Error("parameters", "expected {\"name\": true or false}");
    else
      for (auto& [k, v] : j["parameters"].items()) {
        if (v.is_boolean()) ctl->parameters[k] = v.get<bool>();
        else r.Error("parameters." + k, "expected true or false");
      }
  }
  if (j.contains("states") && j["states"].is_array()) {
    for (size_t i = 0; i < j["states"].size(); ++i) {
      const json& s = j["states"][i];
      const std::string where = "states[" + std::to_string(i) + "]";
      if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
        r.Error(where, "a state needs a \"name\"");
        continue;
      }
      AnimatorState st;
      st.name = s["name"].get<std::string>();
      // The first state of a name wins. Transitions and defaultState refer to states by name, so a
      // second one could not be reached through FindState.
      if (ctl->FindState(st.name) >= 0) {
        r.Error(where + ".name", "a second state named " + st.name + " skipped");
        continue;
      }
      if (s.contains("clip")) {
        std::string clip = s["clip"].is_string() ? s["clip"].get<std::string>() : "";
        // An unknown clip is logged but the state stays, with a null clip, so transitions that
        // name it still resolve.
        st.clip = ctl->FindClip(clip);
        if (!st.clip) r.Error(where + ".clip", "no clip named \"" + clip + "\" in this file");
      }
      if (s.contains("speed") && !r.Number(s["speed"], st.speed)) {
        r.Error(where + ".speed", "expected a number");
        // Number may have left infinity in speed before it returned false, so the default is
        // restored. Zero and negative speeds are accepted.
        st.speed = 1;
      }
      ctl->states.push_back(std::move(st));
    }
  } else if (j.contains("states")) {
    r.Error("states", "expected a list");
  }
  if (ctl->states.empty()) {
    r.Error("states", "a controller needs at least one state");
    return nullptr;
  }
  if (j.contains("defaultState")) {
    std::string d = j["defaultState"].is_string() ? j["defaultState"].get<std::string>() : "";
    if (ctl->FindState(d) >= 0) ctl->defaultState = d;
    else r.Error("defaultState", "no state named \"" + d + "\"; the first state is the default");
  }
  if (j.contains("transitions") && j["transitions"].is_array()) {
    for (size_t i = 0; i < j["transitions"].size(); ++i) {
      const json& t = j["transitions"][i];
      const std::string where = "transitions[" + std::to_string(i) + "]";
      if (!t.is_object() || !t.contains("from") || !t["from"].is_string() || !t.contains("to") || !t["to"].is_string()) {
        r.Error(where, "a transition needs \"from\" and \"to\" state names");
        continue;
      }
      AnimatorTransition tr;
      tr.from = t["from"].get<std::string>();
      tr.to = t["to"].get<std::string>();
      // "Any" is special only as a source; as a target it must be the name of a real state. When
      // both names are unknown, the message gives the target.
      if ((tr.from != "Any" && ctl->FindState(tr.from) < 0) || ctl->FindState(tr.to) < 0) {
        r.Error(where, "no state named \"" + (ctl->FindState(tr.to) < 0 ? tr.to : tr.from) + "\"");
        continue;
      }
      // Collects failures instead of leaving at the first, so one load reports each bad field of
      // the transition.
      bool ok = true;
      if (t.contains("conditions")) {
        if (!t["conditions"].is_object()) ok = false;
        else
          for (auto& [k, v] : t["conditions"].items()) {
            // One bad condition rejects the whole transition. Dropping just that condition would
            // leave a transition that fires more readily than the file asked for.
            if (!v.is_boolean() || !ctl->parameters.count(k)) ok = false;
            else tr.conditions.push_back({k, v.get<bool>()});
          }
        if (!ok) r.Error(where + ".conditions", "expected {\"parameter\": true or false} of declared parameters");
      }
      // A written exit time must be 0 or more, so -1 cannot be spelled out in the file; leaving
      // the field out is how to say there is none.
      if (t.contains("exitTime") && (!r.Number(t["exitTime"], tr.exitTime) || tr.exitTime < 0)) {
        r.Error(where + ".exitTime", "expected a normalised time of 0 or more");
        ok = false;
      }
      if (t.contains("duration") && (!r.Number(t["duration"], tr.duration) || tr.duration < 0)) {
        r.Error(where + ".duration", "expected seconds, 0 or more");
        ok = false;
      }
      // A transition with neither a condition nor an exit time would fire
      // every frame.
      if (ok && tr.conditions.empty() && tr.exitTime < 0) {
        r.Error(where, "needs conditions or an exitTime");
        ok = false;
      }
      if (ok) ctl->transitions.push_back(std::move(tr));
    }
  } else if (j.contains("transitions")) {
    r.Error("transitions", "expected a list");
  }
  return ctl;
}

AnimatorControllerPtr AnimatorController::Load(const std::string& path) {
  // Looked up before the engine test, so a controller added by Register is found even while no
  // engine exists.
  if (auto it = Loaded().find(path); it != Loaded().end()) return it->second;
  if (!Engine::Exists()) return nullptr;
  const std::string file = path + ".json";
  std::string text;
  if (path.find("..") != std::string::npos || !Engine::Get().resources().ReadText(file, text)) {
    Log::Error("no animator controller " + path);
    return nullptr;
  }
  // With exceptions turned off, malformed text gives a discarded value, which the next test
  // catches, rather than a throw.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    Log::Error(file + ": not valid JSON");
    return nullptr;
  }
  AnimatorControllerPtr ctl = FromJson(j, file);
  if (!ctl) return nullptr;
  ctl->name = path;
  // Only successes are stored. A failed path is read and logged again on the next call.
  Loaded()[path] = ctl;
  return ctl;
}

// Replaces any entry already under the path, though holders of the old controller keep it. A name
// set by the caller is kept. A null controller is stored too, and Load then returns null without
// looking for a file.
void AnimatorController::Register(const std::string& path, AnimatorControllerPtr controller) {
  if (controller && controller->name.empty()) controller->name = path;
  Loaded()[path] = std::move(controller);
}

}  // namespace racer
