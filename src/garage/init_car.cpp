/*
 * Fits one part per group on a car, puts its animators, lights and markers into their resting
 * state, and runs a timed nitrogen boost. Parts are addressed by group number 1 to 7 and by an
 * index that counts present entries, so what GetPartsIndex returns can be handed back to
 * ShowParts. Start looks up the vehicle controller that the boost needs. ShowLiquidNitrogenAni
 * then begins a boost by scaling the controller's torque, and Update counts down the boost, undoes
 * the scaling and counts down the rest period.
 */
#include "garage/init_car.h"

#include "engine/engine.h"
#include "engine/text/text_mesh.h"
#include "engine/ui.h"

namespace racer {

RACER_REGISTER(InitCar, c.Field("id", &InitCar::id); c.Field("name", &InitCar::name);
               c.Field("state", &InitCar::state); c.Field("price", &InitCar::price);
               c.Field("HorsePower", &InitCar::HorsePower); c.Field("Torque", &InitCar::Torque);
               c.Field("BrakePower", &InitCar::BrakePower); c.Field("CloseAniList", &InitCar::CloseAniList);
               c.Field("HideObjList", &InitCar::HideObjList); c.Field("BodyMaterial", &InitCar::BodyMaterial);
               c.Field("BodyGlossColorVal", &InitCar::BodyGlossColorVal);
               c.Field("BodyGlossReflection", &InitCar::BodyGlossReflection);
               c.Field("WheelsMaterial", &InitCar::WheelsMaterial); c.Field("GlassMaterial", &InitCar::GlassMaterial);
               c.Field("NeonMaterial", &InitCar::NeonMaterial); c.Field("NeonAni", &InitCar::NeonAni);
               c.Field("partsType1", &InitCar::partsType1); c.Field("partsType2", &InitCar::partsType2);
               c.Field("partsType3", &InitCar::partsType3); c.Field("partsType4_1", &InitCar::partsType4_1);
               c.Field("partsType4_2", &InitCar::partsType4_2); c.Field("partsType4_3", &InitCar::partsType4_3);
               c.Field("partsType4_4", &InitCar::partsType4_4); c.Field("partsType5", &InitCar::partsType5);
               c.Field("partsType6", &InitCar::partsType6); c.Field("partsType7", &InitCar::partsType7);
               c.Field("plateText", &InitCar::plateText); c.Field("liquidNitrogenGos", &InitCar::liquidNitrogenGos);
               c.Field("liquidNitrogenShowTick", &InitCar::liquidNitrogenShowTick);
               c.Field("liquidNitrogenSleepTick", &InitCar::liquidNitrogenSleepTick);
               c.Field("lastLiquidNitrogenShowTick", &InitCar::lastLiquidNitrogenShowTick);
               c.Field("lastLiquidNitrogenSleepTick", &InitCar::lastLiquidNitrogenSleepTick);
               c.Field("carController", &InitCar::carController);
               c.Field("liquidNitrogenRatio", &InitCar::liquidNitrogenRatio); c.Field("game", &InitCar::game);
               c.Field("LeftLightRoot", &InitCar::LeftLightRoot);
               c.Field("LeftRightLightAni", &InitCar::LeftRightLightAni))

namespace {

constexpr const char* kDriveScene = "Game";

bool InDrive() { return Engine::Get().sceneName() == kDriveScene; }

// Each present entry is shown when its count among present entries equals
// `index`, hidden otherwise.
void FitOne(const std::vector<Ref<GameObject>>& list, int index) {
  // Absent entries take no number: in {A, null, B}, index 1 shows B. An index past the last
  // present entry hides the whole list.
  int n = 0;
  for (const Ref<GameObject>& part : list) {
    GameObject* g = part.get();
    if (!g) continue;
    g->SetActive(n == index);
    ++n;
  }
}

void HideActive(const std::vector<Ref<GameObject>>& list) {
  for (const Ref<GameObject>& e : list)
    if (GameObject* g = e.get(); g && g->activeSelf()) g->SetActive(false);
}

// "Open" shown, "Close" hidden; other names untouched.
bool ResetMarker(GameObject* g) {
  // The result tells Start whether the object was a marker; if it was not, Start looks one level
  // deeper.
  if (g->name == "Open") {
    g->SetActive(true);
    return true;
  }
  if (g->name == "Close") {
    g->SetActive(false);
    return true;
  }
  return false;
}

// The vehicle controller of the drive is a later layer than the garage: it
// is known by its float field "engineTorque" in its field table.
float* TorqueOf(Component* c) {
  if (!c) return nullptr;
  const FieldInfo* f = c->GetClass().FindField("engineTorque");
  // The kind is checked before the cast because the address is untyped. The pointer leads into the
  // component itself, so writes change the live torque and it must not outlive the component.
  if (!f || f->kind != FieldKind::Float || f->isStatic) return nullptr;
  return static_cast<float*>(f->address(c));
}

}  // namespace

// Changes the rig alone; storing the new state is up to the caller.
void InitCar::UpdateState(int s) { state = s; }

const std::vector<Ref<GameObject>>* InitCar::Group(int type) const {
  switch (type) {
    case 1: return &partsType1;
    case 2: return &partsType2;
    case 3: return &partsType3;
    case 4: return &partsType4_1;
    case 5: return &partsType5;
    case 6: return &partsType6;
    case 7: return &partsType7;
    default: return nullptr;
  }
}

int InitCar::GetPartsCount(int type) const {
  if (type == 4) {
    // The four wheel lists move together: all four must hold parts. Their
    // lengths are not compared; the first one's counts.
    for (auto* l : {&partsType4_1, &partsType4_2, &partsType4_3, &partsType4_4})
      if (l->empty()) return 0;
    return static_cast<int>(partsType4_1.size());
  }
  // The size includes absent entries, unlike the index: {A, null, B} counts 3, yet its highest
  // index is 1.
  const auto* list = Group(type);
  return list ? static_cast<int>(list->size()) : 0;
}

int InitCar::GetPartsIndex(int type) const {
  // This also covers unknown types: their count is 0, so the null that Group returns for them is
  // never dereferenced below.
  if (GetPartsCount(type) <= 0) return -1;
  int n = 0;
  for (const Ref<GameObject>& part : *Group(type)) {
    const GameObject* g = part.get();
    if (!g) continue;
    if (g->activeSelf()) return n;
    ++n;
  }
  return -1;
}

// A negative index, such as the -1 of GetPartsIndex, changes nothing. For groups other than 4, an
// index past the end leaves the group with no part shown.
void InitCar::ShowParts(int type, int index) {
  if (index < 0) return;
  if (GetPartsCount(type) <= 0) return;
  if (type == 4) {
    if (index >= GetPartsCount(4)) return;  // no wheel set there: keep the fitted one
    for (auto* l : {&partsType4_1, &partsType4_2, &partsType4_3, &partsType4_4}) FitOne(*l, index);
    return;
  }
  if (const auto* list = Group(type)) FitOne(*list, index);
}

void InitCar::Start() {
  Engine& engine = Engine::Get();
  if (const ClassInfo* drive = ClassInfo::Find("Game")) game = engine.FindObjectOfType(*drive);
  carController = nullptr;
  // The first component with a torque field on the grandparent wins. With fewer than two ancestors
  // the controller stays null, and a boost then shows its objects without changing torque.
  if (Transform* p = transform()->parent(); p && p->parent())
    for (auto& c : p->parent()->gameObject()->components())
      if (TorqueOf(c.get())) {
        carController = c.get();
        break;
      }
  for (const Ref<Animator>& a : CloseAniList)
    if (Animator* an = a.get()) an->SetEnabled(false);
  for (const Ref<GameObject>& g : HideObjList)
    if (g) g->SetActive(false);
  if (LeftLightRoot) LeftLightRoot->SetActive(false);
  if (LeftRightLightAni) LeftRightLightAni->gameObject()->SetActive(false);
  HideActive(liquidNitrogenGos);

  // Markers are reset to "Open" before their canvas is hidden, so it is in that state when next
  // shown. The search ends at the first child of this name.
  for (Transform* child : transform()->children()) {
    if (child->gameObject()->name != "CanvasOPENClose") continue;
    for (Transform* marker : child->children()) {
      if (ResetMarker(marker->gameObject())) continue;
      for (Transform* inner : marker->children()) ResetMarker(inner->gameObject());
    }
    child->gameObject()->SetActive(false);
    break;
  }
  if (Transform* doors = transform()->Find("TUNING/Otvaranie"))
    for (Transform* door : doors->children())
      if (auto* an = door->gameObject()->GetComponent<Animator>()) an->SetEnabled(false);
}

float* InitCar::engineTorque() const { return TorqueOf(carController.get()); }

bool InitCar::ShowLiquidNitrogenAni() {
  if (!InDrive()) return false;
  // A boost is refused while one is running or resting, so the torque cannot be multiplied twice.
  if (liquidNitrogenGos.empty() || lastLiquidNitrogenSleepTick > 0 || lastLiquidNitrogenShowTick > 0) return false;
  for (const Ref<GameObject>& e : liquidNitrogenGos)
    if (GameObject* g = e.get(); g && !g->activeSelf()) g->SetActive(true);
  lastLiquidNitrogenShowTick = liquidNitrogenShowTick;
  boosting_ = true;
  // Scaled in place, for example 400 * 3 = 1200, and divided back in Update. The ratio must be
  // nonzero and stay the same until then, or the old torque does not return.
  if (float* torque = engineTorque()) *torque *= liquidNitrogenRatio;
  return true;
}

void InitCar::Update() {
  if (!InDrive()) return;
  const float dt = Engine::Get().time().deltaTime;
  // The frame that takes the timer to zero or below still returns here; the boost ends on the next
  // Update. The button is left alone during these frames.
  if (lastLiquidNitrogenShowTick > 0) {
    lastLiquidNitrogenShowTick -= dt;
    return;
  }
  // The flag makes this run once per boost; without it the torque would be divided again each
  // frame.
  if (boosting_) {
    boosting_ = false;
    lastLiquidNitrogenShowTick = 0;
    lastLiquidNitrogenSleepTick = liquidNitrogenSleepTick;
    if (float* torque = engineTorque()) *torque /= liquidNitrogenRatio;
    HideActive(liquidNitrogenGos);
  }
  if (lastLiquidNitrogenSleepTick > 0) {
    lastLiquidNitrogenSleepTick -= dt;
    SetNitrogenButtonInteractable(false);
  } else {
    lastLiquidNitrogenSleepTick = 0;
    SetNitrogenButtonInteractable(true);
  }
}

// The drive controller's "LiquidNitrogenBtn", read through its field table
// (the drive is a later layer than the garage).
void InitCar::SetNitrogenButtonInteractable(bool on) {
  // A missing controller, a missing field or a reference to something other than a Button leaves
  // everything as it is.
  Component* g = game.get();
  if (!g) return;
  const FieldInfo* f = g->GetClass().FindField("LiquidNitrogenBtn");
  if (!f || f->kind != FieldKind::Ref) return;
  if (auto* b = dynamic_cast<Button*>(f->refOps->get(f->address(g)))) b->interactable = on;
}

}  // namespace racer
