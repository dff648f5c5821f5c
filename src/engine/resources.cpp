/*
 * Turns resource paths into sprites, sound clips and object trees. Each lookup tries a cache
 * first, then files found through the search roots and the asset folder. Pictures read from files
 * are held weakly, while clips, parsed templates and registered or made sprites stay. A template
 * is built in two passes sharing one TemplateBuilder: Build creates objects depth first and sets
 * plain fields, then ResolveRefs fills in the references between objects. Nested templates join
 * the same builder, so only the outermost Instantiate resolves references and holds back awakening
 * around both passes.
 */
#include "resources.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine.h"
#include "fieldio.h"
#include "json_limits.h"
#include "log.h"

namespace racer {
using nlohmann::json;
namespace fs = std::filesystem;

// A parsed template, shared by every instantiation of it. `path` includes the ".json" and serves
// as the file name in error lines; `root` is a JSON object, as LoadTemplate refuses anything else.
struct TemplateData {
  std::string path;
  json root;
};

std::string DefaultAssetDir() {
  // A variable that is set but empty counts as not set.
  if (const char* env = std::getenv("RACER_ASSETS"); env && *env) return env;
  char buf[4096];
  // readlink writes no terminating zero, so one byte of the buffer is kept back for the one added
  // below.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n > 0) {
    buf[n] = 0;
    fs::path exe = fs::path(buf).parent_path();
    // For /opt/game/bin/racer this tries /opt/game/bin/assets, then /opt/game/share/racer/assets;
    // lexically_normal folds away the "bin/.." of the second.
    for (fs::path c : {exe / "assets", exe / ".." / "share" / "racer" / "assets"})
      if (fs::is_directory(c)) return c.lexically_normal().string();
  }
#ifdef RACER_SOURCE_ASSETS
  return RACER_SOURCE_ASSETS;
#else
  return "assets";
#endif
}

Resources::Resources(std::string assetDir) : assetDir_(std::move(assetDir)) {}
Resources::~Resources() = default;

void Resources::AddSearchRoot(const std::string& dir) {
  // Locate walks the roots from the front, so the root added last wins over earlier ones, and all
  // of them over assetDir_.
  roots_.insert(roots_.begin(), dir);
  borders_.clear();  // the new root may bring its own sprites.json
}

std::string Resources::Locate(const std::string& rel) const {
  // Resource paths never climb out of their roots.
  fs::path p(rel);
  // Compares whole path parts, so "a/../b" is refused while a name such as "a..b" passes.
  for (auto& part : p)
    if (part == "..") return {};
  // Joining an absolute path with operator/ would discard the root on its left, so it has to be
  // refused before the search.
  if (p.is_absolute()) return {};
  for (auto& r : roots_) {
    fs::path c = fs::path(r) / p;
    if (fs::is_regular_file(c)) return c.string();
  }
  fs::path c = fs::path(assetDir_) / p;
  return fs::is_regular_file(c) ? c.string() : std::string();
}

