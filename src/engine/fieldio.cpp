/*
 * Turns object fields into JSON and back, using the class's field tables for the kind and address
 * of each field. ReadField and WriteField switch on the same kinds: a reference travels as the
 * path of its game object, a picture, sound or controller as a string, and plain values as
 * numbers, strings and arrays. The helpers in the unnamed namespace check a JSON value's shape and
 * range before anything is taken from it. WriteField reports a value that does not fit as false
 * with a message. References are looked up through the caller's RefResolver, and RefTargetFor then
 * picks the object or component that the field's class needs.
 */
#include "fieldio.h"

#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

#include "animation/animator_controller.h"
#include "particles/particle_system.h"
#include "text/text_mesh.h"
#include "render.h"
#include "resources.h"

namespace racer {
using nlohmann::json;

namespace {
// A component gives the path of the object it sits on, so its own class is not in the text; on the
// way back RefTargetFor takes that from the field's target class.
std::string PathOf(Object* o) {
  if (!o) return {};
  if (auto* g = dynamic_cast<GameObject*>(o)) return g->transform()->Path();
  if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject()->transform()->Path();
  return {};
}

// The length must match exactly, which lets a caller try several lengths in turn. When a later
// item fails, out may already hold the earlier numbers, so use it only on true.
bool Numbers(const json& v, size_t n, float* out) {
  if (!v.is_array() || v.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!v[i].is_number()) return false;
    out[i] = v[i].get<float>();
  }
  return true;
}

bool ParseColor(const json& v, Color& c) {
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    if (s.size() != 6 && s.size() != 8) return false;
    // Each digit is checked first because stoul would stop quietly at the first odd character, or
    // throw if it could read nothing. Past this loop it sees six or eight hex digits, which fit in
    // 32 bits.
    for (char ch : s)
      if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
    unsigned long x = std::stoul(s, nullptr, 16);
    // With eight digits the low byte is alpha: "#33669980" gives 0x336699 as the colour and 0x80
    // as alpha, 128 / 255 or about 0.5.
    if (s.size() == 6) c = Color::Hex(static_cast<unsigned>(x));
    else c = Color::Hex(static_cast<unsigned>(x >> 8), (x & 255) / 255.0f);
    return true;
  }
  // Alpha starts at 1 and stays there for a three-number array, because the four-number try fails
  // on the length before it writes to f.
  float f[4] = {1, 1, 1, 1};
  if (Numbers(v, 4, f) || Numbers(v, 3, f)) {
    c = {f[0], f[1], f[2], f[3]};
    return true;
  }
  return false;
}

// Takes whole numbers within int32_t only. A value written as 3.0 is a float to the JSON library
// and is refused, as is 3000000000.
bool ParseInt(const json& v, int32_t& out) {
  // Unsigned first: is_number_integer() is true for them too, and a large
  // unsigned value read as signed would wrap into range.
  if (v.is_number_unsigned()) {
    auto x = v.get<uint64_t>();
    if (x > INT32_MAX) return false;
    out = static_cast<int32_t>(x);
    return true;
  }
  // Numbers parsed from text get here only when negative; JSON built in code from signed values
  // can bring others.
  if (v.is_number_integer()) {
    auto x = v.get<int64_t>();
    if (x < INT32_MIN || x > INT32_MAX) return false;
    out = static_cast<int32_t>(x);
    return true;
  }
  return false;
}

