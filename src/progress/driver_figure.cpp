/*
 * Builds the driver's bones and pieces as scene objects once, then dresses them by three numbers:
 * line, skin and wear. Awake either takes the numbers from the preferences store and follows the
 * ledger's itemsChanged signal, or uses the component's own fields. Dress gives the body pieces
 * new meshes in the outfit's colours, while the wears get their meshes in Build and are later only
 * shown or hidden. Both draw their materials from one cache, keyed by colour.
 */
#include "progress/driver_figure.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "progress/brawn_manager.h"
#include "progress/shop_line.h"

namespace racer {

RACER_REGISTER(DriverFigure, c.Field("dressFromStore", &DriverFigure::dressFromStore);
               c.Field("skinLine", &DriverFigure::skinLine); c.Field("skinId", &DriverFigure::skinId);
               c.Field("wearId", &DriverFigure::wearId); c.Field("look", &DriverFigure::look);
               c.Field("animator", &DriverFigure::animator))

namespace {

// The position in both arrays is the line number that LineOf and Dress take, so the two must keep
// the same order.
constexpr const char* kLinePrefixes[3] = {"KorvoItemSkin", "RunItemSkin", "VelmItemSkin"};
constexpr const char* kLineCurrentKeys[3] = {"CurrentKorvoSkinNum", "CurrentSkinNum", "CurrentVelmSkinNum"};

driver::Line LineOf(int32_t line) {
  return line == 0 ? driver::Line::Korvo : line == 2 ? driver::Line::Velm : driver::Line::Run;
}

Vec3 V(driver::P3 p) { return {p.x, p.y, p.z}; }

// Flat-shaded: three vertices of its own per face, one submesh per colour.
MeshPtr MeshOf(const driver::Faces& faces, const std::string& name, std::vector<uint32_t>& colours) {
  auto mesh = std::make_shared<Mesh>(name);
  std::map<uint32_t, std::vector<uint32_t>> byColour;
  for (const driver::Face& f : faces) {
    Vec3 a = V(f.a), b = V(f.b), c = V(f.c);
    Vec3 n = Cross(b - a, c - a).Normalized();
    // Vertices are not shared between faces, since each one carries its own face's normal; the
    // second face starts at vertex 3.
    auto first = static_cast<uint32_t>(mesh->vertices.size());
    for (Vec3 p : {a, b, c}) {
      mesh->vertices.push_back(p);
      mesh->normals.push_back(n);
    }
    auto& tris = byColour[f.rgb];
    tris.insert(tris.end(), {first, first + 1, first + 2});
  }
  colours.clear();
  // The map walks its colours in ascending order, and submesh i is added together with colours[i].
  // Callers set material i from colours[i], so the two must stay in step.
  for (auto& [rgb, tris] : byColour) {
    mesh->AddSubMesh(tris);
    colours.push_back(rgb);
  }
  mesh->RecalculateBounds();
  return mesh;
}

}  // namespace

MaterialPtr DriverFigure::MaterialOf(uint32_t rgb) {
  // The lookup inserts a null entry for a new colour, and the reference lets the new material fill
  // that same entry.
  MaterialPtr& m = materials_[rgb];
  if (!m) {
    m = Material::Create("Racer/Standard", "Driver" + std::to_string(rgb));
    Color c = Color::Hex(rgb);
    m->SetColor(c);
    m->SetFloat("_Glossiness", 0.25f);
    // A little light of its own, so the side away from the sun still reads
    // (a face in shade would turn a flat brown).
    m->SetColor("_EmissionColor", Color(c.r * 0.22f, c.g * 0.22f, c.b * 0.22f, 1));
  }
  return m;
}

DriverLook StoredDriverLook() {
  Prefs& store = Engine::Get().prefs();
  DriverLook look;
  std::string prefix = store.GetString(kDriverSkinLineKey, "RunItemSkin");
  for (int32_t i = 0; i < 3; ++i)
    if (prefix == kLinePrefixes[i]) look.line = i;
  look.skin = store.GetInt(kLineCurrentKeys[look.line], 0);
  look.wear = store.GetInt("CurrentWearNum", -1);
  // Wears numbered kShopWears and up can be put on through Dress but not from the store. A value
  // below -1 passes here and is caught by Dress.
  if (look.wear >= driver::kShopWears) look.wear = -1;
  return look;
}

void DriverFigure::Awake() {
  Build();
  if (dressFromStore) {
    DressFromStore();
    storeChanges_ = BrawnManager::Instance().itemsChanged.Connect(this, &DriverFigure::DressFromStore);
  } else {
    Dress(skinLine, skinId, wearId);
  }
}

void DriverFigure::OnDestroy() { storeChanges_.Disconnect(); }

void DriverFigure::Build() {
  // Dress calls Build too, so a figure can be dressed before its Awake; the flag keeps the second
  // call from adding another set of bones.
  if (built_) return;
  built_ = true;
  Engine& engine = Engine::Get();
  const auto& rig = driver::Rig();
  for (int b = 0; b < driver::kBones; ++b) {
    const driver::BoneInfo& info = rig[static_cast<size_t>(b)];
    GameObject* bone = engine.CreateObject(info.name);
    // Relies on the rig listing a parent before its children, so that the parent's entry in bones_
    // is already filled.
    Transform* parent = info.parent < 0 ? transform() : bones_[static_cast<size_t>(info.parent)].get();
    bone->transform()->SetParent(parent, false);
    bone->transform()->SetLocalPosition(V(info.pivot));
    bones_[static_cast<size_t>(b)] = Ref<Transform>(bone->transform());
  }
  auto pieceObject = [&](const driver::Piece& piece) {
    GameObject* go = engine.CreateObject(piece.name);
    go->transform()->SetParent(bones_[static_cast<size_t>(piece.bone)].get(), false);
    go->AddComponent<MeshFilter>();
    go->AddComponent<MeshRenderer>();
    return go;
  };
  // This outfit only supplies the bones and names; Dress sets the meshes. It works because
  // BodyPieces returns the same 11 pieces in the same order for any outfit: a pattern adds faces
  // to the chest, not a piece.
  for (const auto& piece : driver::BodyPieces(driver::OutfitOf(driver::Line::Run, 0)))
    body_.push_back(Ref<GameObject>(pieceObject(piece)));
  for (int w = 0; w < driver::kWears; ++w)
    for (const auto& piece : driver::WearPieces(static_cast<driver::Wear>(w))) {
      GameObject* go = pieceObject(piece);
      std::vector<uint32_t> colours;
      // A wear's colours don't depend on the outfit, so its mesh and materials are set once here.
      go->GetComponent<MeshFilter>()->sharedMesh = MeshOf(piece.faces, piece.name, colours);
      auto* r = go->GetComponent<MeshRenderer>();
      r->sharedMaterials.assign(colours.size(), nullptr);
      for (size_t i = 0; i < colours.size(); ++i) r->sharedMaterials[i] = MaterialOf(colours[i]);
      go->SetActive(false);
      wears_[static_cast<size_t>(w)].push_back(Ref<GameObject>(go));
    }
  auto* a = gameObject()->GetComponent<Animator>();
  if (!a) a = gameObject()->AddComponent<Animator>();
  a->runtimeAnimatorController = AnimatorController::Load("Animation/Driver");
  animator = Ref<Animator>(a);
}

void DriverFigure::Dress(int32_t line, int32_t skin, int32_t wear) {
  Build();
  if (line < 0 || line > 2) {
    Log::Error("司机: 没有皮肤系列 " + std::to_string(line));
    line = 1;
  }
  const auto& outfits = driver::Outfits(LineOf(line));
  if (skin < 0 || skin >= static_cast<int32_t>(outfits.size())) {
    Log::Error("司机: 没有皮肤 " + std::to_string(skin));
    skin = 0;
  }
  if (wear < -1 || wear >= driver::kWears) {
    Log::Error("司机: 没有装扮 " + std::to_string(wear));
    wear = -1;
  }
  // The fields take the corrected values, so skin 99 is recorded as 0 here and in look.
  skinLine = line;
  skinId = skin;
  wearId = wear;
  look = std::to_string(line) + "/" + std::to_string(skin) + "/" + std::to_string(wear);

  std::vector<driver::Piece> pieces = driver::BodyPieces(outfits[static_cast<size_t>(skin)]);
  // Pieces and objects are matched by position, in the order Build created them.
  for (size_t i = 0; i < pieces.size() && i < body_.size(); ++i) {
    GameObject* go = body_[i].get();
    if (!go) continue;
    std::vector<uint32_t> colours;
    go->GetComponent<MeshFilter>()->sharedMesh = MeshOf(pieces[i].faces, pieces[i].name, colours);
    auto* r = go->GetComponent<MeshRenderer>();
    r->sharedMaterials.clear();
    for (uint32_t rgb : colours) r->sharedMaterials.push_back(MaterialOf(rgb));
  }
  for (int w = 0; w < driver::kWears; ++w)
    for (auto& go : wears_[static_cast<size_t>(w)])
      if (go) go->SetActive(w == wear);
}

void DriverFigure::DressFromStore() {
  DriverLook l = StoredDriverLook();
  // look is empty until the first dressing, so the figure doesn't wave when it appears. Going from
  // "1/0/-1" to "1/2/-1" waves; an item bought but not put in use leaves look the same and
  // doesn't.
  std::string before = look;
  Dress(l.line, l.skin, l.wear);
  // Something new on: the driver shows it off.
  if (!before.empty() && look != before) Wave();
}

bool DriverFigure::Wearing(int32_t wear) const {
  if (wear < 0 || wear >= driver::kWears) return false;
  for (const auto& go : wears_[static_cast<size_t>(wear)])
    if (!go || !go->activeInHierarchy()) return false;
  // A wear counts only when all its pieces are active, both gloves for example. The loop finds
  // nothing wrong with an empty list, so that case is turned down here.
  return !wears_[static_cast<size_t>(wear)].empty();
}

void DriverFigure::SetWalking(bool walking) {
  if (animator) animator->SetBool("walking", walking);
}

void DriverFigure::Wave() {
  if (animator) animator->Play("Wave", 0, 0);
}

GameObject* BuildDriverFigure(Engine& engine, const std::string& name, Transform* parent) {
  GameObject* go = engine.CreateObject(name);
  if (parent) go->transform()->SetParent(parent, false);
  go->AddComponent<DriverFigure>();
  return go;
}

}  // namespace racer
