// Objects, weak references and the per-class field tables.
//
// Every component class names its fields once, in a table built in its .cpp
// file. The same table binds templates to fields, lets the automation
// interface address "Class.field", and dumps state for debugging.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "math.h"

namespace racer {

class Object;
class ClassInfo;
struct Sprite;
struct AudioClip;
using SpritePtr = std::shared_ptr<Sprite>;
using ClipPtr = std::shared_ptr<AudioClip>;
class Material;
class AnimatorController;
using MaterialPtr = std::shared_ptr<Material>;
using AnimatorControllerPtr = std::shared_ptr<AnimatorController>;

// Raised by game code for a failure that ends the current handler: a missing
// target, a failed host call, a value that cannot be converted. The engine's
// boundary logs it and the frame loop goes on.
class GameError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Shared liveness token: outlives the object so weak handles can ask.
struct Life {
  bool alive = true;
};

class Object {
 public:
  Object() : life_(std::make_shared<Life>()), id_(NextInstanceId()) {}
  virtual ~Object() { life_->alive = false; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  static const ClassInfo& StaticClass();
  virtual const ClassInfo& GetClass() const { return StaticClass(); }
  bool IsAlive() const { return life_->alive; }
  const std::shared_ptr<Life>& life() const { return life_; }
  // Unique within the process, for names of objects made on another's behalf.
  int GetInstanceID() const { return id_; }

 protected:
  // Destroyed objects read as null to every Ref even before their memory goes.
  void MarkDead() { life_->alive = false; }

 private:
  static int NextInstanceId() {
    static std::atomic<int> next{0};
    return ++next;
  }
  std::shared_ptr<Life> life_;
  int id_;
};

// A weak handle: equal to null once its target is destroyed. Dereferencing a
// null Ref raises GameError, which ends the current handler with a log line.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p) {
    if (p) life_ = p->life();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

  T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
  T* operator->() const {
    T* p = get();
    if (!p) throw GameError(std::string("missing reference to ") + TypeName());
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { ptr_ = nullptr; life_.reset(); }

 private:
  static const char* TypeName();
  T* ptr_ = nullptr;
  std::shared_ptr<Life> life_;
};

// ---- enumerations that travel as text ---------------------------------------

struct EnumInfo {
  std::string name;
  std::vector<std::pair<int, std::string>> values;
  std::optional<int> Parse(std::string_view text) const {
    for (auto& [v, n] : values)
      if (n == text) return v;
    return std::nullopt;
  }
  std::string NameOf(int v) const {
    for (auto& [val, n] : values)
      if (val == v) return n;
    return std::to_string(v);
  }
};
template <class E>
struct EnumTraits;  // specialise with: static const EnumInfo& Info();

// ---- field tables -----------------------------------------------------------

enum class FieldKind {
  Int, Float, Bool, String, Vec2, Vec3, Color, Enum,
  Ref, RefList, StringList, IntList, FloatList,
  Sprite, SpriteList, Clip, ClipList, Callback, Material, MaterialList, Controller
};

struct RefOps {
  const ClassInfo& (*target)();
  Object* (*get)(void* field);
  void (*set)(void* field, Object* value);  // value already checked against target
  size_t (*size)(void* list);
  void (*resize)(void* list, size_t n);
  Object* (*getAt)(void* list, size_t i);
  void (*setAt)(void* list, size_t i, Object* value);
};

struct FieldInfo {
  std::string name;
  FieldKind kind;
  bool isStatic = false;
  const EnumInfo* enumInfo = nullptr;
  const RefOps* refOps = nullptr;
  std::function<void*(Object*)> address;  // object ignored for static fields
  std::function<bool(void*)> callbackSet;  // Callback kind: is a function stored
};

struct MethodInfo {
  std::string name;
  std::function<void(Object*, const std::string&)> call;
};

class Component;

// The per-frame steps a component class overrides. Behaviours are called
// only in the steps their class has; a class the engine cannot see into
// takes part in all of them.
enum ComponentSteps : uint8_t {
  kFixedUpdateStep = 1,
  kUpdateStep = 2,
  kLateUpdateStep = 4,
  kOnGUIStep = 8,
  kAllComponentSteps = 15,
};

class ClassInfo {
 public:
  std::string name;
  const ClassInfo* base = nullptr;
  uint8_t steps = kAllComponentSteps;
  std::function<Component*()> factory;  // set for concrete component classes
  std::function<Object*()> instance;    // process-wide singletons outside scenes
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;

