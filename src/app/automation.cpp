/*
 * Drives a running game by text: JSON commands come in one per line, frames run on a manual clock,
 * and JSON replies and events go out. RunAutomation reads lines with ReadBoundedLine and passes
 * them to Handle, which parses one, lets Impl::Command carry it out and writes the reply. Commands
 * that name an object find it through Resolve, and those that need the game to move on call
 * Impl::Frame. Replies, log lines, scene loads and quit share one output function, so what a
 * command causes while it runs is written ahead of its reply. The two host classes report the
 * game's calls to its host in the same JSON form.
 */
#include "app/automation.h"

#include <chrono>
#include <cmath>
#include <iostream>
#include <nlohmann/json.hpp>

#include "bridge/client_ide.h"
#include "engine/engine.h"
#include "engine/fieldio.h"
#include "engine/json_limits.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/render/frame_stats.h"
#include "engine/ui.h"
#include "shell/language.h"
#include "shell/ui_manager.h"

namespace racer {
using nlohmann::json;

namespace {
// Text from the game or the host may hold bytes that are not UTF-8; the line
// goes out anyway, with those bytes replaced.
std::string Line(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// An argument-less call goes out with a null "param", unlike an empty string.
std::string NoArgsHostEvent(const std::string& method) {
  return Line(json{{"event", "host"}, {"method", method}, {"param", nullptr}});
}
}  // namespace

namespace {
// Wall time as one count of milliseconds, so that range checks and sums need no carrying between
// the seconds and the millisecond part.
int64_t WallMs(const DateTime& t) { return t.epoch * 1000 + t.millisecond; }
int64_t ClockMinMs() { return WallMs(DateTime::FromCivil(1, 1, 1)); }
// The 999 takes in the whole last second: 9999-12-31 23:59:59.999 is still in range.
int64_t ClockMaxMs() { return WallMs(DateTime::FromCivil(9999, 12, 31, 23, 59, 59)) + 999; }
}  // namespace

bool ClockInRange(const DateTime& t) { return WallMs(t) >= ClockMinMs() && WallMs(t) <= ClockMaxMs(); }

// Moves `now` by `seconds`, which may be negative, and writes `out` only when the result is in
// range. The span is cut to whole milliseconds toward zero, so 0.0015 adds 1 ms.
bool ClockAdd(const DateTime& now, double seconds, DateTime& out) {
  // Compared as doubles first: a huge or non-finite span never reaches the
  // integer arithmetic, where it would overflow.
  const double target = static_cast<double>(WallMs(now)) + seconds * 1000.0;
  // NaN needs the isfinite test: both comparisons are false for it, so it would otherwise pass as
  // in range.
  if (!std::isfinite(target) || target < static_cast<double>(ClockMinMs()) ||
      target > static_cast<double>(ClockMaxMs()))
    return false;
  const int64_t ms = WallMs(now) + static_cast<int64_t>(seconds * 1000.0);
  // Checked again on the integer, since this is the value that gets stored and the double above
  // may have been rounded.
  if (ms < ClockMinMs() || ms > ClockMaxMs()) return false;
  // Division in C++ rounds toward zero, but the millisecond part has to be 0 to 999, so times
  // before the epoch borrow a second. For ms = -1 the quotient 0 becomes -1 and the remainder -1
  // becomes 999: second -1 plus 999 ms.
  out = DateTime::FromEpoch(ms / 1000 - (ms % 1000 < 0 ? 1 : 0), static_cast<int>(((ms % 1000) + 1000) % 1000));
  return true;
}

std::string HostEvent(const std::string& method, const std::string& param) {
  return Line(json{{"event", "host"}, {"method", method}, {"param", param}});
}

void WriteLine(const std::string& line) {
  // Flushed line by line, because output to a pipe is otherwise held in a buffer while the reader
  // at the other end waits for its reply.
  std::cout << line << '\n';
  std::cout.flush();
}

// Writing the event is all that happens here; an answer from the host has to come in as a
// "message" command.
void ClientHost::Invoke(const std::string& method, const std::string& parameter) {
  emit_(HostEvent(method, parameter));
}

bool ClientHost::InvokeNoArgs(const std::string& method) {
  emit_(NoArgsHostEvent(method));
  return true;
}

// Wraps another host. What the inner host posts is passed on to this object's own `post`, which is
// looked up at the time of the call, so it may be set after construction; messages before that are
// dropped. The lambda keeps `this`, so the object must stay at its address.
ReportingHost::ReportingHost(std::unique_ptr<Host> inner, std::function<void(const std::string&)> emit)
    : inner_(std::move(inner)), emit_(std::move(emit)) {
  inner_->post = [this](HostMessage m) {
    if (post) post(std::move(m));
  };
}
void ReportingHost::Invoke(const std::string& method, const std::string& parameter) {
  // Written before the inner host acts, so the event comes ahead of any output the call itself
  // leads to.
  emit_(HostEvent(method, parameter));
  inner_->Invoke(method, parameter);
}
bool ReportingHost::InvokeNoArgs(const std::string& method) {
  emit_(NoArgsHostEvent(method));
  return inner_->InvokeNoArgs(method);
}
void ReportingHost::Poll(double dt) { inner_->Poll(dt); }

namespace {

// What a target names: an object, or a plain value held in a field.
struct Resolved {
  GameObject* object = nullptr;
  // Tells which of the other two counts: when true, `value` holds the answer and `object` stays
  // null.
  bool isValue = false;
  json value;
};

json Vec(Vec3 v) { return json::array({v.x, v.y, v.z}); }
json Vec(Vec2 v) { return json::array({v.x, v.y}); }
json Col(Color c) { return json::array({c.r, c.g, c.b, c.a}); }

// The game object behind a reference: the object itself, or the one a component sits on. Null and
// objects of other kinds give null, which callers must check.
GameObject* CarrierOf(Object* o) {
  if (!o) return nullptr;
  if (auto* g = dynamic_cast<GameObject*>(o)) return g;
  if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject();
  return nullptr;
}

}  // namespace

// The session's state and the work behind its commands. The constructor fills it as an aggregate,
// so the first five fields must keep their order. Engine and clock are references and have to
// outlive the session.
struct AutomationSession::Impl {
  Engine& engine;
  ManualClock& clock;
  double dt;
  std::function<void(const std::string&)> out;
  // Leads to the session's hooks (runFrame, view, screenshot), which are looked up at each use and
  // so may be set after the session is built.
  AutomationSession* self;
  int logListener = 0;
  int sceneListener = 0;
  // Keeps the quit event to one, though quitRequested is tested after every frame.
  bool quitReported = false;

