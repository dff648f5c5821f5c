/*
 * Keeps game objects, their components and the transform tree, and works out from them what is
 * active and where everything is. An object counts as active only if it and all its ancestors are
 * switched on; SetActive and SetParent compare that state and pass a change down the tree through
 * ActivationChanged, which wakes or disables components. World matrices are cached: a change marks
 * a transform and its subtree stale, and Settle rebuilds from the root down when a value is next
 * read. RectTransform replaces the stored local position with one computed from anchors, pivot and
 * the parent's rectangle.
 */
#include "gameobject.h"

#include <algorithm>

#include "engine.h"
#include "log.h"

namespace racer {

// ---- Component ---------------------------------------------------------------

const ClassInfo& Component::StaticClass() {
  static const ClassInfo info = [] {
    ClassInfo i;
    i.name = "Component";
    i.base = &Object::StaticClass();
    i.fields.push_back([] {
      FieldInfo f;
      f.name = "enabled";
      f.kind = FieldKind::Bool;
      f.address = [](Object* o) -> void* { return &static_cast<Component*>(o)->enabled_; };
      return f;
    }());
    return i;
  }();
  // The static initialiser registers the class a single time, on the first call, and passes the
  // lasting info object and not the lambda's local one.
  static const bool reg = (ClassInfo::Register(info), true);
  (void)reg;
  return info;
}

Component::~Component() = default;

Transform* Component::transform() const { return go_ ? go_->transform() : nullptr; }
// Needs an attached component: unlike transform(), it has no answer for a null go_.
const std::string& Component::name() const { return go_->name; }

bool Component::IsActiveAndEnabled() const { return enabled_ && go_ && go_->activeInHierarchy(); }

// While the object is inactive, detached or being destroyed only the flag changes, and no callback
// runs.
void Component::SetEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  if (!go_ || !go_->activeInHierarchy() || destroying_) return;
  Engine& eng = go_->engine();
  if (e) {
    eng.Awaken(this);
  } else if (enableCalled_) {
    // Cleared before the call, so if OnDisable itself deactivates the object, ActivationChanged
    // does not run it a second time.
    enableCalled_ = false;
    Guarded(GetClass().name, "OnDisable", [&] { OnDisable(); });
  }
}

// A task for an inactive object is logged and dropped, not kept for later. The component's own
// enabled flag is not looked at.
void Component::StartSequence(Task task) {
  if (!go_ || !go_->activeInHierarchy()) {
    Log::Error("sequence not started: " + (go_ ? go_->name : std::string("?")) + " is inactive");
    return;
  }
  go_->engine().sequences().Start(std::move(task), life(), this);
}

void Component::StopAllSequences() {
  if (go_) go_->engine().sequences().StopAll(this);
}

// ---- GameObject ---------------------------------------------------------------

const ClassInfo& GameObject::StaticClass() {
  static const ClassInfo info = [] {
    ClassInfo i;
    i.name = "GameObject";
    i.base = &Object::StaticClass();
    return i;
  }();
  static const bool reg = (ClassInfo::Register(info), true);
  (void)reg;
  return info;
}

GameObject* GameObject::Create(const std::string& name, bool ui, Transform* parent) {
  return Engine::Get().CreateObject(name, ui, parent);
}

GameObject::GameObject(Engine& engine, const std::string& n, bool ui) : name(n), engine_(&engine) {
  transform_ = ui ? new RectTransform() : new Transform();
  // The transform does not go through Adopt, so its owner is set by hand. It is the first entry in
  // components_, which owns it.
  transform_->go_ = this;
  components_.emplace_back(transform_);
  if (ui) layer = 5;
}

GameObject::~GameObject() { MarkDead(); }

// Nothing is cached, so each call walks to the root. A child switched on under a switched-off
// grandparent gives false.
bool GameObject::activeInHierarchy() const {
  for (const Transform* t = transform_; t; t = t->parent())
    if (!t->gameObject()->activeSelf_) return false;
  return true;
}

// Only the root's scene_ counts; the value stored in a child is ignored while it has a parent.
int GameObject::sceneHandle() const { return transform_->root()->gameObject()->scene_; }

void GameObject::Adopt(Component* c) {
  // The owner is set before Register, so the engine is handed a component that already knows its
  // object.
  c->go_ = this;
  components_.emplace_back(c);
  engine_->Register(c);
}

Component* GameObject::AddComponent(const ClassInfo& cls) {
  if (!cls.factory) {
    Log::Error("cannot create a component of class " + cls.name);
    return nullptr;
  }
  Component* c = cls.factory();
  Adopt(c);
  return c;
}