// Works in two steps: from path to game object, then from that to the object or component the
// field holds. An empty r.find counts as finding nothing.
Object* ResolveRef(const json& v, const RefOps& ops, const RefResolver& r, std::string& error) {
  if (!v.is_string()) {
    error = "expected a path";
    return nullptr;
  }
  std::string path = v.get<std::string>();
  GameObject* go = r.find ? r.find(path) : nullptr;
  if (!go) {
    error = "no object at \"" + path + "\"";
    return nullptr;
  }
  Object* o = RefTargetFor(go, ops.target());
  if (!o) error = "\"" + path + "\" has no " + ops.target().name;
  return o;
}
// A named material ("materials/CarBody") or one described in place:
// {"shader": "Racer/CarPaint", "name": "...", "color": ..., "renderQueue": 3000,
//  "properties": {"_Glossiness": 0.9, "_ReflectionColor": "#333333", "_MainTex": "UI/Sprites/x"}}.
MaterialPtr ParseMaterial(const json& v, const RefResolver& r, std::string& error) {
  // A name looks up a material that already exists, while the object form below creates one.
  if (v.is_string()) {
    MaterialPtr m = Material::Find(v.get<std::string>());
    if (!m) error = "no material \"" + v.get<std::string>() + "\"";
    return m;
  }
  if (!v.is_object()) {
    error = "expected a material name or {\"shader\": ..., \"color\": ...}";
    return nullptr;
  }
  std::string shader = "Racer/Standard";
  if (v.contains("shader")) {
    if (!v["shader"].is_string()) return error = "shader: expected a shader name", nullptr;
    shader = v["shader"].get<std::string>();
  }
  if (!Shader::Find(shader)) {
    // The engine's own particle and text shaders exist once something asks.
    ParticleSystem::RegisterShaders();
    TextMesh::RegisterShaders();
  }
  // Looked up again, since the two calls above may have added the name.
  if (!Shader::Find(shader)) return error = "no shader \"" + shader + "\"", nullptr;
  auto m = Material::Create(shader, v.contains("name") && v["name"].is_string() ? v["name"].get<std::string>() : "");
  // An unknown key fails the whole material, so a misspelt one is reported and not dropped. The
  // properties are applied after this loop.
  for (auto& [key, value] : v.items()) {
    if (key == "shader" || key == "name" || key == "properties") continue;
    if (key == "color") {
      Color c;
      if (!ParseColor(value, c)) return error = "color: expected [r, g, b, a] or \"#rrggbb\"", nullptr;
      m->SetColor(c);
    } else if (key == "renderQueue") {
      int32_t q;
      if (!ParseInt(value, q)) return error = "renderQueue: expected an integer", nullptr;
      m->SetRenderQueue(q);
    } else {
      return error = "unknown material key \"" + key + "\" (shader, name, color, renderQueue, properties)", nullptr;
    }
  }
  if (v.contains("properties")) {
    const json& props = v["properties"];
    if (!props.is_object()) return error = "properties: expected {\"_Name\": value}", nullptr;
    for (auto& [key, value] : props.items()) {
      Color c;
      // The form of the value picks the setter: a number sets a float, a string without a leading
      // # is a picture path, and the rest must parse as a colour. So a hex colour needs its #
      // here, though the color key takes it without: "333333" would be looked up as a picture.
      if (value.is_number()) {
        m->SetFloat(key, value.get<float>());
      } else if (value.is_string() && !value.get<std::string>().empty() && value.get<std::string>()[0] != '#') {
        SpritePtr s = r.resources ? r.resources->LoadSprite(value.get<std::string>()) : nullptr;
        if (!s) return error = "properties." + key + ": no picture \"" + value.get<std::string>() + "\"", nullptr;
        m->SetTexture(key, s->texture);
      } else if (ParseColor(value, c)) {
        m->SetColor(key, c);
      } else {
        return error = "properties." + key + ": expected a number, a colour or a picture path", nullptr;
      }
    }
  }
  return m;
}

// Writes the name alone when there is one. A nameless material is reduced to its shader; colour,
// render queue and properties are not part of the result.
json MaterialJson(const MaterialPtr& m) {
  if (!m) return nullptr;
  if (!m->name.empty()) return m->name;
  return json{{"shader", m->shader() ? m->shader()->name : ""}};
}

}  // namespace

Object* RefTargetFor(GameObject* go, const ClassInfo& target) {
  if (!go) return nullptr;
  // Object needs a test of its own: it is the base of GameObject, so IsA does not match it. A
  // field of that class takes the game object itself, not one of its components.
  if (target.IsA(GameObject::StaticClass()) || &target == &Object::StaticClass()) return go;
  // This is the first match in the object's component list, so with two components of one class a
  // path cannot reach the second.
  return go->GetComponent(target);
}