  // Runs one frame of `dt` seconds. The clock moves first, so the game sees the new time within
  // the frame. A runFrame hook takes over the whole frame, including the call to the engine and
  // the timing sample; the quit test follows in both cases.
  void Frame() {
    clock.Advance(dt);
    if (self->runFrame) {
      self->runFrame();
    } else {
      // Headless: the frame is all the game's own work, nothing to wait for.
      const auto t0 = std::chrono::steady_clock::now();
      engine.Frame(dt);
      const auto t1 = std::chrono::steady_clock::now();
      FrameSample f;
      f.cpuMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
      // The end of the frame, as seconds on the steady clock, dates the sample; the manual clock
      // would give game time, not the real pace.
      FrameStats::AddFrame(std::chrono::duration<double>(t1.time_since_epoch()).count(), f);
    }
    if (engine.quitRequested() && !quitReported) {
      quitReported = true;
      out(json{{"event", "quit"}}.dump());
    }
  }

  // The live object carrying an instance of the class.
  Object* Instance(const ClassInfo& cls) {
    // A class with its own instance accessor is answered by that alone, even when it gives null.
    // For others the second search runs only if the first finds nothing.
    if (cls.instance) return cls.instance();
    if (Component* c = engine.FindObjectOfType(cls, false)) return c;
    return engine.FindObjectOfType(cls, true);
  }

