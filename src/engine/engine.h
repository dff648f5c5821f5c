// The engine: objects, scenes, time, the frame loop and the services the
// game reaches through it. One engine exists at a time; Engine::Get() finds it.
#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "device.h"
#include "frame.h"
#include "gameobject.h"
#include "host.h"
#include "input.h"
#include "sequence.h"
#include "tween.h"

namespace racer {

class Prefs;
class Resources;
class AudioSystem;
class EventSystem;
class RenderModel;
class Gui;

struct Time {
  float timeScale = 1;
  float deltaTime = 0;          // scaled, capped
  float unscaledDeltaTime = 0;  // real, capped
  double time = 0;              // scaled game time since start
  double realtimeSinceStartup = 0;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
  uint64_t frameCount = 0;
  bool inFixedStep = false;
  // Real seconds since the player last gave any input (a key, button, axis,
  // pointer or touch, held or changed); 0 in a frame that has input.
  double realtimeSinceInput = 0;
  // Screens that only turn a car may ask the window for fewer frames while
  // the player does nothing: after kIdleAfterSeconds without input it keeps
  // to this many frames a second (0: the full rate). A scene load sets it
  // back to 0, so a scene opts in from its builder.
  int idleFrameRate = 0;
  static constexpr double kIdleAfterSeconds = 3.0;
};

struct Screen {
  int width = 1280;
  int height = 720;
  float dpi = 96;
};

struct SceneInfo {
  std::string name;
  int buildIndex = -1;
  std::function<void(Engine&)> build;  // creates the scene's objects
};

struct EngineConfig {
  std::string dataDir;        // where the preferences store lives; empty: in memory
  std::string assetDir;       // empty: the built-in search
  std::string language;       // system language as the platform spells it
  uint64_t seed = 1;
  std::shared_ptr<ClockSource> clock;  // null: system clock
  bool headless = true;
  bool debugButtons = false;  // developer shortcuts in the interface, off for players
};

class Engine {
 public:
  static constexpr int kPersistentScene = -1;

  explicit Engine(EngineConfig config);
  ~Engine();
  static Engine& Get();
  static bool Exists();

  // ---- objects ----
  GameObject* CreateObject(const std::string& name, bool ui = false, Transform* parent = nullptr);
  // Deferred to the end of the frame (or after `delay` seconds of game time).
  void Destroy(Object* o, float delay = 0);
  void DestroyImmediate(Object* o);
  void DontDestroyOnLoad(GameObject* go);
  // "Name" finds an active object by name anywhere; "/A/B" or "A/B" a path from a root.
  GameObject* Find(std::string_view nameOrPath) const;
  GameObject* FindWithTag(const std::string& tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
  Component* FindObjectOfType(const ClassInfo& cls, bool includeInactive = false) const;
  std::vector<Component*> FindObjectsOfType(const ClassInfo& cls, bool includeInactive = false) const;
  template <class T> T* FindObjectOfType(bool includeInactive = false) const {
    return static_cast<T*>(FindObjectOfType(T::StaticClass(), includeInactive));
  }
  template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : FindObjectsOfType(T::StaticClass(), includeInactive)) out.push_back(static_cast<T*>(c));
    return out;
  }
  // Roots of the loaded scene first, then the objects that survive loads.
  std::vector<GameObject*> RootObjects() const;
  // Every root in creation order (sibling order of the top level).
  const std::vector<Transform*>& roots() const { return roots_; }
  // Calls f for every object in hierarchy order (RootObjects order, depth first).
  void Walk(const std::function<void(GameObject*)>& f, bool includeInactive = true) const;

  // While held, new components wait for their Awake; the last release awakes
  // them in creation order. Templates hold it while they are built and bound.
  void HoldAwake() { ++holdAwake_; }
  void ReleaseAwake();
  bool HoldingAwake(const Component* c) const;
  size_t objectCount() const { return objects_.size(); }

  // ---- scenes ----
  void RegisterScene(SceneInfo scene);
  const std::vector<SceneInfo>& scenes() const { return sceneList_; }
  // Takes effect at the start of the next frame. False for an unknown scene.
  bool LoadScene(const std::string& name);
  bool LoadScene(int buildIndex);
  const std::string& sceneName() const { return sceneName_; }
  int sceneBuildIndex() const { return sceneIndex_; }
  int sceneHandle() const { return sceneHandle_; }
  // Scene-loaded notification, after the new scene's objects exist.
  int OnSceneLoaded(std::function<void(const std::string&, int)> f);
  void RemoveSceneLoaded(int id);

  // ---- time and loop ----
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Screen& screen() { return screen_; }
  ClockSource& clock() { return *clock_; }
  DateTime Now() { return clock_->LocalNow(); }
  // Runs one frame that advances real time by realDt seconds.
  void Frame(double realDt);
  // Measures real time from the clock source and runs a frame.
  void Frame();
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // Called once per frame after every step (before rendering).
  std::function<void()> onFrameEnd;