// Subclasses match too, so asking a UI object for Transform finds its RectTransform. Components
// being destroyed are passed over.
Component* GameObject::GetComponent(const ClassInfo& cls) const {
  for (auto& c : components_)
    if (!c->destroying_ && c->GetClass().IsA(cls)) return c.get();
  return nullptr;
}

// Searches depth first, the object itself before its children. Without includeInactive, an
// inactive object ends the search for its whole subtree.
Component* GameObject::GetComponentInChildren(const ClassInfo& cls, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (Component* c = GetComponent(cls)) return c;
  for (Transform* t : transform_->children())
    if (Component* c = t->gameObject()->GetComponentInChildren(cls, includeInactive)) return c;
  return nullptr;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Under an inactive parent the object's effective state does not change, so only the flag is
  // stored. It takes effect when the parent is activated and ActivationChanged reaches this child.
  bool parentActive = !transform_->parent() || transform_->parent()->gameObject()->activeInHierarchy();
  activeSelf_ = active;
  if (parentActive && !destroying_) ActivationChanged(active);
}

void GameObject::ActivationChanged(bool nowActive) {
  // A child that is inactive itself stays asleep when its parent activates.
  // Deactivation must run on the object just switched off (already marked
  // inactive); on an inactive child it finds nothing enabled and is harmless.
  if (!activeSelf_ && nowActive) return;
  if (nowActive) {
    // Goes by index and reads the size each round, so a component added during the pass neither
    // breaks the loop nor is missed.
    for (size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      if (!engine_->HoldingAwake(c)) engine_->Awaken(c);
    }
  } else {
    for (auto& cp : components_) {
      Component* c = cp.get();
      if (c->enableCalled_) {
        c->enableCalled_ = false;
        Guarded(c->GetClass().name, "OnDisable", [&] { c->OnDisable(); });
      }
      // Sequences stop for every component here, enabled or not, and activation does not restart
      // them. SetEnabled(false) does not stop them.
      engine_->sequences().StopAll(c);
    }
  }
  // This is a copy, so a callback that reparents a child does not disturb the walk.
  auto kids = transform_->children();
  for (Transform* t : kids) t->gameObject()->ActivationChanged(nowActive);
}

// Only takes the component out of the list; OnDisable is not run here. An unknown pointer is
// ignored.
void GameObject::RemoveComponent(Component* c) {
  auto it = std::find_if(components_.begin(), components_.end(), [c](auto& p) { return p.get() == c; });
  if (it != components_.end()) components_.erase(it);
}

// ---- Transform -----------------------------------------------------------------

const ClassInfo& Transform::StaticClass() {
  static const ClassInfo info = [] {
    ClassInfo i;
    i.name = "Transform";
    i.base = &Component::StaticClass();
    return i;
  }();
  static const bool reg = (ClassInfo::Register(info), true);
  (void)reg;
  return info;
}

Transform::~Transform() = default;

void Transform::MarkSubtreeStale() {
  stale_ = true;
  ++version_;
  // A child's world matrix is built from this one, so the change has to reach down the tree.
  for (Transform* c : children_) c->MarkWorldStale();
}

void Transform::Settle() const {
  if (!stale_) return;
  Mat4 local = Mat4::TRS(localPosition(), localRotation_, localScale_);
  if (parent_) {
    // The parent is settled first, because its world matrix and rotation are factors in this
    // one's.
    parent_->Settle();
    world_ = parent_->world_ * local;
    worldRotation_ = parent_->worldRotation_ * localRotation_;
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
  }
  inverseStale_ = true;
  // A transform on a derived chain stays stale, so it is rebuilt on each read; the others are
  // rebuilt only after a change.
  stale_ = derivedChain_;
}

void Transform::ParentChanged() {
  // One derived ancestor makes the whole chain below it derived. The flag is set before the
  // children are visited, since they read it from here.
  derivedChain_ = derived_ || (parent_ && parent_->derivedChain_);
  stale_ = true;
  ++version_;
  for (Transform* c : children_) c->ParentChanged();
}

Mat4 Transform::LocalToWorld() const {
  Settle();
  return world_;
}

Mat4 Transform::WorldToLocal() const {
  Settle();
  if (inverseStale_) {
    worldInverse_ = world_.AffineInverse();
    inverseStale_ = derivedChain_;
  }
  return worldInverse_;
}