  // Turns a target into an object or a plain value. It starts with a path ("/Canvas/Menu") or a
  // class name, the latter optionally with a field and an index ("Cls.items[1]"); steps to
  // children may follow an object. "/Canvas#2/Title" finds /Canvas, takes its child number 2, then
  // that one's child Title. On false, `error` says why and `r` may be partly filled, so it must
  // not be read.
  bool Resolve(const std::string& target, Resolved& r, std::string& error) {
    size_t i = 0;
    Object* holder = nullptr;
    if (target.empty()) {
      error = "empty target";
      return false;
    }
    // Reads up to the next separator and leaves `i` on it, so the code after can tell which kind
    // of step comes. The name may be empty.
    auto readName = [&] {
      size_t start = i;
      while (i < target.size() && target[i] != '.' && target[i] != '/' && target[i] != '#' && target[i] != '[') ++i;
      return target.substr(start, i - start);
    };
    GameObject* go = nullptr;
    if (target[0] == '/') {
      // A path from a root; '#' steps may follow.
      size_t hash = target.find('#');
      // Without a '#', `hash` is npos and substr takes the whole target. Slashes before the first
      // '#' belong to the path that engine.Find gets, not to the step loop below.
      std::string path = target.substr(0, hash);
      go = engine.Find(path);
      if (!go) {
        error = "no object at " + path;
        return false;
      }
      i = hash == std::string::npos ? target.size() : hash;
    } else {
      std::string cls = readName();
      const ClassInfo* info = ClassInfo::Find(cls);
      if (!info) {
        error = "unknown class " + cls;
        return false;
      }
      holder = Instance(*info);
      if (!holder) {
        error = "no live " + cls;
        return false;
      }
      // A bare class name means the object that carries the instance. This may be null for an
      // instance that is neither object nor component; the checks further down report that.
      go = CarrierOf(holder);
      if (i < target.size() && target[i] == '.') {
        ++i;
        std::string field = readName();
        // Looked up in the class of the object found rather than the one named.
        const FieldInfo* f = holder->GetClass().FindField(field);
        if (!f) {
          error = cls + " has no field " + field;
          return false;
        }
        void* p = f->address(holder);
        if (f->kind == FieldKind::RefList || f->kind == FieldKind::StringList || f->kind == FieldKind::IntList ||
            f->kind == FieldKind::FloatList || f->kind == FieldKind::SpriteList || f->kind == FieldKind::ClipList) {
          if (i < target.size() && target[i] == '[') {
            size_t close = target.find(']', i);
            if (close == std::string::npos) {
              error = "missing ]";
              return false;
            }
            std::string num = target.substr(i + 1, close - i - 1);
            i = close + 1;
            char* end = nullptr;
            long idx = std::strtol(num.c_str(), &end, 10);
            // The empty test is needed because strtol on "" leaves `*end` at the terminator, as if
            // all had been read. "1x" stops at the x and is refused; "-1" parses and fails the
            // range test below.
            if (num.empty() || *end) {
              error = "bad index " + num;
              return false;
            }
            // An element of a reference list is an object, so steps may follow it. Elements of the
            // other lists are plain values and must end the target.
            if (f->kind == FieldKind::RefList) {
              if (idx < 0 || static_cast<size_t>(idx) >= f->refOps->size(p)) {
                error = cls + "." + field + "[" + num + "] is out of range";
                return false;
              }
              go = CarrierOf(f->refOps->getAt(p, static_cast<size_t>(idx)));
              if (!go) {
                error = cls + "." + field + "[" + num + "] is null";
                return false;
              }
            } else {
              json list = ReadField(holder, *f);
              if (idx < 0 || static_cast<size_t>(idx) >= list.size()) {
                error = cls + "." + field + "[" + num + "] is out of range";
                return false;
              }
              r.isValue = true;
              r.value = list[static_cast<size_t>(idx)];
              // The comma expression sets the error and yields false, so text left over after a
              // value fails the lookup.
              return i == target.size() || (error = "nothing follows a plain value", false);
            }
          } else {
            // A list without an index is answered whole, reference lists included.
            r.isValue = true;
            r.value = ReadField(holder, *f);
            return i == target.size() || (error = "nothing follows a plain value", false);
          }
        } else if (f->kind == FieldKind::Ref) {
          go = CarrierOf(f->refOps->get(p));
          if (!go) {
            error = cls + "." + field + " is null";
            return false;
          }
        } else {
          r.isValue = true;
          r.value = ReadField(holder, *f);
          return i == target.size() || (error = "nothing follows a plain value", false);
        }
      }
    }
    // Steps: #k (child k) and /Name (child by name).
    while (i < target.size()) {
      // Tested on each round, as the carrier found above can be null and each step reads its
      // transform.
      if (!go) {
        error = "no object";
        return false;
      }
      char c = target[i++];
      if (c == '#') {
        size_t start = i;
        while (i < target.size() && std::isdigit(static_cast<unsigned char>(target[i]))) ++i;
        // Only digits were read, so "#" and "#-1" both end here. A number too large for int makes
        // stoi throw, which Handle turns into an error reply.
        if (start == i) {
          error = "# needs a child number";
          return false;
        }
        int k = std::stoi(target.substr(start, i - start));
        Transform* t = go->transform()->GetChild(k);
        if (!t) {
          error = go->name + " has no child " + std::to_string(k);
          return false;
        }
        go = t->gameObject();
      } else if (c == '/') {
        std::string name = readName();
        Transform* t = go->transform()->Find(name);
        if (!t) {
          error = go->name + " has no child " + name;
          return false;
        }
        go = t->gameObject();
      } else {
        // Reached by a '.' or '[' after a child step, for example: fields can be named only
        // directly after the class.
        error = std::string("unexpected '") + c + "' in target";
        return false;
      }
    }
    if (!go) {
      error = "target names no object";
      return false;
    }
    r.object = go;
    return true;
  }