// Leaves `out` untouched on failure. An empty file is a success and gives an empty string.
bool Resources::ReadText(const std::string& rel, std::string& out) const {
  std::string file = Locate(rel);
  if (file.empty()) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// ---- pictures and sounds ----------------------------------------------------------

void Resources::RegisterSprite(const std::string& path, SpritePtr s) {
  if (s && s->name.empty()) s->name = path;
  // Drops the cached file picture, so the path has one owner. LoadSprite looks in registered_
  // first, so a null registered here also ends the search and hides a file of that name.
  loaded_.erase(path);
  registered_[path] = std::move(s);
}
void Resources::RegisterClip(const std::string& path, ClipPtr c) {
  if (c && c->name.empty()) c->name = path;
  clips_[path] = std::move(c);
}
int64_t Resources::clipBytes() const {
  int64_t sum = 0;
  for (const auto& [path, clip] : clips_)
    if (clip) sum += static_cast<int64_t>(clip->samples.capacity() * sizeof(float));
  return sum;
}

void Resources::RegisterSpriteMaker(std::function<SpritePtr(const std::string&)> maker) {
  makers_.push_back(std::move(maker));
}

// Searches in a fixed order: registered sprites, file pictures still in use, the makers in the
// order they were added, then a PNG. A failure is not remembered, so the next call searches again.
SpritePtr Resources::LoadSprite(const std::string& path) {
  if (auto it = registered_.find(path); it != registered_.end()) return it->second;
  if (auto it = loaded_.find(path); it != loaded_.end()) {
    // lock() gives a strong pointer only while someone still holds the sprite. An expired entry is
    // erased and the search goes on as if the path were new.
    if (SpritePtr s = it->second.lock()) return s;
    loaded_.erase(it);
  }
  for (auto& m : makers_)
    if (SpritePtr s = m(path)) {
      // Registering keeps a strong pointer, so a maker is not asked again for a path it has
      // already answered.
      RegisterSprite(path, s);
      return s;
    }
  std::string file = Locate(path + ".png");
  if (file.empty()) return nullptr;
  std::string err;
  TexturePtr tex;
  if (Texture::gpuKeepsPictures()) {
    // Read when first drawn: a screen built but never shown costs nothing.
    int w = 0, h = 0;
    if (ReadPngSize(file, w, h, err)) {
      tex = std::make_shared<Texture>();
      tex->width = w;
      tex->height = h;
    }
  } else {
    tex = DecodePng(file, err);
  }
  if (!tex) {
    Log::Error(file + ": " + err);
    return nullptr;
  }
  tex->name = path;
  // When only the size was read above, this path is what lets the texture fetch its pixels later,
  // so it must be set before the sprite is handed out.
  tex->sourceFile = file;
  auto s = std::make_shared<Sprite>();
  s->name = path;
  s->texture = tex;
  s->rect = {0, 0, static_cast<float>(tex->width), static_cast<float>(tex->height)};
  // Nine-slice borders live in sprites.json beside the pictures.
  const auto& borders = BordersOf(fs::path(path).parent_path().string());
  if (auto it = borders.find(fs::path(path).filename().string()); it != borders.end())
    for (int i = 0; i < 4; ++i) s->border[i] = it->second[i];
  // Stored as a weak pointer, so the caller's copy is what keeps the picture alive.
  loaded_[path] = s;
  // Paths of pictures let go pile up only as far as the game has pictures;
  // still, drop them now and then.
  if (loaded_.size() % 256 == 0) std::erase_if(loaded_, [](const auto& kv) { return kv.second.expired(); });
  return s;
}

const std::map<std::string, std::array<float, 4>>& Resources::BordersOf(const std::string& dir) {
  if (auto it = borders_.find(dir); it != borders_.end()) return it->second;
  // The entry is made before the file is read, so a missing or malformed sprites.json is
  // remembered as empty and neither read nor logged again until AddSearchRoot clears the map. Map
  // nodes do not move, so the returned reference stays good until that clear.
  auto& out = borders_[dir];
  const std::string file = (fs::path(dir) / "sprites.json").string();
  std::string meta;
  // Only the first sprites.json that Locate finds is read; those of several roots are not merged.
  if (!ReadText(file, meta)) return out;
  std::string error;
  json j = ParseJsonLimited(meta, error);
  if (j.is_discarded()) {
    Log::Error(file + ": " + error);
    return out;
  }
  if (!j.is_object()) return out;
  for (auto& [stem, entry] : j.items()) {
    if (!entry.is_object() || !entry.contains("border")) continue;
    const json& b = entry["border"];
    if (!b.is_array() || b.size() != 4) continue;
    std::array<float, 4> border{0, 0, 0, 0};
    // An element that is not a number leaves its side at 0: [4, null, 4, 2] becomes 4, 0, 4, 2.
    for (int i = 0; i < 4; ++i)
      if (b[i].is_number()) border[i] = b[i].get<float>();
    out[stem] = border;
  }
  return out;
}

ClipPtr Resources::LoadClip(const std::string& path) {
  if (auto it = clips_.find(path); it != clips_.end()) return it->second;
  std::string file = Locate(path + ".wav");
  if (file.empty()) return nullptr;
  std::string err;
  std::shared_ptr<WavStream> stream = WavStream::Open(file, err);
  if (!stream) {
    Log::Error(file + ": " + err);
    return nullptr;
  }
  auto c = std::make_shared<AudioClip>();
  c->sampleRate = stream->sampleRate();
  c->channels = stream->channels();
  // At 44100 Hz the limit is 8 * 44100 = 352800 frames; a clip of exactly that length is still
  // decoded whole. The limit also keeps the frame count small enough for the int cast below.
  if (static_cast<float>(stream->frames()) > kStreamedClipSeconds * static_cast<float>(stream->sampleRate())) {
    c->stream = std::move(stream);  // the music: read from the file as it plays
  } else {
    c->samples.resize(static_cast<size_t>(stream->frames()) * c->channels);
    // A short read gives up the whole clip rather than keeping a partly filled one, and nothing is
    // cached.
    if (stream->Read(0, static_cast<int>(stream->frames()), c->samples.data()) < stream->frames()) {
      Log::Error(file + ": read failed");
      return nullptr;
    }
  }
  c->name = path;
  clips_[path] = c;
  return c;
}

// ---- templates --------------------------------------------------------------------

bool Resources::HasTemplate(const std::string& path) { return !Locate(path + ".json").empty(); }

// A reference field put off until the tree is complete, because its path may name an object that
// is built later than the component holding it.
struct PendingRef {
  Ref<Object> target;  // the component
  const FieldInfo* field;
  json value;
  GameObject* root;  // paths are relative to this
  std::string where;
};

// State of one outermost Instantiate, passed on through nested templates: `refs` gathers the
// references of all of them, and InstantiateInto swaps `file` so that errors name the template
// being built.
struct TemplateBuilder {
  Resources& res;
  Engine& engine;
  std::string file;
  std::vector<PendingRef> refs;
  // Counts nested Build calls across template borders, so a template that includes itself is
  // stopped too.
  int depth = 0;

  void Error(const std::string& where, const std::string& what) { Log::Error(file + ": " + where + ": " + what); }

  // Returns false both for a missing key and for a malformed one, leaving `out` as it was.
  // ApplyRect tells the two apart afterwards.
  static bool Vec(const json& j, const char* key, Vec2& out) {
    if (!j.contains(key)) return false;
    const json& v = j[key];
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
    out = {v[0].get<float>(), v[1].get<float>()};
    return true;
  }

  void ApplyRect(RectTransform* rt, const json& r, const std::string& where) {
    if (!r.is_object()) {
      Error(where + ".rect", "expected an object");
      return;
    }
    if (r.contains("anchor")) {
      // Each preset is a pair of anchorMin and anchorMax, with y running from 0 at the bottom to 1
      // at the top.
      static const std::map<std::string, std::pair<Vec2, Vec2>> presets = {
          {"stretch", {{0, 0}, {1, 1}}}, {"center", {{.5f, .5f}, {.5f, .5f}}},
          {"top", {{.5f, 1}, {.5f, 1}}}, {"bottom", {{.5f, 0}, {.5f, 0}}},
          {"left", {{0, .5f}, {0, .5f}}}, {"right", {{1, .5f}, {1, .5f}}},
          {"topLeft", {{0, 1}, {0, 1}}}, {"topRight", {{1, 1}, {1, 1}}},
          {"bottomLeft", {{0, 0}, {0, 0}}}, {"bottomRight", {{1, 0}, {1, 0}}},
          {"topStretch", {{0, 1}, {1, 1}}}, {"bottomStretch", {{0, 0}, {1, 0}}},
          {"leftStretch", {{0, 0}, {0, 1}}}, {"rightStretch", {{1, 0}, {1, 1}}},
          {"hStretch", {{0, .5f}, {1, .5f}}}, {"vStretch", {{.5f, 0}, {.5f, 1}}}};
      auto it = r["anchor"].is_string() ? presets.find(r["anchor"].get<std::string>()) : presets.end();
      if (it == presets.end()) Error(where + ".rect.anchor", "unknown anchor preset");
      else {
        rt->anchorMin = it->second.first;
        rt->anchorMax = it->second.second;
        if (it->first == "stretch") rt->sizeDelta = {0, 0};
        // Edge presets put the pivot on that edge.
        rt->pivot = {it->second.first.x == it->second.second.x ? it->second.first.x : 0.5f,
                     it->second.first.y == it->second.second.y ? it->second.first.y : 0.5f};
      }
    }
    Vec2 v;
    // Explicit keys come after the preset and so override the anchors and pivot it chose.
    if (Vec(r, "anchorMin", v)) rt->anchorMin = v;
    if (Vec(r, "anchorMax", v)) rt->anchorMax = v;
    if (Vec(r, "pivot", v)) rt->pivot = v;
    if (Vec(r, "size", v)) rt->sizeDelta = v;
    if (Vec(r, "pos", v)) rt->anchoredPosition = v;
    if (Vec(r, "offsetMin", v)) rt->SetOffsetMin(v);
    if (Vec(r, "offsetMax", v)) rt->SetOffsetMax(v);
    // This pass only reports keys that are present but malformed; `v` is scratch here and nothing
    // is applied.
    for (const char* k : {"anchorMin", "anchorMax", "pivot", "size", "pos", "offsetMin", "offsetMax"})
      if (r.contains(k) && !Vec(r, k, v)) Error(where + ".rect." + k, "expected [x, y]");
  }

  void ApplyComponent(GameObject* go, const json& cj, GameObject* root, const std::string& where) {
    if (!cj.is_object() || !cj.contains("class") || !cj["class"].is_string()) {
      Error(where, "a component needs a \"class\"");
      return;
    }
    std::string cls = cj["class"].get<std::string>();
    const ClassInfo* info = ClassInfo::Find(cls);
    if (!info) {
      Error(where, "unknown class " + cls);
      return;
    }
    Component* comp = go->GetComponent(*info);
    // A component found through a base class does not count: the class must match exactly. When it
    // does, the existing component is updated, which lets an outer template change fields of a
    // component that a nested one created.
    if (!comp || &comp->GetClass() != info) comp = info->IsA(Transform::StaticClass()) ? go->transform() : nullptr;
    if (!comp) comp = go->AddComponent(*info);
    if (!comp) {
      Error(where, "cannot add a " + cls);
      return;
    }
    RefResolver resolver{nullptr, &res};
    // nlohmann's default object type sorts its keys, so fields are written in alphabetical order,
    // not in the order of the file.
    for (auto& [key, value] : cj.items()) {
      if (key == "class") continue;
      const FieldInfo* f = info->FindField(key);
      if (!f) {
        Error(where + "." + key, cls + " has no field " + key);
        continue;
      }
      if (f->kind == FieldKind::Ref || f->kind == FieldKind::RefList) {
        refs.push_back({Ref<Object>(comp), f, value, root, where + "." + key});
        continue;
      }
      std::string err;
      if (!WriteField(comp, *f, value, resolver, err)) Error(where + "." + key, err);
    }
  }

  // Builds one node and everything under it. A nested template is made first, so the name,
  // components and children given beside "template" are laid over its result. `root` is null at
  // the top of each template, which makes that node the base for its reference paths.
  GameObject* Build(const json& j, Transform* parent, GameObject* root, bool parentUi, const std::string& where) {
    if (!j.is_object()) {
      Error(where, "expected an object");
      return nullptr;
    }
    // The 64th level is still built and the 65th refused. Each return has to undo the count, or
    // sibling nodes would use up the limit.
    if (++depth > 64) {
      Error(where, "templates nested too deeply");
      --depth;
      return nullptr;
    }
    GameObject* go = nullptr;
    if (j.contains("template")) {
      if (!j["template"].is_string()) {
        Error(where + ".template", "expected a template path");
      } else {
        std::string sub = j["template"].get<std::string>();
        go = res.InstantiateInto(sub, parent, *this);
        if (!go) Error(where + ".template", "cannot build " + sub);
      }
    }
    // An explicit "ui" wins; otherwise a node is an interface object when its parent is or when it
    // has a "rect". With a nested template the object exists already, and the value matters only
    // as the default for the children.
    bool ui = j.contains("ui") && j["ui"].is_boolean() ? j["ui"].get<bool>() : (parentUi || j.contains("rect"));
    // Also reached when the nested template failed, so a plain object takes its place and the
    // node's components and children still have somewhere to go.
    if (!go) go = engine.CreateObject("GameObject", ui, parent);
    if (!root) root = go;
    if (j.contains("name")) {
      if (j["name"].is_string()) go->name = j["name"].get<std::string>();
      else Error(where + ".name", "expected a string");
    }
    if (j.contains("tag") && j["tag"].is_string()) go->tag = j["tag"].get<std::string>();
    if (j.contains("layer") && j["layer"].is_number_integer()) go->layer = j["layer"].get<int>();
    if (j.contains("isStatic") && j["isStatic"].is_boolean()) go->isStatic = j["isStatic"].get<bool>();
    auto vec3 = [&](const char* key, auto setter) {
      if (!j.contains(key)) return;
      const json& v = j[key];
      if (v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number())
        setter(Vec3{v[0].get<float>(), v[1].get<float>(), v[2].get<float>()});
      else Error(where + "." + key, "expected [x, y, z]");
    };
    if (auto* rt = dynamic_cast<RectTransform*>(go->transform()); rt && j.contains("rect"))
      ApplyRect(rt, j["rect"], where);
    vec3("position", [&](Vec3 v) { go->transform()->SetLocalPosition(v); });
    vec3("rotation", [&](Vec3 v) { go->transform()->SetLocalEulerAngles(v); });
    vec3("scale", [&](Vec3 v) { go->transform()->SetLocalScale(v); });
    if (j.contains("components")) {
      if (!j["components"].is_array()) Error(where + ".components", "expected a list");
      else
        for (size_t i = 0; i < j["components"].size(); ++i)
          ApplyComponent(go, j["components"][i], root, where + ".components[" + std::to_string(i) + "]");
    }
    if (j.contains("children")) {
      if (!j["children"].is_array()) Error(where + ".children", "expected a list");
      else
        for (size_t i = 0; i < j["children"].size(); ++i)
          Build(j["children"][i], go->transform(), root, ui, where + ".children[" + std::to_string(i) + "]");
    }
    // Applied after the components and children, so that SetActive acts on the finished node.
    if (j.contains("active")) {
      if (j["active"].is_boolean()) go->SetActive(j["active"].get<bool>());
      else Error(where + ".active", "expected true or false");
    }
    --depth;
    return go;
  }

  // Must run after the outermost Build. A component that no longer exists is skipped.
  void ResolveRefs() {
    for (auto& p : refs) {
      Object* comp = p.target.get();
      if (!comp) continue;
      GameObject* root = p.root;
      RefResolver resolver{[root](const std::string& path) -> GameObject* {
                             // An empty path or "." means the template's own top object; other
                             // paths are looked up from there.
                             if (path.empty() || path == ".") return root;
                             Transform* t = root->transform()->Find(path);
                             return t ? t->gameObject() : nullptr;
                           },
                           &res};
      std::string err;
      if (!WriteField(comp, *p.field, p.value, resolver, err)) Error(p.where, err);
    }
    refs.clear();
  }
};

std::shared_ptr<TemplateData> Resources::LoadTemplate(const std::string& path) {
  // A file is parsed once, so later edits to it are not picked up. Failures are not cached and are
  // logged on each attempt.
  if (auto it = templates_.find(path); it != templates_.end()) return it->second;
  std::string text;
  std::string file = path + ".json";
  if (!ReadText(file, text)) {
    Log::Error("no template " + path);
    return nullptr;
  }
  std::string error;
  json j = ParseJsonLimited(text, error);
  if (j.is_discarded() || !j.is_object()) {
    Log::Error(file + ": not a valid template (" + (error.empty() ? "not an object" : error) + ")");
    return nullptr;
  }
  auto t = std::make_shared<TemplateData>();
  t->path = file;
  t->root = std::move(j);
  templates_[path] = t;
  return t;
}

GameObject* Resources::InstantiateInto(const std::string& path, Transform* parent, TemplateBuilder& b) {
  auto t = LoadTemplate(path);
  if (!t) return nullptr;
  std::string outerFile = b.file;
  b.file = t->path;
  // Null for the root starts a new base, so references inside the nested template are resolved
  // within it rather than from the outer one. They stay in `b.refs` until the outermost call
  // resolves them.
  GameObject* go = b.Build(t->root, parent, nullptr, parent && dynamic_cast<RectTransform*>(parent), "root");
  b.file = outerFile;
  return go;
}

GameObject* Resources::Instantiate(const std::string& path, Transform* parent) {
  auto t = LoadTemplate(path);
  if (!t) return nullptr;
  Engine& engine = Engine::Get();
  TemplateBuilder b{*this, engine, t->path, {}, 0};
  // Held until the references are filled in, so components awake with their fields and references
  // already set.
  engine.HoldAwake();
  GameObject* go = nullptr;
  // Catching here makes sure ReleaseAwake still runs after an exception. If Build threw, `go` is
  // still null; if ResolveRefs threw, the built tree is returned with the remaining references
  // unset.
  try {
    go = b.Build(t->root, parent, nullptr, parent && dynamic_cast<RectTransform*>(parent), "root");
    b.ResolveRefs();
  } catch (const std::exception& e) {
    Log::Error(t->path + ": " + e.what());
  }
  engine.ReleaseAwake();
  return go;
}

}  // namespace racer