  bool IsA(const ClassInfo& other) const {
    for (const ClassInfo* c = this; c; c = c->base)
      if (c == &other) return true;
    return false;
  }
  const FieldInfo* FindField(std::string_view n) const;
  const MethodInfo* FindMethod(std::string_view n) const;
  // Every field of this class and its bases, base fields first.
  std::vector<const FieldInfo*> AllFields() const;

  static const ClassInfo* Find(std::string_view name);
  static void Register(const ClassInfo& info);
  static std::vector<const ClassInfo*> All();
};

template <class T>
const char* Ref<T>::TypeName() {
  return T::StaticClass().name.c_str();
}

namespace detail {
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };
template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type { using Elem = T; };
template <class T> struct IsFunction : std::false_type {};
template <class S> struct IsFunction<std::function<S>> : std::true_type {};

// True unless C's step is Component's empty one. A step that cannot be
// named from here (private, overloaded) counts as overridden.
template <class P>
constexpr bool NotComponents(P) {
  return !std::is_same_v<P, void (Component::*)()>;
}
template <class C>
uint8_t OverriddenSteps() {
  uint8_t s = 0;
  if constexpr (requires { &C::FixedUpdate; }) s |= NotComponents(&C::FixedUpdate) ? kFixedUpdateStep : 0;
  else s |= kFixedUpdateStep;
  if constexpr (requires { &C::Update; }) s |= NotComponents(&C::Update) ? kUpdateStep : 0;
  else s |= kUpdateStep;
  if constexpr (requires { &C::LateUpdate; }) s |= NotComponents(&C::LateUpdate) ? kLateUpdateStep : 0;
  else s |= kLateUpdateStep;
  if constexpr (requires { &C::OnGUI; }) s |= NotComponents(&C::OnGUI) ? kOnGUIStep : 0;
  else s |= kOnGUIStep;
  return s;
}

template <class T>
const RefOps* RefOpsFor() {
  static const RefOps ops{
      []() -> const ClassInfo& { return T::StaticClass(); },
      [](void* f) -> Object* { return static_cast<Ref<T>*>(f)->get(); },
      [](void* f, Object* v) { *static_cast<Ref<T>*>(f) = Ref<T>(static_cast<T*>(v)); },
      [](void* l) { return static_cast<std::vector<Ref<T>>*>(l)->size(); },
      [](void* l, size_t n) { static_cast<std::vector<Ref<T>>*>(l)->resize(n); },
      [](void* l, size_t i) -> Object* { return (*static_cast<std::vector<Ref<T>>*>(l))[i].get(); },
      [](void* l, size_t i, Object* v) {
        (*static_cast<std::vector<Ref<T>>*>(l))[i] = Ref<T>(static_cast<T*>(v));
      }};
  return &ops;
}

template <class T>
void Describe(FieldInfo& f) {
  if constexpr (std::is_same_v<T, bool>) f.kind = FieldKind::Bool;
  else if constexpr (std::is_same_v<T, int32_t>) f.kind = FieldKind::Int;
  else if constexpr (std::is_same_v<T, float>) f.kind = FieldKind::Float;
  else if constexpr (std::is_same_v<T, std::string>) f.kind = FieldKind::String;
  else if constexpr (std::is_same_v<T, Vec2>) f.kind = FieldKind::Vec2;
  else if constexpr (std::is_same_v<T, Vec3>) f.kind = FieldKind::Vec3;
  else if constexpr (std::is_same_v<T, Color>) f.kind = FieldKind::Color;
  else if constexpr (std::is_enum_v<T>) {
    static_assert(sizeof(T) == sizeof(int32_t), "enumerations in field tables are 32-bit");
    f.kind = FieldKind::Enum;
    f.enumInfo = &EnumTraits<T>::Info();
  } else if constexpr (IsRef<T>::value) {
    f.kind = FieldKind::Ref;
    f.refOps = RefOpsFor<typename IsRef<T>::Target>();
  } else if constexpr (std::is_same_v<T, SpritePtr>) f.kind = FieldKind::Sprite;
  else if constexpr (std::is_same_v<T, ClipPtr>) f.kind = FieldKind::Clip;
  else if constexpr (std::is_same_v<T, MaterialPtr>) f.kind = FieldKind::Material;
  else if constexpr (std::is_same_v<T, AnimatorControllerPtr>) f.kind = FieldKind::Controller;
  else if constexpr (IsFunction<T>::value) {
    f.kind = FieldKind::Callback;
    f.callbackSet = [](void* p) { return static_cast<bool>(*static_cast<T*>(p)); };
  } else if constexpr (IsVector<T>::value) {
    using E = typename IsVector<T>::Elem;
    if constexpr (IsRef<E>::value) {
      f.kind = FieldKind::RefList;
      f.refOps = RefOpsFor<typename IsRef<E>::Target>();
    } else if constexpr (std::is_same_v<E, std::string>) f.kind = FieldKind::StringList;
    else if constexpr (std::is_same_v<E, int32_t>) f.kind = FieldKind::IntList;
    else if constexpr (std::is_same_v<E, float>) f.kind = FieldKind::FloatList;
    else if constexpr (std::is_same_v<E, SpritePtr>) f.kind = FieldKind::SpriteList;
    else if constexpr (std::is_same_v<E, ClipPtr>) f.kind = FieldKind::ClipList;
    else if constexpr (std::is_same_v<E, MaterialPtr>) f.kind = FieldKind::MaterialList;
    else if constexpr (IsFunction<E>::value) {
      // A queue of callbacks reads as set while anything waits in it.
      f.kind = FieldKind::Callback;
      f.callbackSet = [](void* p) { return !static_cast<T*>(p)->empty(); };
    } else static_assert(sizeof(E) == 0, "list element kind not supported in field tables");
  } else {
    static_assert(sizeof(T) == 0, "field kind not supported in field tables");
  }
}
}  // namespace detail

template <class C>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  template <class T, class B>
  ClassBuilder& Field(const char* name, T B::*member) {
    static_assert(std::is_base_of_v<B, C>);
    FieldInfo f;
    f.name = name;
    detail::Describe<T>(f);
    f.address = [member](Object* o) -> void* { return &(static_cast<C*>(o)->*member); };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  template <class T>
  ClassBuilder& Static(const char* name, T* variable) {
    FieldInfo f;
    f.name = name;
    f.isStatic = true;
    detail::Describe<T>(f);
    f.address = [variable](Object*) -> void* { return variable; };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  // A host message handler: void(const std::string&) or void().
  template <class B>
  ClassBuilder& Message(const char* name, void (B::*method)(const std::string&)) {
    info_.methods.push_back({name, [method](Object* o, const std::string& a) { (static_cast<C*>(o)->*method)(a); }});
    return *this;
  }
  template <class B>
  ClassBuilder& Message(const char* name, void (B::*method)()) {
    info_.methods.push_back({name, [method](Object* o, const std::string&) { (static_cast<C*>(o)->*method)(); }});
    return *this;
  }
  // For singletons that are not components.
  ClassBuilder& Instance(std::function<Object*()> f) {
    info_.instance = std::move(f);
    return *this;
  }

 private:
  ClassInfo& info_;
};

template <class C, class F>
ClassInfo BuildClass(const char* name, const ClassInfo* base, F&& describe) {
  ClassInfo info;
  info.name = name;
  info.base = base;
  if constexpr (std::is_base_of_v<Component, C> && !std::is_abstract_v<C> &&
                std::is_default_constructible_v<C>)
    info.factory = [] { return static_cast<Component*>(new C()); };
  if constexpr (std::is_base_of_v<Component, C>) info.steps = detail::OverriddenSteps<C>();
  ClassBuilder<C> b(info);
  describe(b);
  return info;
}

}  // namespace racer

// In the class body, first line: RACER_CLASS(MyPanel, BasePanel)
#define RACER_CLASS(Cls, Base)                                              \
 public:                                                                    \
  using Super = Base;                                                       \
  static const ::racer::ClassInfo& StaticClass();                           \
  const ::racer::ClassInfo& GetClass() const override { return StaticClass(); }

// In the .cpp file: RACER_REGISTER(MyPanel, c.Field("okBtn", &MyPanel::okBtn); ...)
// The builder is named `c`.
#define RACER_REGISTER(Cls, ...)                                                  \
  const ::racer::ClassInfo& Cls::StaticClass() {                                  \
    static const ::racer::ClassInfo info = ::racer::BuildClass<Cls>(              \
        #Cls, &Cls::Super::StaticClass(),                                         \
        [](::racer::ClassBuilder<Cls>& c) { (void)c; __VA_ARGS__; });             \
    static const bool registered = (::racer::ClassInfo::Register(info), true);    \
    (void)registered;                                                             \
    return info;                                                                  \
  }                                                                               \
  static const ::racer::ClassInfo& racer_reg_##Cls = Cls::StaticClass();

// Enumerations: RACER_ENUM(Language, {{0, "English"}, {1, "Chinese"}}) at namespace racer scope.
#define RACER_ENUM(E, ...)                                                 \
  template <>                                                              \
  struct EnumTraits<E> {                                                   \
    static const EnumInfo& Info() {                                        \
      static const EnumInfo info{#E, __VA_ARGS__};                         \
      return info;                                                         \
    }                                                                      \
  };
