// Game objects, components and the transform tree.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "object.h"

namespace racer {

class Engine;
class GameObject;
class Transform;
class Task;

// A behaviour attached to a game object. Lifecycle, in order: Awake when
// created (or first activated), OnEnable, Start before its first frame,
// then Update / FixedUpdate / LateUpdate each frame, OnDisable, OnDestroy.
// The frame calls only the steps the class overrides, as its RACER_CLASS /
// RACER_REGISTER pair shows them: a subclass overriding a step must name
// itself with those too.
class Component : public Object {
 public:
  static const ClassInfo& StaticClass();
  const ClassInfo& GetClass() const override { return StaticClass(); }
  ~Component() override;

  GameObject* gameObject() const { return go_; }
  Transform* transform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);
  bool IsActiveAndEnabled() const;

  template <class T> T* GetComponent() const;
  template <class T> T* AddComponent();

  // Timed sequences owned by this behaviour. They end when it is destroyed or
  // its object is deactivated, or on StopAllSequences.
  void StartSequence(Task task);
  void StopAllSequences();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Immediate-mode drawing of on-screen buttons (see Gui in ui.h).
  virtual void OnGUI() {}

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* go_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable in effect (no OnDisable since)
  bool destroying_ = false;
  uint32_t stepSlots_[4] = {};  // index in each of the engine's step lists it is in
};

class GameObject : public Object {
 public:
  static const ClassInfo& StaticClass();
  const ClassInfo& GetClass() const override { return StaticClass(); }

  // Creates an object in the current scene. `ui` gives it a RectTransform.
  static GameObject* Create(const std::string& name, bool ui = false, Transform* parent = nullptr);
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  // Never moves and never changes how it looks while it is drawn: a camera
  // that keeps its static picture (Camera::keepStaticPicture) draws it once.
  bool isStatic = false;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  Transform* transform() const { return transform_; }
  Engine& engine() const { return *engine_; }

  Component* AddComponent(const ClassInfo& cls);
  template <class T> T* AddComponent() {
    auto* c = new T();
    Adopt(c);
    return c;
  }
  Component* GetComponent(const ClassInfo& cls) const;
  template <class T> T* GetComponent() const { return static_cast<T*>(GetComponent(T::StaticClass())); }
  template <class T> std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->destroying_ && c->GetClass().IsA(T::StaticClass())) out.push_back(static_cast<T*>(c.get()));
    return out;
  }
  Component* GetComponentInChildren(const ClassInfo& cls, bool includeInactive = false) const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
    return static_cast<T*>(GetComponentInChildren(T::StaticClass(), includeInactive));
  }
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  int sceneHandle() const;  // the scene of its root; Engine::kPersistentScene survives loads
  bool destroying() const { return destroying_; }

 private:
  friend class Engine;
  friend class Component;
  friend class Transform;
  GameObject(Engine& engine, const std::string& name, bool ui);
  void Adopt(Component* c);
  void ActivationChanged(bool nowActive);  // runs enable/disable steps down the tree
  void RemoveComponent(Component* c);

  Engine* engine_;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool destroying_ = false;
  int scene_ = 0;
};

// Local placement and the tree. World placements are cached: a change of a
// local position, rotation, scale or parent marks the subtree stale, and a
// read recomputes only the stale part of the chain above it.
class Transform : public Component {
 public:
  static const ClassInfo& StaticClass();
  const ClassInfo& GetClass() const override { return StaticClass(); }
  Transform() = default;
  ~Transform() override;