// The number stays the same while nothing has changed, so callers can compare it with one they
// kept. On a derived chain each call gives a new number, which reads as changed every time.
uint64_t Transform::worldVersion() const {
  Settle();
  // A derived chain cannot tell when it changed.
  if (derivedChain_) ++version_;
  return version_;
}

Vec3 Transform::position() const {
  Settle();
  return {world_.at(0, 3), world_.at(1, 3), world_.at(2, 3)};
}

// Converts the world point into the parent's space. With an unrotated, unscaled parent at x = 10,
// a world x of 12 is stored as 2.
void Transform::SetPosition(Vec3 p) { SetLocalPosition(parent_ ? parent_->WorldToLocal().MultiplyPoint(p) : p); }

Quat Transform::rotation() const {
  Settle();
  return worldRotation_;
}

// World rotation is parent times local, so the parent's inverse on the left leaves the local part.
void Transform::SetRotation(Quat q) { SetLocalRotation(parent_ ? parent_->rotation().Inverse() * q : q); }

// Multiplies scales axis by axis and ignores rotation, so it is only approximate under a rotated
// parent with uneven scale.
Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (Transform* p = parent_; p; p = p->parent_) s = Scale(s, p->localScale_);
  return s;
}

void Transform::LookAt(Vec3 target, Vec3 upHint) {
  Vec3 f = (target - position()).Normalized();
  if (f.Length() < 1e-6f) return;
  Vec3 r = Cross(upHint, f).Normalized();
  // Looking along upHint leaves no sideways axis, so a fixed one stands in.
  if (r.Length() < 1e-6f) r = Vec3::Right();
  Vec3 u = Cross(f, r);
  // Rotation matrix columns r, u, f to quaternion.
  float m00 = r.x, m11 = u.y, m22 = f.z, tr = m00 + m11 + m22;
  Quat q;
  if (tr > 0) {
    // Facing +z with y up gives the identity matrix: tr is 3, s is 4, w is 1 and the rest 0.
    float s = std::sqrt(tr + 1.0f) * 2;
    q.w = 0.25f * s; q.x = (u.z - f.y) / s; q.y = (f.x - r.z) / s; q.z = (r.y - u.x) / s;
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q.w = (u.z - f.y) / s; q.x = 0.25f * s; q.y = (u.x + r.y) / s; q.z = (f.x + r.z) / s;
  } else if (m11 > m22) {
    // When the trace is not positive, the largest diagonal entry picks the branch, which keeps s
    // well away from zero for the divisions. Facing -z with y up gives a diagonal of -1, 1, -1, so
    // this branch has s = 4 and y = 1.
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q.w = (f.x - r.z) / s; q.x = (u.x + r.y) / s; q.y = 0.25f * s; q.z = (f.y + u.z) / s;
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q.w = (r.y - u.x) / s; q.x = (f.x + r.z) / s; q.y = (f.y + u.z) / s; q.z = 0.25f * s;
  }
  SetRotation(q);
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->IsChildOf(this)) {
    Log::Error("cannot parent " + gameObject()->name + " under its own child");
    return;
  }
  GameObject* go = gameObject();
  Engine& eng = go->engine();
  // Activity, world placement and scene all depend on the old ancestors, so they are read before
  // any link changes.
  bool wasActive = go->activeInHierarchy();
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  int scene = go->sceneHandle();

  // A transform is either in its parent's children_ or among the engine's roots, and joins the new
  // parent's list at the end.
  if (parent_) std::erase(parent_->children_, this);
  else eng.RemoveRoot(this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  else {
    eng.AddRoot(this);
    // As a root its own scene_ counts again, so it takes over the scene of its former root.
    go->scene_ = scene;
  }
  // Must come before the setters below, which read the new parent's placement. Without keepWorld
  // the local values stay and the object may move in the world.
  ParentChanged();
  if (keepWorld) {
    SetPosition(wp);
    SetRotation(wr);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::One();
    // World scale 6 under a parent of scale 2 becomes local 3. For a parent scale near zero the
    // world value is used as it is, to avoid dividing by it.
    auto div = [](float a, float b) { return std::fabs(b) > 1e-6f ? a / b : a; };
    SetLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
  }
  bool nowActive = go->activeInHierarchy();
  if (wasActive != nowActive) {
    // Run the enable or disable steps as if toggled.
    go->ActivationChanged(nowActive);
  }
}

Transform* Transform::GetChild(int i) const {
  return i >= 0 && i < static_cast<int>(children_.size()) ? children_[i] : nullptr;
}