// The field must belong to the object's class: f.address yields a bare pointer, and each case
// reads it as the type its kind stands for.
json ReadField(Object* o, const FieldInfo& f) {
  void* p = f.address(o);
  switch (f.kind) {
    case FieldKind::Int: return *static_cast<int32_t*>(p);
    case FieldKind::Float: return *static_cast<float*>(p);
    case FieldKind::Bool: return *static_cast<bool*>(p);
    case FieldKind::String: return *static_cast<std::string*>(p);
    case FieldKind::Vec2: { auto v = *static_cast<Vec2*>(p); return json::array({v.x, v.y}); }
    case FieldKind::Vec3: { auto v = *static_cast<Vec3*>(p); return json::array({v.x, v.y, v.z}); }
    case FieldKind::Color: { auto v = *static_cast<Color*>(p); return json::array({v.r, v.g, v.b, v.a}); }
    // Written by name; WriteField accepts the name or the number.
    case FieldKind::Enum: return f.enumInfo->NameOf(*static_cast<int32_t*>(p));
    case FieldKind::Ref: {
      Object* t = f.refOps->get(p);
      return t ? json(PathOf(t)) : json(nullptr);
    }
    case FieldKind::RefList: {
      json a = json::array();
      // An unset entry is written as null and keeps its place, so indexes match those of the
      // field's list.
      for (size_t i = 0; i < f.refOps->size(p); ++i) {
        Object* t = f.refOps->getAt(p, i);
        a.push_back(t ? json(PathOf(t)) : json(nullptr));
      }
      return a;
    }
    case FieldKind::StringList: return *static_cast<std::vector<std::string>*>(p);
    case FieldKind::IntList: return *static_cast<std::vector<int32_t>*>(p);
    case FieldKind::FloatList: return *static_cast<std::vector<float>*>(p);
    case FieldKind::Sprite: {
      auto& s = *static_cast<SpritePtr*>(p);
      return s ? json(s->name) : json(nullptr);
    }
    case FieldKind::SpriteList: {
      json a = json::array();
      for (auto& s : *static_cast<std::vector<SpritePtr>*>(p)) a.push_back(s ? json(s->name) : json(nullptr));
      return a;
    }
    case FieldKind::Clip: {
      auto& s = *static_cast<ClipPtr*>(p);
      return s ? json(s->name) : json(nullptr);
    }
    case FieldKind::ClipList: {
      json a = json::array();
      for (auto& s : *static_cast<std::vector<ClipPtr>*>(p)) a.push_back(s ? json(s->name) : json(nullptr));
      return a;
    }
    // Tells only whether something is attached. WriteField refuses this kind, so a dump cannot be
    // written back whole if it has callbacks.
    case FieldKind::Callback: return f.callbackSet(p) ? "set" : json(nullptr);
    case FieldKind::Material: return MaterialJson(*static_cast<MaterialPtr*>(p));
    case FieldKind::MaterialList: {
      json a = json::array();
      for (auto& m : *static_cast<std::vector<MaterialPtr>*>(p)) a.push_back(MaterialJson(m));
      return a;
    }
    case FieldKind::Controller: {
      auto& c = *static_cast<AnimatorControllerPtr*>(p);
      return c ? json(c->name) : json(nullptr);
    }
  }
  return nullptr;
}