  // Local placement. RectTransform derives its local position from its anchors.
  virtual Vec3 localPosition() const { return localPosition_; }
  virtual void SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    MarkWorldStale();
  }
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q) {
    localRotation_ = q;
    MarkWorldStale();
  }
  Vec3 localEulerAngles() const { return localRotation_.ToEuler(); }
  void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Quat::Euler(e)); }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkWorldStale();
  }

  // World placement.
  Mat4 LocalToWorld() const;
  Mat4 WorldToLocal() const;
  Vec3 position() const;
  void SetPosition(Vec3 p);
  Quat rotation() const;
  void SetRotation(Quat q);
  Vec3 eulerAngles() const { return rotation().ToEuler(); }
  Vec3 lossyScale() const;
  Vec3 forward() const { return rotation() * Vec3::Forward(); }
  Vec3 right() const { return rotation() * Vec3::Right(); }
  Vec3 up() const { return rotation() * Vec3::Up(); }
  Vec3 TransformPoint(Vec3 p) const { return LocalToWorld().MultiplyPoint(p); }
  Vec3 InverseTransformPoint(Vec3 p) const { return WorldToLocal().MultiplyPoint(p); }
  void Rotate(Vec3 eulerDeg) { SetLocalRotation(localRotation_ * Quat::Euler(eulerDeg)); }
  void LookAt(Vec3 worldTarget, Vec3 up = Vec3::Up());
  // Changes whenever the world placement may have changed since the last
  // read: a renderer may keep world bounds for as long as it stays the same.
  uint64_t worldVersion() const;

  // Hierarchy.
  Transform* parent() const { return parent_; }
  // keepWorld: keep the world placement (true) or the local one (false).
  void SetParent(Transform* parent, bool keepWorld = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const;  // null when out of range
  const std::vector<Transform*>& children() const { return children_; }
  Transform* Find(std::string_view path) const;  // "A/B/C" below this transform
  int GetSiblingIndex() const;
  void SetSiblingIndex(int i);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  Transform* root() const;
  bool IsChildOf(const Transform* t) const;
  std::string Path() const;  // "/Root/Child"

 protected:
  // A transform whose local placement is derived from state it is not told
  // about (anchors, the parent's rectangle, the screen) is never cached, nor
  // is anything below it.
  explicit Transform(bool derived) : derived_(derived), derivedChain_(derived) {}
  // Marks this transform and everything below it stale (a stale one's
  // subtree is stale already).
  void MarkWorldStale() {
    if (!stale_) MarkSubtreeStale();
  }

  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};

 private:
  friend class GameObject;
  friend class Engine;
  void MarkSubtreeStale();
  void Settle() const;  // brings the cached world placement up to date
  void ParentChanged();  // the caching rule and staleness of the moved subtree

  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  // Invariant: a stale transform has only stale descendants.
  mutable Mat4 world_;
  mutable Mat4 worldInverse_;
  mutable Quat worldRotation_{};
  mutable bool stale_ = true;
  mutable bool inverseStale_ = true;
  bool derived_ = false;
  bool derivedChain_ = false;  // derived_ here or above: recomputed on every read
  mutable uint64_t version_ = 0;
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width / 2, y + height / 2}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  bool operator==(const Rect&) const = default;
};

// An anchored layout rectangle. Its local position is derived: the anchor
// reference point inside the parent's rectangle plus anchoredPosition.
class RectTransform : public Transform {
 public:
  static const ClassInfo& StaticClass();
  const ClassInfo& GetClass() const override { return StaticClass(); }
  RectTransform() : Transform(true) {}

  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{};
  Vec2 sizeDelta{100, 100};
  float anchoredZ = 0;

  Vec2 offsetMin() const { return anchoredPosition - Vec2{sizeDelta.x * pivot.x, sizeDelta.y * pivot.y}; }
  Vec2 offsetMax() const {
    return anchoredPosition + Vec2{sizeDelta.x * (1 - pivot.x), sizeDelta.y * (1 - pivot.y)};
  }
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);
  void SetSize(Vec2 s) { sizeDelta = s; }  // for point anchors

  // The rectangle in local coordinates (pivot at the origin).
  Rect rect() const;
  Vec2 parentSize() const;

  Vec3 localPosition() const override;
  void SetLocalPosition(Vec3 p) override;

  // Size set by the canvas for a root canvas (the screen in canvas units).
  bool drivenBySize = false;
  Vec2 drivenSize{};
};

// ---- templates around GameObject ----------------------------------------------

template <class T> T* Component::GetComponent() const { return go_->GetComponent<T>(); }
template <class T> T* Component::AddComponent() { return go_->AddComponent<T>(); }

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  // Depth first in hierarchy order.
  std::function<void(const GameObject*)> walk = [&](const GameObject* g) {
    if (!includeInactive && !g->activeInHierarchy()) return;
    for (T* c : g->GetComponents<T>()) out.push_back(c);
    for (Transform* t : g->transform()->children()) walk(t->gameObject());
  };
  walk(this);
  return out;
}

}  // namespace racer