// Takes names relative to this transform, such as "Body/Wheel". An empty path gives the transform
// itself, and a leading slash would look for a child with an empty name, so the text from Path()
// does not fit here.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->gameObject()->name == part && !c->gameObject()->destroying()) {
        next = c;
        break;
      }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : gameObject()->engine().roots();
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int i) {
  if (!parent_) {
    gameObject()->engine().SetRootIndex(this, i);
    return;
  }
  auto& list = parent_->children_;
  std::erase(list, this);
  // The index counts after the transform has been taken out: moving A to 1 in A, B, C gives B, A,
  // C. SetAsLastSibling relies on this clamp to bring its huge index down to the end.
  i = std::clamp(i, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + i, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

// A transform counts as a child of itself here.
bool Transform::IsChildOf(const Transform* t) const {
  for (const Transform* p = this; p; p = p->parent_)
    if (p == t) return true;
  return false;
}

std::string Transform::Path() const {
  std::string p;
  for (const Transform* t = this; t; t = t->parent_) p = "/" + t->gameObject()->name + p;
  return p;
}

// ---- RectTransform ---------------------------------------------------------------

const ClassInfo& RectTransform::StaticClass() {
  static const ClassInfo info = BuildClass<RectTransform>(
      "RectTransform", &Transform::StaticClass(), [](ClassBuilder<RectTransform>& c) {
        c.Field("anchorMin", &RectTransform::anchorMin);
        c.Field("anchorMax", &RectTransform::anchorMax);
        c.Field("pivot", &RectTransform::pivot);
        c.Field("anchoredPosition", &RectTransform::anchoredPosition);
        c.Field("sizeDelta", &RectTransform::sizeDelta);
      });
  static const bool reg = (ClassInfo::Register(info), true);
  (void)reg;
  return info;
}

// Moves the minimum corner and leaves the opposite one in place. With pivot 0.5, moving it by 10
// takes 10 off the size and shifts the position by 5.
void RectTransform::SetOffsetMin(Vec2 v) {
  Vec2 offset = v - offsetMin();
  sizeDelta -= offset;
  anchoredPosition += Vec2{offset.x * (1 - pivot.x), offset.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMax(Vec2 v) {
  Vec2 offset = v - offsetMax();
  sizeDelta += offset;
  anchoredPosition += Vec2{offset.x * pivot.x, offset.y * pivot.y};
}

Vec2 RectTransform::parentSize() const {
  // Without a RectTransform as parent, the screen size in pixels takes its place.
  if (auto* p = dynamic_cast<RectTransform*>(parent())) return p->rect().size();
  const Screen& s = gameObject()->engine().screen();
  return {static_cast<float>(s.width), static_cast<float>(s.height)};
}

Rect RectTransform::rect() const {
  Vec2 size;
  if (drivenBySize) {
    size = drivenSize;
  } else {
    Vec2 ps = parentSize();
    // Anchors give a share of the parent and sizeDelta is added to it: a parent 800 wide, anchors
    // 0 to 1 and sizeDelta -20 give 780. With equal anchors sizeDelta is the whole size.
    size = {ps.x * (anchorMax.x - anchorMin.x) + sizeDelta.x, ps.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
  }
  // The pivot is the origin, so a width of 780 with pivot 0.5 starts at x = -390.
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vec3 RectTransform::localPosition() const {
  if (drivenBySize) return localPosition_;
  auto* p = dynamic_cast<RectTransform*>(parent());
  if (!p) return {anchoredPosition.x, anchoredPosition.y, anchoredZ};
  Rect pr = p->rect();
  Vec2 a{anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x, anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y};
  // Finds the anchor point in the parent's space. In a parent 800 wide with pivot 0.5, anchors at
  // 0 give -400, and an anchoredPosition of 30 gives a local x of -370.
  Vec2 ref{pr.x + pr.width * a.x, pr.y + pr.height * a.y};
  return {ref.x + anchoredPosition.x, ref.y + anchoredPosition.y, anchoredZ};
}

void RectTransform::SetLocalPosition(Vec3 p) {
  if (drivenBySize) {
    localPosition_ = p;
  } else {
    // Shifts anchoredPosition by the difference, which avoids inverting the anchor formula: going
    // from -370 to -350 adds 20.
    Vec3 cur = localPosition();
    anchoredPosition += Vec2{p.x - cur.x, p.y - cur.y};
    anchoredZ = p.z;
  }
  MarkWorldStale();
}

}  // namespace racer