// Writes straight through the field's address, so no setter runs: writing a component's enabled
// field, for example, changes the flag without the steps of SetEnabled.
bool WriteField(Object* o, const FieldInfo& f, const json& v, const RefResolver& r, std::string& error) {
  void* p = f.address(o);
  // Returns false each time, so a case can set the message and leave in one statement. The text is
  // copied into error at once, which lets the Enum case pass a temporary string.
  auto fail = [&](const char* what) {
    error = std::string("expected ") + what;
    return false;
  };
  switch (f.kind) {
    case FieldKind::Int: {
      // Parsed into a local first, so a refused value leaves the field as it was.
      int32_t x;
      if (!ParseInt(v, x)) return fail("a 32-bit integer");
      *static_cast<int32_t*>(p) = x;
      return true;
    }
    case FieldKind::Float:
      if (!v.is_number()) return fail("a number");
      *static_cast<float*>(p) = v.get<float>();
      return true;
    case FieldKind::Bool:
      if (!v.is_boolean()) return fail("true or false");
      *static_cast<bool*>(p) = v.get<bool>();
      return true;
    case FieldKind::String:
      if (!v.is_string()) return fail("a string");
      *static_cast<std::string*>(p) = v.get<std::string>();
      return true;
    case FieldKind::Vec2: {
      float a[2];
      if (!Numbers(v, 2, a)) return fail("[x, y]");
      *static_cast<Vec2*>(p) = {a[0], a[1]};
      return true;
    }
    case FieldKind::Vec3: {
      float a[3];
      if (!Numbers(v, 3, a)) return fail("[x, y, z]");
      *static_cast<Vec3*>(p) = {a[0], a[1], a[2]};
      return true;
    }
    case FieldKind::Color: {
      Color c;
      if (!ParseColor(v, c)) return fail("a colour [r, g, b, a] or \"#rrggbb\"");
      *static_cast<Color*>(p) = c;
      return true;
    }
    case FieldKind::Enum: {
      int32_t x;
      // A name goes through the enum's own table. Anything else must be a 32-bit integer, which is
      // stored as it is.
      if (v.is_string()) {
        auto parsed = f.enumInfo->Parse(v.get<std::string>());
        if (!parsed) return fail(("a value of " + f.enumInfo->name).c_str());
        x = *parsed;
      } else if (!ParseInt(v, x)) {
        return fail(("a value of " + f.enumInfo->name).c_str());
      }
      *static_cast<int32_t*>(p) = x;
      return true;
    }
    case FieldKind::Ref: {
      // Null is handled before the lookup because ResolveRef takes only strings.
      if (v.is_null()) {
        f.refOps->set(p, nullptr);
        return true;
      }
      Object* t = ResolveRef(v, *f.refOps, r, error);
      if (!t) return false;
      f.refOps->set(p, t);
      return true;
    }
    case FieldKind::RefList: {
      if (!v.is_array()) return fail("a list of paths");
      f.refOps->resize(p, v.size());
      for (size_t i = 0; i < v.size(); ++i) {
        if (v[i].is_null()) continue;
        Object* t = ResolveRef(v[i], *f.refOps, r, error);
        if (!t) {
          // Puts the position, counted from 0, before the message from ResolveRef, as in: item 2:
          // expected a path.
          error = "item " + std::to_string(i) + ": " + error;
          return false;
        }
        f.refOps->setAt(p, i, t);
      }
      return true;
    }
    case FieldKind::StringList: {
      if (!v.is_array()) return fail("a list of strings");
      // Built aside and moved in at the end, so one bad item leaves the old list untouched. The
      // integer, number, picture, sound and material lists below work the same way.
      std::vector<std::string> out;
      for (auto& e : v) {
        if (!e.is_string()) return fail("a list of strings");
        out.push_back(e.get<std::string>());
      }
      *static_cast<std::vector<std::string>*>(p) = std::move(out);
      return true;
    }
    case FieldKind::IntList: {
      if (!v.is_array()) return fail("a list of integers");
      std::vector<int32_t> out;
      for (auto& e : v) {
        int32_t x;
        if (!ParseInt(e, x)) return fail("a list of integers");
        out.push_back(x);
      }
      *static_cast<std::vector<int32_t>*>(p) = std::move(out);
      return true;
    }
    case FieldKind::FloatList: {
      if (!v.is_array()) return fail("a list of numbers");
      std::vector<float> out;
      for (auto& e : v) {
        if (!e.is_number()) return fail("a list of numbers");
        out.push_back(e.get<float>());
      }
      *static_cast<std::vector<float>*>(p) = std::move(out);
      return true;
    }
    case FieldKind::Sprite:
    case FieldKind::SpriteList: {
      // Serves both the single field and the list. Null is a valid value meaning no picture; a
      // path fails when LoadSprite gives null or when the resolver has no resources.
      auto load = [&](const json& e, SpritePtr& out) {
        if (e.is_null()) { out = nullptr; return true; }
        if (!e.is_string()) return fail("a picture path");
        out = r.resources ? r.resources->LoadSprite(e.get<std::string>()) : nullptr;
        if (!out) { error = "no picture \"" + e.get<std::string>() + "\""; return false; }
        return true;
      };
      if (f.kind == FieldKind::Sprite) return load(v, *static_cast<SpritePtr*>(p));
      if (!v.is_array()) return fail("a list of picture paths");
      // Sized up front, so each item loads into its own slot and a null stays at its index.
      std::vector<SpritePtr> out(v.size());
      for (size_t i = 0; i < v.size(); ++i)
        if (!load(v[i], out[i])) return false;
      *static_cast<std::vector<SpritePtr>*>(p) = std::move(out);
      return true;
    }
    case FieldKind::Clip:
    case FieldKind::ClipList: {
      auto load = [&](const json& e, ClipPtr& out) {
        if (e.is_null()) { out = nullptr; return true; }
        if (!e.is_string()) return fail("a sound path");
        out = r.resources ? r.resources->LoadClip(e.get<std::string>()) : nullptr;
        if (!out) { error = "no sound \"" + e.get<std::string>() + "\""; return false; }
        return true;
      };
      if (f.kind == FieldKind::Clip) return load(v, *static_cast<ClipPtr*>(p));
      if (!v.is_array()) return fail("a list of sound paths");
      std::vector<ClipPtr> out(v.size());
      for (size_t i = 0; i < v.size(); ++i)
        if (!load(v[i], out[i])) return false;
      *static_cast<std::vector<ClipPtr>*>(p) = std::move(out);
      return true;
    }
    case FieldKind::Callback:
      // Even null is refused, so a callback cannot be cleared this way either.
      error = "callbacks are set in code";
      return false;
    case FieldKind::Material:
    case FieldKind::MaterialList: {
      auto load = [&](const json& e, MaterialPtr& out) {
        if (e.is_null()) { out = nullptr; return true; }
        // ParseMaterial has already set error when it gives null, so no message is added here.
        out = ParseMaterial(e, r, error);
        return out != nullptr;
      };
      if (f.kind == FieldKind::Material) {
        // Loaded into a local, so a description that fails keeps the material the field had.
        MaterialPtr m;
        if (!load(v, m)) return false;
        *static_cast<MaterialPtr*>(p) = std::move(m);
        return true;
      }
      if (!v.is_array()) return fail("a list of materials");
      std::vector<MaterialPtr> out(v.size());
      for (size_t i = 0; i < v.size(); ++i)
        if (!load(v[i], out[i])) {
          error = "item " + std::to_string(i) + ": " + error;
          return false;
        }
      *static_cast<std::vector<MaterialPtr>*>(p) = std::move(out);
      return true;
    }
    case FieldKind::Controller: {
      if (v.is_null()) {
        *static_cast<AnimatorControllerPtr*>(p) = nullptr;
        return true;
      }
      if (!v.is_string()) return fail("an animator controller path (\"Animation/Name\")");
      // Loads without the resolver, so unlike pictures and sounds it works when r.resources is
      // null.
      AnimatorControllerPtr c = AnimatorController::Load(v.get<std::string>());
      if (!c) {
        error = "no animator controller \"" + v.get<std::string>() + "\"";
        return false;
      }
      *static_cast<AnimatorControllerPtr*>(p) = std::move(c);
      return true;
    }
  }
  return false;
}

json DumpFields(Object* o) {
  // Starting from an empty object makes a class without fields give {} and not null. The JSON
  // library keeps keys sorted, so they come out alphabetically and not in table order.
  json out = json::object();
  for (const FieldInfo* f : o->GetClass().AllFields()) out[f->name] = ReadField(o, *f);
  return out;
}

}  // namespace racer