  // ---- systems and facilities ----
  // A system runs once per frame in its step (once per fixed step in
  // FrameStep::Fixed), guarded, after the steps' own component calls and in
  // registration order within the step. See docs/engine.md, "Frame order".
  int AddSystem(FrameStep step, std::string name, std::function<void()> run);
  void RemoveSystem(int id);
  // One engine-owned service per type (physics world, particle pool, ...),
  // made as T(Engine&) on first use. Facilities end with the engine, after
  // every object is destroyed (components may still unregister from them in
  // OnDestroy), the last made first.
  template <class T> T& Facility();
  template <class T> T* FindFacility();

  // ---- host ----
  void SetHost(std::unique_ptr<Host> host);
  Host& host() { return *host_; }
  void PostMessage(HostMessage m) { messages_.push_back(std::move(m)); }
  // Delivers a message now to the active object named m.object.
  void DeliverMessage(const HostMessage& m);

  // ---- services ----
  Prefs& prefs() { return *prefs_; }
  Input& input() { return input_; }
  Random& random() { return random_; }
  Resources& resources() { return *resources_; }
  AudioSystem& audio() { return *audio_; }
  EventSystem& events() { return *events_; }
  TweenManager& tweens() { return tweens_; }
  SequenceScheduler& sequences() { return sequences_; }
  Gui& gui() { return *gui_; }
  const std::string& systemLanguage() const { return config_.language; }
  const EngineConfig& config() const { return config_; }

  // Process-wide game singletons register how to forget themselves when an
  // engine ends, so that every test starts from a fresh process state.
  static void AtEngineEnd(std::function<void()> reset);

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  void RegisterEngineSteps();
  void ApplyPendingLoad();
  void RunStarts();
  void RunFixedSteps();
  void ProcessDestroys();
  void DestroyNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void Register(Component* c);
  void Unregister(Component* c);
  // The behaviours whose class overrides a step, in creation order; null
  // where one was removed, until the frame's end sweeps them out.
  struct StepList {
    std::vector<Component*> items;
    bool dirty = false;
  };
  template <class F> void ForEachBehaviour(StepList& list, F&& f);
  void AddRoot(Transform* t) { roots_.push_back(t); }
  void RemoveRoot(Transform* t);
  void SetRootIndex(Transform* t, int i);
  // Awake if not yet, then OnEnable and a place in the start queue when it
  // is enabled in an active object: for creation, activation and enabling.
  void Awaken(Component* c);

  EngineConfig config_;
  std::shared_ptr<ClockSource> clock_;
  double lastMono_ = -1;
  Time time_;
  Screen screen_;
  double fixedAccumulator_ = 0;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Transform*> roots_;
  StepList fixedUpdaters_, updaters_, lateUpdaters_, guiDrawers_;
  std::array<StepList*, 4> stepLists_{&fixedUpdaters_, &updaters_, &lateUpdaters_, &guiDrawers_};  // bit order
  int holdAwake_ = 0;
  std::vector<Component*> heldAwake_;
  std::vector<Component*> pendingStart_;
  struct DelayedDestroy { std::shared_ptr<Life> life; Object* target; double at; };
  std::vector<DelayedDestroy> delayed_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> destroyComponentQueue_;

  std::vector<SceneInfo> sceneList_;
  std::string sceneName_;
  int sceneIndex_ = -1;
  int sceneHandle_ = 0;
  int pendingScene_ = -1;
  std::map<int, std::function<void(const std::string&, int)>> sceneLoaded_;
  int nextListener_ = 1;

  std::unique_ptr<Host> host_;
  std::vector<HostMessage> messages_;
  std::unique_ptr<Prefs> prefs_;
  std::unique_ptr<Resources> resources_;
  std::unique_ptr<AudioSystem> audio_;
  std::unique_ptr<EventSystem> events_;
  std::unique_ptr<Gui> gui_;
  Input input_;
  Random random_;
  TweenManager tweens_;
  SequenceScheduler sequences_;
  bool quitRequested_ = false;
  bool inFrame_ = false;
  FrameSystems systems_;
  struct FacilityEntry {
    std::type_index type;
    std::shared_ptr<void> object;
  };
  std::vector<FacilityEntry> facilities_;  // creation order
};

template <class T>
T* Engine::FindFacility() {
  for (auto& f : facilities_)
    if (f.type == typeid(T)) return static_cast<T*>(f.object.get());
  return nullptr;
}

template <class T>
T& Engine::Facility() {
  if (T* existing = FindFacility<T>()) return *existing;
  // Made before it is listed: a facility that uses another in its
  // constructor makes that one first, so that one ends after it.
  auto made = std::make_shared<T>(*this);
  T& ref = *made;
  facilities_.push_back({typeid(T), std::move(made)});
  return ref;
}

}  // namespace racer