  // Describes an object as JSON. Keys for text, value, fill, colour and the like appear only when
  // a component provides them, so a reader must expect them to be absent. With `tree` the children
  // follow recursively, in full.
  json Node(GameObject* go, bool tree) {
    json n;
    n["name"] = go->name;
    n["path"] = go->transform()->Path();
    n["activeSelf"] = go->activeSelf();
    n["active"] = go->activeInHierarchy();
    json comps = json::array();
    for (auto& c : go->components()) comps.push_back(c->GetClass().name);
    n["components"] = comps;
    if (auto* t = go->GetComponent<Text>()) n["text"] = t->text;
    if (auto* s = go->GetComponent<Selectable>()) n["interactable"] = s->IsInteractable();
    // One "value" key serves three controls, so the first match wins: slider, then toggle, then
    // text input.
    if (auto* s = go->GetComponent<Slider>()) n["value"] = s->value();
    else if (auto* tg = go->GetComponent<Toggle>()) n["value"] = tg->isOn;
    else if (auto* in = go->GetComponent<InputField>()) n["value"] = in->text();
    if (auto* im = go->GetComponent<Image>()) {
      n["fill"] = im->fillAmount;
      n["sprite"] = im->sprite ? json(im->sprite->name) : json(nullptr);
    }
    if (auto* g = go->GetComponent<Graphic>()) {
      n["color"] = Col(g->color);
      n["enabled"] = g->enabled();
    }
    // Left out for objects with neither a RectTransform nor a CanvasGroup.
    if (dynamic_cast<RectTransform*>(go->transform()) || go->GetComponent<CanvasGroup>())
      n["alpha"] = EffectiveAlpha(go);
    n["scale"] = Vec(go->transform()->localScale());
    n["position"] = Vec(go->transform()->localPosition());
    n["rotation"] = Vec(go->transform()->localEulerAngles());
    n["worldPosition"] = Vec(go->transform()->position());
    if (auto* rt = dynamic_cast<RectTransform*>(go->transform())) {
      n["anchoredPosition"] = Vec(rt->anchoredPosition);
      n["offsetMin"] = Vec(rt->offsetMin());
      n["offsetMax"] = Vec(rt->offsetMax());
    }
    if (tree) {
      json kids = json::array();
      for (Transform* t : go->transform()->children()) kids.push_back(Node(t->gameObject(), true));
      n["children"] = kids;
    }
    return n;
  }

  // The point a tap aims at. The rectangle's middle is taken in local space and then transformed,
  // so pivot, scale and rotation count: a local centre of (50, 20) at scale 2 lies (100, 40) from
  // the object's position if it is not rotated. Objects without a rectangle give their own
  // position.
  Vec2 Centre(GameObject* go) {
    auto* rt = dynamic_cast<RectTransform*>(go->transform());
    Vec2 local = rt ? rt->rect().center() : Vec2{};
    Vec3 w = go->transform()->TransformPoint({local.x, local.y, 0});
    return {w.x, w.y};
  }

  // The stored preferences, either as last saved or as now held in memory. The kind goes with each
  // value because a JSON number alone does not tell a stored float from an int reliably.
  json Prefs(bool saved) {
    json p = json::object();
    auto add = [&](const std::string& k, const racer::Prefs::Value& v) {
      switch (racer::Prefs::KindOf(v)) {
        case racer::Prefs::Kind::Int: p[k] = {{"kind", "int"}, {"value", std::get<int32_t>(v)}}; break;
        case racer::Prefs::Kind::Float: p[k] = {{"kind", "float"}, {"value", std::get<float>(v)}}; break;
        case racer::Prefs::Kind::String: p[k] = {{"kind", "string"}, {"value", std::get<std::string>(v)}}; break;
      }
    };
    if (saved)
      for (auto& [k, v] : engine.prefs().ReadSaved()) add(k, v);
    else
      for (auto& [k, v] : engine.prefs().All()) add(k, v);
    return p;
  }

  // The game's side is read through its own classes, so that a renamed field
  // or class breaks the build here rather than a reply at run time.
  std::string LanguageName() {
    // There is no default case on purpose of the fall-through: any other setting is answered with
    // the system language.
    switch (LanguageManager::mLanguage) {
      case Language::Chinese: return "zh";
      case Language::English: return "en";
    }
    return engine.systemLanguage();
  }

  // The panel behaviours on the root canvas, in creation order.
  json Panels() {
    json list = json::array();
    for (const std::string& name : UIManager::Instance().panelOrder) {
      json entry = {{"name", name}};
      const ClassInfo* pc = ClassInfo::Find(name);
      // A name without a class or a live component is still listed, with "active" and "closing"
      // both false.
      Component* pnl = pc ? engine.FindObjectOfType(*pc, true) : nullptr;
      entry["active"] = pnl && pnl->gameObject()->activeInHierarchy();
      auto* panel = dynamic_cast<BasePanel*>(pnl);
      entry["closing"] = panel && panel->closing;
      list.push_back(entry);
    }
    return list;
  }

  // Carries out one command. A failure sets `error` and returns null. Branches that run to the end
  // of the chain get the frame number added there; those that answer a question return their reply
  // early.
  json Command(const json& c, std::string& error) {
    json reply = {{"ok", true}};
    std::string cmd = c.value("cmd", "");
    auto need = [&](const char* key, bool (json::*is)() const noexcept) {
      // contains() must come first: on a const json, operator[] with a missing key is undefined
      // behaviour.
      if (!c.contains(key) || !(c[key].*is)()) {
        error = std::string("\"") + key + "\" missing or of the wrong kind";
        return false;
      }
      return true;
    };
    if (cmd == "step") {
      int frames = 1;
      if (c.contains("frames")) {
        const json& f = c["frames"];
        // Signed and unsigned numbers are tested apart, so that neither wraps when read as int
        // below. 1.0 is refused as not whole, while 0 is allowed and just reports the frame
        // number.
        if (!f.is_number_integer() || (!f.is_number_unsigned() && f.get<int64_t>() < 0) ||
            (f.is_number_unsigned() && f.get<uint64_t>() > 1000000)) {
          error = "\"frames\" must be a whole number from 0 to 1000000";
          return nullptr;
        }
        frames = c["frames"].get<int>();
      }
      for (int k = 0; k < frames; ++k) Frame();
    } else if (cmd == "wait") {
      if (!need("seconds", &json::is_number)) return nullptr;
      double s = c["seconds"].get<double>();
      if (s < 0 || s > 86400) {
        error = "\"seconds\" out of range";
        return nullptr;
      }
      // Waits in the engine's real time, not game time, so it also ends while timeScale is 0. The
      // 1e-9 absorbs rounding: if five frames of 0.02 add up to a hair under 0.1, a wait of 0.1
      // still ends there instead of running a sixth.
      double start = engine.time().realtimeSinceStartup;
      while (engine.time().realtimeSinceStartup - start < s - 1e-9) Frame();
    } else if (cmd == "load") {
      // A scene by name, as the game's own loads do (taking effect at the
      // next frame); for places no button leads to yet.
      if (!need("scene", &json::is_string)) return nullptr;
      if (!engine.LoadScene(c["scene"].get<std::string>())) {
        error = "no scene named " + c["scene"].dump();
        return nullptr;
      }
    } else if (cmd == "clock") {
      if (c.contains("set")) {
        DateTime t;
        if (!c["set"].is_string() || !DateTime::ParseIso(c["set"].get<std::string>(), t) || !ClockInRange(t)) {
          error = "\"set\" must be an ISO local time like 2026-12-23T10:00:00 from year 0001 to 9999";
          return nullptr;
        }
        // No frame runs for a clock command; the game meets the new time in the next frame.
        clock.SetWall(t);
      } else if (c.contains("add")) {
        DateTime to;
        if (!c["add"].is_number()) {
          error = "\"add\" must be a number of seconds";
          return nullptr;
        }
        if (!ClockAdd(clock.LocalNow(), c["add"].get<double>(), to)) {
          error = "\"add\" would take the clock outside 0001-01-01 .. 9999-12-31";
          return nullptr;
        }
        clock.SetWall(to);
      } else {
        error = "clock needs \"set\" or \"add\"";
        return nullptr;
      }
      reply["now"] = clock.LocalNow().Iso();
      return reply;
    } else if (cmd == "tap") {
      if (!need("target", &json::is_string)) return nullptr;
      Resolved r;
      if (!Resolve(c["target"], r, error)) return nullptr;
      if (r.isValue) {
        error = "a plain value cannot be tapped";
        return nullptr;
      }
      // The tap goes to a point, not to the object, so whatever lies on top there receives it.
      // "hit" tells which object that was, or null, and a caller can compare it with the target.
      Vec2 p = Centre(r.object);
      GameObject* hit = engine.events().Raycast(p);
      // Read before the frame: the tap may destroy what it hit.
      json hitPath = hit ? json(hit->transform()->Path()) : json(nullptr);
      engine.input().PointerDown(p);
      engine.input().PointerUp(p);
      Frame();
      reply["hit"] = hitPath;
      return reply;
    } else if (cmd == "set") {
      if (!need("target", &json::is_string) || !c.contains("value")) {
        // need() has already set its own message if the target was at fault.
        if (error.empty()) error = "\"value\" missing";
        return nullptr;
      }
      Resolved r;
      if (!Resolve(c["target"], r, error)) return nullptr;
      if (r.isValue) {
        error = "set works on sliders and text inputs";
        return nullptr;
      }
      if (auto* s = r.object->GetComponent<Slider>()) {
        if (!c["value"].is_number()) {
          error = "a slider takes a number";
          return nullptr;
        }
        // A control the player could not use is refused, so a script cannot pass where a player
        // would be stuck.
        if (!s->IsInteractable()) {
          error = "the slider is not interactable";
          return nullptr;
        }
        s->SetValue(c["value"].get<float>());
      } else if (auto* in = r.object->GetComponent<InputField>()) {
        if (!c["value"].is_string()) {
          error = "a text input takes a string";
          return nullptr;
        }
        if (!in->IsInteractable()) {
          error = "the text input is not interactable";
          return nullptr;
        }
        in->SetText(c["value"].get<std::string>());
        // SetText is followed by the end-of-edit event by hand, with the text read back from the
        // field, so listeners to it run as after typing.
        in->onEndEdit.Invoke(in->text());
      } else {
        error = r.object->name + " is neither a slider nor a text input";
        return nullptr;
      }
      Frame();
    } else if (cmd == "pointer") {
      if (!need("action", &json::is_string) || !need("x", &json::is_number) || !need("y", &json::is_number))
        return nullptr;
      // The same coordinates as Centre gives for a tap. Each action is followed by a frame, so a
      // drag is a down, some moves and an up, each in its own command.
      Vec2 p{c["x"].get<float>(), c["y"].get<float>()};
      std::string a = c["action"];
      if (a == "down") engine.input().PointerDown(p);
      else if (a == "move") engine.input().PointerMove(p);
      else if (a == "up") engine.input().PointerUp(p);
      else {
        error = "action must be down, move or up";
        return nullptr;
      }
      Frame();
    } else if (cmd == "key") {
      if (!need("key", &json::is_string) || !need("action", &json::is_string)) return nullptr;
      std::string a = c["action"];
      if (a == "down") engine.input().KeyDown(c["key"]);
      else if (a == "up") engine.input().KeyUp(c["key"]);
      else {
        error = "action must be down or up";
        return nullptr;
      }
      Frame();
    } else if (cmd == "axis") {
      if (!need("name", &json::is_string) || !need("value", &json::is_number)) return nullptr;
      engine.input().SetAxis(c["name"], c["value"].get<float>());
      Frame();
    } else if (cmd == "message") {
      if (!need("method", &json::is_string)) return nullptr;
      std::string arg;
      if (c.contains("arg")) {
        // A string goes as it is, null or nothing becomes empty, and any other value is sent as
        // its JSON text, so {"id":1} can be given directly instead of as an escaped string.
        if (c["arg"].is_string()) arg = c["arg"];
        else if (!c["arg"].is_null()) arg = c["arg"].dump();
      }
      engine.PostMessage({kReceiverObject, c["method"], arg});
      Frame();
    } else if (cmd == "query" || cmd == "tree") {
      if (!need("target", &json::is_string)) return nullptr;
      Resolved r;
      if (!Resolve(c["target"], r, error)) return nullptr;
      reply["node"] = r.isValue ? json{{"value", r.value}} : Node(r.object, cmd == "tree");
      return reply;
    } else if (cmd == "panels") {
      reply["panels"] = Panels();
      return reply;
    } else if (cmd == "prefs") {
      if (c.contains("set")) {
        if (!c["set"].is_object()) {
          error = "\"set\" must be an object";
          return nullptr;
        }
        for (auto& [k, v] : c["set"].items()) {
          // Integers are tested before is_number, which is true for them too: 5 is stored as an
          // int, 5.0 as a float. {"float": 5} stores a float for callers whose JSON writer drops
          // the ".0". Values are set one by one, so those ahead of a bad one stay set in memory.
          if (v.is_number_integer()) {
            // A large unsigned value must not wrap into range when read as signed.
            auto x = v.is_number_unsigned() && v.get<uint64_t>() > INT32_MAX ? int64_t{INT32_MAX} + 1 : v.get<int64_t>();
            if (x < INT32_MIN || x > INT32_MAX) {
              error = k + ": not a 32-bit integer";
              return nullptr;
            }
            engine.prefs().SetInt(k, static_cast<int32_t>(x));
          } else if (v.is_number()) engine.prefs().SetFloat(k, v.get<float>());
          else if (v.is_object() && v.contains("float") && v["float"].is_number())
            engine.prefs().SetFloat(k, v["float"].get<float>());
          else if (v.is_string()) engine.prefs().SetString(k, v.get<std::string>());
          else {
            error = k + ": takes an int, a float or a string";
            return nullptr;
          }
        }
        if (!engine.prefs().Save()) {
          error = "the values are set but could not be saved (see the error line); kept in memory";
          return nullptr;
        }
        return reply;
      }
      reply["prefs"] = Prefs(c.value("saved", false));
      return reply;
    } else if (cmd == "state") {
      reply["scene"] = engine.sceneName();
      reply["buildIndex"] = engine.sceneBuildIndex();
      reply["timeScale"] = engine.time().timeScale;
      reply["frame"] = engine.time().frameCount;
      reply["time"] = engine.time().time;
      reply["realtime"] = engine.time().realtimeSinceStartup;
      reply["now"] = clock.LocalNow().Iso();
      reply["language"] = LanguageName();
      return reply;
    } else if (cmd == "stats") {
      // One snapshot serves the whole reply, so its figures belong together.
      const FrameStatsSnapshot st = FrameStats::Last();
      reply["fps"] = st.fps;
      reply["frameMs"] = st.frameMs;
      reply["gpuWaitMs"] = st.gpuWaitMs;
      reply["drawCalls"] = st.drawCalls;
      reply["triangles"] = st.triangles;
      reply["drawnShare"] = st.drawnShare;
      reply["textureBytes"] = st.memory.textures;
      reply["rssBytes"] = st.rssBytes;
      reply["memory"] = {{"textures", st.memory.textures},
                         {"meshes", st.memory.meshes},
                         {"fonts", st.memory.fonts},
                         {"audio", st.memory.audio}};
      if (self->view) {
        const AutomationSession::ViewSize v = self->view();
        reply["view"] = {{"width", v.width}, {"height", v.height}, {"samples", v.samples}};
      }
      return reply;
    } else if (cmd == "screenshot") {
      if (!need("file", &json::is_string)) return nullptr;
      if (!self->screenshot) {
        error = "no window to take a screenshot of (headless)";
        return nullptr;
      }
      // The hook gives the reason in `error` itself.
      if (!self->screenshot(c["file"], error)) return nullptr;
      reply["file"] = c["file"];
      return reply;
    } else if (cmd == "quit") {
      // Only acknowledged here; Handle saves and writes the quit event once the command has
      // succeeded.
      return reply;
    } else {
      error = cmd.empty() ? "a command needs \"cmd\"" : "unknown command " + cmd;
      return nullptr;
    }
    reply["frame"] = engine.time().frameCount;
    return reply;
  }
};

// The listeners hold the address of Impl, not of the session; it lives on the heap and stays put
// until the destructor has removed them.
AutomationSession::AutomationSession(Engine& engine, ManualClock& clock, double dt,
                                     std::function<void(const std::string&)> out)
    : impl_(new Impl{engine, clock, dt, std::move(out), this}) {
  Impl* im = impl_.get();
  auto logEvent = [im](LogLevel l, const std::string& text) {
    im->out(Line(json{{"event", "log"}, {"level", l == LogLevel::Error ? "error" : "info"}, {"text", text}}));
  };
  // The store was opened before we listened: what it said then comes first.
  for (const auto& line : engine.prefs().startLog()) logEvent(line.level, line.text);
  im->logListener = Log::AddListener(logEvent);
  im->sceneListener = engine.OnSceneLoaded([im](const std::string& name, int index) {
    im->out(Line(json{{"event", "scene"}, {"name", name}, {"index", index}}));
  });
}

AutomationSession::~AutomationSession() {
  // Both listeners must go before impl_ is destroyed, or a later log line or scene load would call
  // into freed memory.
  Log::RemoveListener(impl_->logListener);
  impl_->engine.RemoveSceneLoaded(impl_->sceneListener);
}

// Handles one line and returns false when the session should end. A blank line gets no reply; any
// other gets exactly one, with exceptions turned into errors, so a caller can pair replies with
// lines.
bool AutomationSession::Handle(const std::string& line) {
  if (line.find_first_not_of(" \t\r") == std::string::npos) return true;
  json reply;
  std::string error;
  bool quit = false;
  json c;
  if (line.size() > kMaxMessageBytes) {
    error = LineTooLong();
  } else {
    std::string why;
    c = ParseJsonLimited(line, why);
    if (c.is_discarded()) error = "not a JSON object (" + why + ")";
    else if (!c.is_object()) error = "not a JSON object";
  }
  if (error.empty()) {
    try {
      reply = impl_->Command(c, error);
      quit = c.value("cmd", "") == "quit" && error.empty();
    } catch (const std::exception& e) {
      // Catches what the json library throws for a wrong type, such as a number as "cmd". Frames
      // already run or values already set by the command are not undone.
      error = e.what();
      reply = nullptr;
    }
  }
  if (!error.empty() || reply.is_null()) reply = {{"ok", false}, {"error", error.empty() ? "failed" : error}};
  if (quit) {
    // A failed save changes the reply but does not stop the quit.
    if (!impl_->engine.prefs().Save()) reply = {{"ok", false}, {"error", "quit, but the last changes could not be saved"}};
    if (!impl_->quitReported) impl_->out(json{{"event", "quit"}}.dump());
  }
  impl_->out(Line(reply));
  // The game may also have asked to quit during the command's frames; the reply is out by then.
  return !quit && !impl_->engine.quitRequested();
}

std::string LineTooLong() {
  return "line longer than " + std::to_string(kMaxMessageBytes) + " bytes; skipped";
}

// Reads a line without its '\n', holding at most kMaxMessageBytes. It returns false only when the
// input ends with nothing read: "a\nb" gives "a", then "b", then false. An overlong line returns
// true with `tooLong` set and `line` empty.
bool ReadBoundedLine(std::istream& in, std::string& line, bool& tooLong) {
  line.clear();
  tooLong = false;
  std::streambuf* buf = in.rdbuf();
  bool any = false;
  for (int ch = buf->sbumpc(); ch != std::char_traits<char>::eof(); ch = buf->sbumpc()) {
    any = true;
    if (ch == '\n') return true;
    if (tooLong) continue;  // the rest of an overlong line is read past, never held
    // A line of exactly the limit still passes; the next byte makes it too long.
    if (line.size() >= kMaxMessageBytes) {
      tooLong = true;
      line.clear();
      line.shrink_to_fit();
      continue;
    }
    line.push_back(static_cast<char>(ch));
  }
  // Reading from the buffer directly bypasses the stream's own state, so the end is marked by
  // hand.
  in.setstate(std::ios::eofbit);
  return any;
}

// For a line that never reaches Handle, so that it too gets a reply.
void AutomationSession::Refuse(const std::string& error) {
  impl_->out(Line(json{{"ok", false}, {"error", error}}));
}

int RunAutomation(Engine& engine, ManualClock& clock, double dt) {
  AutomationSession s(engine, clock, dt, WriteLine);
  std::string line;
  bool tooLong = false;
  while (ReadBoundedLine(std::cin, line, tooLong)) {
    if (tooLong) {
      s.Refuse(LineTooLong());
      continue;
    }
    if (!s.Handle(line)) return 0;
  }
  // Reached when the input ends without a quit, which would have saved in Handle.
  engine.prefs().Save();
  return 0;
}

}  // namespace racer
