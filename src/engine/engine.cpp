/*
 * Drives the object tree, scene switches and the frame loop. The constructor registers the
 * component callbacks, such as Update, as systems, and Frame runs all systems step by step after
 * applying a requested scene load and advancing time. New components pass through Register into
 * the step lists, then through Awaken into the start queue that RunStarts empties. Destroy only
 * queues; ProcessDestroys frees near the end of the frame, and then the emptied list slots are
 * swept. Callbacks may create or destroy other objects, so several loops walk copies, indices or
 * shared Life tokens instead of relying on raw pointers.
 */
#include "engine.h"

#include <algorithm>

#include "audio.h"
#include "json_limits.h"
#include "log.h"
#include "prefs.h"
#include "resources.h"
#include "ui.h"

namespace racer {
namespace {
// Set in the constructor and cleared as the last act of the destructor's body, so Get() still
// works in OnDestroy, facility destructors and the end hooks.
Engine* g_current = nullptr;
// A function-local static is built on first use, so a hook can be registered from another file's
// static initialiser whatever the order. Hooks stay listed and run again at the end of each later
// engine.
std::vector<std::function<void()>>& EndHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}
}  // namespace

// Logs and drops the call. The constructor installs this host, so host() has something to refer to
// before a real one is set.
void NullHost::Invoke(const std::string& method, const std::string& parameter) {
  Log::Info("host call without a host: " + method + " (" + parameter + ")");
}

// The seed is read from config_, not from the moved-from parameter. That depends on config_ being
// declared before random_ in the class, since members are initialised in declaration order.
Engine::Engine(EngineConfig config) : config_(std::move(config)), random_(config_.seed) {
  if (g_current) throw std::logic_error("only one engine at a time");
  g_current = this;
  clock_ = config_.clock ? config_.clock : std::make_shared<SystemClock>();
  if (config_.language.empty()) config_.language = "en";
  prefs_ = std::make_unique<Prefs>(config_.dataDir.empty() ? std::string() : config_.dataDir + "/prefs.sqlite");
  resources_ = std::make_unique<Resources>(config_.assetDir.empty() ? DefaultAssetDir() : config_.assetDir);
  audio_ = std::make_unique<AudioSystem>();
  events_ = std::make_unique<EventSystem>(*this);
  gui_ = std::make_unique<Gui>();
  SetHost(std::make_unique<NullHost>());
  RegisterEngineSteps();
}

Engine::~Engine() {
  sequences_.Clear();
  tweens_.KillAll();
  // Objects go root by root, each with its subtree.
  while (!roots_.empty()) DestroyNow(roots_.back()->gameObject());
  // The last made first: it may use the ones made before it.
  while (!facilities_.empty()) {
    // Taken off the list before it is released, so FindFacility cannot hand out an object whose
    // destructor is running. A facility made during that destructor is appended and ended by the
    // same loop.
    std::shared_ptr<void> last = std::move(facilities_.back().object);
    facilities_.pop_back();
    last.reset();
  }
  for (auto& hook : EndHooks()) hook();
  g_current = nullptr;
}

Engine& Engine::Get() {
  if (!g_current) throw std::logic_error("no engine");
  return *g_current;
}
bool Engine::Exists() { return g_current != nullptr; }
void Engine::AtEngineEnd(std::function<void()> reset) { EndHooks().push_back(std::move(reset)); }

// ---- objects ----------------------------------------------------------------------

GameObject* Engine::CreateObject(const std::string& name, bool ui, Transform* parent) {
  auto* go = new GameObject(*this, name, ui);
  objects_.emplace_back(go);
  // Only the scene_ of a root decides what a load removes. A child created under a persistent root
  // gets the current handle here and still survives with its root.
  go->scene_ = sceneHandle_;
  if (parent) {
    go->transform_->parent_ = parent;
    parent->children_.push_back(go->transform_);
    go->transform_->ParentChanged();
  } else {
    roots_.push_back(go->transform_);
  }
  return go;
}

void Engine::RemoveRoot(Transform* t) { std::erase(roots_, t); }

// The index counts positions after t has been taken out: with roots A, B, C, moving A to 2 gives
// B, C, A. Out-of-range values clamp to the first or last place.
void Engine::SetRootIndex(Transform* t, int i) {
  std::erase(roots_, t);
  i = std::clamp(i, 0, static_cast<int>(roots_.size()));
  roots_.insert(roots_.begin() + i, t);
}

// Bit i of steps selects stepLists_[i], so 0b0101 enters the component in fixedUpdaters_ and
// lateUpdaters_. The stored slot lets Unregister find the entry without a search.
void Engine::Register(Component* c) {
  uint8_t steps = c->GetClass().steps;
  for (size_t i = 0; i < stepLists_.size(); ++i)
    if (steps & (1u << i)) {
      c->stepSlots_[i] = static_cast<uint32_t>(stepLists_[i]->items.size());
      stepLists_[i]->items.push_back(c);
    }
  // A held component is already in the step lists, but ForEachBehaviour passes over it because it
  // has not started.
  if (holdAwake_ > 0) {
    heldAwake_.push_back(c);
    return;
  }
  if (c->go_->activeInHierarchy()) Awaken(c);
}

// May be called repeatedly: awoken_ and enableCalled_ are set before their callbacks run, so a
// nested call does not repeat them.
void Engine::Awaken(Component* c) {
  if (c->destroying_) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    Guarded(c->GetClass().name, "Awake", [&] { c->Awake(); });
  }
  // Read afresh after Awake, which may have disabled the component or deactivated its object.
  if (c->IsAlive() && c->enabled_ && !c->enableCalled_ && c->go_->activeInHierarchy() && !c->destroying_) {
    c->enableCalled_ = true;
    Guarded(c->GetClass().name, "OnEnable", [&] { c->OnEnable(); });
    // A component enabled again before its first Start can be queued twice; RunStarts drops the
    // second entry through started_. One that has started gets OnEnable again but no second Start.
    if (!c->started_) pendingStart_.push_back(c);
  }
}

// Holds nest: after two HoldAwake calls the first release only lowers the count from 2 to 1, and
// the second awakes the batch. A release without a hold does nothing.
void Engine::ReleaseAwake() {
  if (holdAwake_ == 0 || --holdAwake_ > 0) return;
  std::vector<Component*> held;
  // Swapped out first, so an Awake that takes a new hold fills a fresh list. The Life tokens are
  // gathered before any callback because one Awake may destroy a later component of the batch.
  held.swap(heldAwake_);
  std::vector<std::shared_ptr<Life>> lives;
  for (Component* c : held) lives.push_back(c->life());
  for (size_t i = 0; i < held.size(); ++i)
    if (lives[i]->alive && held[i]->go_->activeInHierarchy()) Awaken(held[i]);
}

bool Engine::HoldingAwake(const Component* c) const {
  return holdAwake_ > 0 && std::find(heldAwake_.begin(), heldAwake_.end(), c) != heldAwake_.end();
}

// The slot is set to null, not erased, so a ForEachBehaviour in progress keeps its place and the
// other components' slots stay right. The items[slot] == c test leaves lists alone that do not
// hold this component.
void Engine::Unregister(Component* c) {
  for (size_t i = 0; i < stepLists_.size(); ++i) {
    auto& items = stepLists_[i]->items;
    uint32_t slot = c->stepSlots_[i];
    if (slot < items.size() && items[slot] == c) {
      items[slot] = nullptr;
      stepLists_[i]->dirty = true;
    }
  }
  std::erase(pendingStart_, c);
  std::erase(heldAwake_, c);
}

void Engine::Destroy(Object* o, float delay) {
  if (!o || !o->IsAlive()) return;
  // The due time is in game time: at time 10 with a delay of 2 it falls in the first frame that
  // reaches 12, and at time scale 0 it does not come closer. Until then the object is not marked
  // and behaves as usual.
  if (delay > 0) {
    delayed_.push_back({o->life(), o, time_.time + delay});
    return;
  }
  if (auto* go = dynamic_cast<GameObject*>(o)) {
    if (go->destroying_) return;
    // The flag hides the object from Walk at once and stops a second queueing. Its components are
    // not flagged, so they still run the remaining steps of this frame.
    go->destroying_ = true;
    destroyQueue_.push_back(go);
  } else if (auto* c = dynamic_cast<Component*>(o)) {
    if (dynamic_cast<Transform*>(c)) {
      Log::Error("a transform cannot be destroyed on its own");
      return;
    }
    if (c->destroying_) return;
    c->destroying_ = true;
    destroyComponentQueue_.push_back(c);
  }
}

// Runs the callbacks and frees the target before returning, so the caller's pointer must not be
// used afterwards. A transform is ignored here without the error that Destroy logs.
void Engine::DestroyImmediate(Object* o) {
  if (!o || !o->IsAlive()) return;
  if (auto* go = dynamic_cast<GameObject*>(o)) DestroyNow(go);
  else if (auto* c = dynamic_cast<Component*>(o)) {
    if (!dynamic_cast<Transform*>(c)) DestroyComponentNow(c);
  }
}

void Engine::DestroyComponentNow(Component* c) {
  std::shared_ptr<Life> life = c->life();
  c->destroying_ = true;
  // Callbacks come in pairs: OnDisable only if OnEnable was called, OnDestroy only if Awake was.
  if (c->enableCalled_) {
    c->enableCalled_ = false;
    Guarded(c->GetClass().name, "OnDisable", [&] { c->OnDisable(); });
  }
  sequences_.StopAll(c);
  if (c->awoken_) Guarded(c->GetClass().name, "OnDestroy", [&] { c->OnDestroy(); });
  // OnDestroy may itself have led to the component being freed. The token outlives it and can be
  // asked without touching c.
  if (!life->alive) return;
  Unregister(c);
  c->go_->RemoveComponent(c);  // frees it
}

// Works in passes over the subtree: every OnDisable, then every OnDestroy, then unlinking, then
// freeing. An OnDestroy can thus still reach other members of the subtree, as this method frees
// none until the last callback has returned.
void Engine::DestroyNow(GameObject* root) {
  if (!root->IsAlive()) return;
  // The whole subtree, parents first.
  std::vector<GameObject*> all;
  std::function<void(GameObject*)> collect = [&](GameObject* g) {
    all.push_back(g);
    for (Transform* t : g->transform_->children_) collect(t->gameObject());
  };
  collect(root);
  std::vector<std::shared_ptr<Life>> lives;
  for (GameObject* g : all) {
    g->destroying_ = true;
    lives.push_back(g->life());
  }
  for (GameObject* g : all)
    for (auto& cp : g->components_) {
      Component* c = cp.get();
      c->destroying_ = true;
      if (c->enableCalled_) {
        c->enableCalled_ = false;
        Guarded(c->GetClass().name, "OnDisable", [&] { c->OnDisable(); });
      }
      sequences_.StopAll(c);
    }
  for (GameObject* g : all)
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      if (c->awoken_) Guarded(c->GetClass().name, "OnDestroy", [&] { c->OnDestroy(); });
    }
  // Detach the subtree.
  Transform* t = root->transform_;
  // Only the top link is cut; links inside the subtree vanish with the objects.
  if (t->parent_) std::erase(t->parent_->children_, t);
  else RemoveRoot(t);
  t->parent_ = nullptr;
  for (GameObject* g : all) {
    for (auto& cp : g->components_) Unregister(cp.get());
    // An object or component queued by Destroy may go earlier with its parent, and its raw pointer
    // must not stay in the queue. ProcessDestroys also relies on this erase to shrink
    // destroyQueue_.
    std::erase(destroyQueue_, g);
    for (auto& cp : g->components_) std::erase(destroyComponentQueue_, cp.get());
  }
  // Free in reverse so children go before parents.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    GameObject* g = *it;
    // Components go first, so their destructors run while their object still exists.
    g->components_.clear();
    auto pos = std::find_if(objects_.begin(), objects_.end(), [g](auto& p) { return p.get() == g; });
    if (pos != objects_.end()) {
      // The last entry fills the gap, which avoids shifting the rest. The order of objects_
      // therefore means nothing; roots_ and children_ carry the hierarchy order.
      std::swap(*pos, objects_.back());
      objects_.pop_back();
    }
  }
}

// Due delayed entries join the queues first, then components go, then objects. Each queue is
// drained until empty, so objects that an OnDestroy queues go in this pass too, but a component
// queued during the object loop waits for the next frame unless its object goes first.
void Engine::ProcessDestroys() {
  for (size_t i = 0; i < delayed_.size();) {
    auto& d = delayed_[i];
    if (!d.life->alive) {
      delayed_.erase(delayed_.begin() + i);
    } else if (time_.time >= d.at) {
      // Copied out because the erase invalidates d. The index stays put, since the next entry has
      // moved into its place.
      Object* o = d.target;
      delayed_.erase(delayed_.begin() + i);
      Destroy(o);
    } else {
      ++i;
    }
  }
  while (!destroyComponentQueue_.empty()) {
    Component* c = destroyComponentQueue_.back();
    destroyComponentQueue_.pop_back();
    if (c->IsAlive()) DestroyComponentNow(c);
  }
  while (!destroyQueue_.empty()) {
    // Left at the front on purpose: DestroyNow removes it from the queue.
    GameObject* g = destroyQueue_.front();
    if (g->IsAlive()) DestroyNow(g);
    else destroyQueue_.erase(destroyQueue_.begin());
  }
}

void Engine::DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  // The mark goes on the root whatever depth is passed, so the whole tree survives. The value -1
  // never matches a scene handle, as those count up from 0.
  go->transform_->root()->gameObject()->scene_ = kPersistentScene;
}

std::vector<GameObject*> Engine::RootObjects() const {
  std::vector<GameObject*> out;
  for (Transform* t : roots_)
    if (t->gameObject()->scene_ != kPersistentScene) out.push_back(t->gameObject());
  for (Transform* t : roots_)
    if (t->gameObject()->scene_ == kPersistentScene) out.push_back(t->gameObject());
  return out;
}

void Engine::Walk(const std::function<void(GameObject*)>& f, bool includeInactive) const {
  std::function<void(GameObject*)> visit = [&](GameObject* g) {
    // Returning here skips the whole subtree, so children of an object marked for destruction are
    // not reported either. The same holds for inactive objects when they are left out.
    if (g->destroying_) return;
    if (!includeInactive && !g->activeSelf()) return;
    f(g);
    // Copied after f has run: children that f adds to g are visited, and later changes to the list
    // do not upset this loop.
    auto kids = g->transform_->children_;
    for (Transform* t : kids) visit(t->gameObject());
  };
  for (GameObject* g : RootObjects()) visit(g);
}

GameObject* Engine::Find(std::string_view q) const {
  if (q.empty()) return nullptr;
  // Both "/A/B" and "A/B" look for a root A and pass "B" to its transform; "/A" returns the root
  // itself. Unlike the search by plain name, this branch accepts inactive roots.
  if (q.find('/') != std::string_view::npos) {
    if (q.front() == '/') q.remove_prefix(1);
    size_t slash = q.find('/');
    std::string_view first = q.substr(0, slash);
    // Roots may share a name, so a root without the rest of the path does not end the search.
    for (GameObject* r : RootObjects()) {
      if (r->name != first || r->destroying_) continue;
      if (slash == std::string_view::npos) return r;
      if (Transform* t = r->transform_->Find(q.substr(slash + 1))) return t->gameObject();
    }
    return nullptr;
  }
  GameObject* found = nullptr;
  // Walk cannot be stopped early, so the !found test keeps the first hit while the remaining
  // visits do nothing.
  Walk([&](GameObject* g) {
    if (!found && g->name == q && g->activeInHierarchy()) found = g;
  }, false);
  return found;
}

GameObject* Engine::FindWithTag(const std::string& tag) const {
  GameObject* found = nullptr;
  Walk([&](GameObject* g) {
    if (!found && g->tag == tag && g->activeInHierarchy()) found = g;
  }, false);
  return found;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  Walk([&](GameObject* g) {
    if (g->tag == tag && g->activeInHierarchy()) out.push_back(g);
  }, false);
  return out;
}

// Without includeInactive both tests apply: the object must be active in the hierarchy and the
// component enabled. With it both are dropped, but components marked for destruction stay
// excluded.
Component* Engine::FindObjectOfType(const ClassInfo& cls, bool includeInactive) const {
  Component* found = nullptr;
  Walk([&](GameObject* g) {
    if (found || (!includeInactive && !g->activeInHierarchy())) return;
    for (auto& c : g->components_)
      if (!c->destroying_ && c->GetClass().IsA(cls) && (includeInactive || c->enabled_)) {
        found = c.get();
        return;
      }
  }, includeInactive);
  return found;
}

std::vector<Component*> Engine::FindObjectsOfType(const ClassInfo& cls, bool includeInactive) const {
  std::vector<Component*> out;
  Walk([&](GameObject* g) {
    if (!includeInactive && !g->activeInHierarchy()) return;
    for (auto& c : g->components_)
      if (!c->destroying_ && c->GetClass().IsA(cls) && (includeInactive || c->enabled_)) out.push_back(c.get());
  }, includeInactive);
  return out;
}

// ---- scenes ----------------------------------------------------------------------

void Engine::RegisterScene(SceneInfo scene) {
  // A negative index means the next position: with three scenes registered, the fourth gets 3.
  // Duplicates are not refused, and LoadScene takes the first match.
  if (scene.buildIndex < 0) scene.buildIndex = static_cast<int>(sceneList_.size());
  sceneList_.push_back(std::move(scene));
}

// Records the position in sceneList_, which may differ from the build index. A further request
// before the next frame replaces this one.
bool Engine::LoadScene(const std::string& name) {
  for (size_t i = 0; i < sceneList_.size(); ++i)
    if (sceneList_[i].name == name) {
      pendingScene_ = static_cast<int>(i);
      return true;
    }
  Log::Error("no scene named " + name);
  return false;
}

bool Engine::LoadScene(int buildIndex) {
  for (size_t i = 0; i < sceneList_.size(); ++i)
    if (sceneList_[i].buildIndex == buildIndex) {
      pendingScene_ = static_cast<int>(i);
      return true;
    }
  Log::Error("no scene with build index " + std::to_string(buildIndex));
  return false;
}

// Ids start at 1 and are not reused, so the map calls listeners in the order they were added.
int Engine::OnSceneLoaded(std::function<void(const std::string&, int)> f) {
  sceneLoaded_[nextListener_] = std::move(f);
  return nextListener_++;
}
void Engine::RemoveSceneLoaded(int id) { sceneLoaded_.erase(id); }

void Engine::ApplyPendingLoad() {
  if (pendingScene_ < 0) return;
  const SceneInfo& scene = sceneList_[pendingScene_];
  // Cleared before any callback runs, so a LoadScene called from an OnDestroy, the builder or a
  // listener is kept for the next frame.
  pendingScene_ = -1;
  // Everything of the scene being left goes, at once.
  std::vector<GameObject*> leaving;
  for (Transform* t : roots_)
    if (t->gameObject()->scene_ != kPersistentScene) leaving.push_back(t->gameObject());
  std::vector<std::shared_ptr<Life>> lives;
  for (GameObject* g : leaving) lives.push_back(g->life());
  for (size_t i = 0; i < leaving.size(); ++i)
    if (lives[i]->alive) DestroyNow(leaving[i]);
  // Grows on every load, even of the same scene, and before the builder runs, so new objects carry
  // the new handle.
  ++sceneHandle_;
  sceneName_ = scene.name;
  sceneIndex_ = scene.buildIndex;
  time_.idleFrameRate = 0;
  if (scene.build) Guarded("scene " + scene.name, [&] { scene.build(*this); });
  // A copy, so listeners may add or remove listeners; one removed during this round is still
  // called in it.
  auto listeners = sceneLoaded_;
  // Not a structured binding: clang 14 (the fuzz build) cannot capture one.
  for (auto& entry : listeners) {
    auto& f = entry.second;
    Guarded("scene loaded", [&] { f(sceneName_, sceneIndex_); });
  }
}

// ---- host ----------------------------------------------------------------------

void Engine::SetHost(std::unique_ptr<Host> host) {
  host_ = std::move(host);
  // Bound anew for each host. Posted messages only join the queue and reach objects in a later
  // Input step.
  host_->post = [this](HostMessage m) { PostMessage(std::move(m)); };
}

void Engine::DeliverMessage(const HostMessage& m) {
  // No receiver reads an argument this long; refused before any parse or copy.
  if (m.arg.size() > kMaxMessageBytes) {
    Log::Error("host message " + m.method + ": argument of " + std::to_string(m.arg.size()) +
               " bytes is longer than " + std::to_string(kMaxMessageBytes) + "; ignored");
    return;
  }
  GameObject* go = Find(m.object);
  // Find would read a slash as a path, which could also reach inactive objects, so only plain
  // names are accepted.
  if (!go || m.object.find('/') != std::string::npos) {
    Log::Error("host message " + m.method + ": no object named " + m.object);
    return;
  }
  bool handled = false;
  auto comps = go->GetComponents<Component>();
  std::vector<std::shared_ptr<Life>> lives;
  for (Component* c : comps) lives.push_back(c->life());
  for (size_t i = 0; i < comps.size(); ++i) {
    // Every component that has the method receives the message, and an earlier receiver may have
    // destroyed a later one.
    if (!lives[i]->alive) continue;
    if (const MethodInfo* mi = comps[i]->GetClass().FindMethod(m.method)) {
      handled = true;
      Component* c = comps[i];
      Guarded(c->GetClass().name, m.method, [&] { mi->call(c, m.arg); });
    }
  }
  if (!handled) Log::Error("host message " + m.method + ": " + m.object + " has no receiver for it");
}

// ---- frame loop ----------------------------------------------------------------------

template <class F>
void Engine::ForEachBehaviour(StepList& list, F&& f) {
  // By index: a step may add behaviours (they wait for their Start).
  for (size_t i = 0; i < list.items.size(); ++i) {
    Component* c = list.items[i];
    // Tested just before each call, so a component that an earlier one disabled or destroyed in
    // this same step is skipped. Null marks a slot emptied by Unregister.
    if (!c || !c->started_ || !c->enableCalled_ || c->destroying_) continue;
    f(c);
  }
}

void Engine::RunStarts() {
  // Repeats until the queue is empty, so a component that a Start creates and enables gets its own
  // Start before this frame's first Update.
  while (!pendingStart_.empty()) {
    std::vector<Component*> batch;
    batch.swap(pendingStart_);
    std::vector<std::shared_ptr<Life>> lives;
    for (Component* c : batch) lives.push_back(c->life());
    for (size_t i = 0; i < batch.size(); ++i) {
      Component* c = batch[i];
      if (!lives[i]->alive || c->started_ || c->destroying_) continue;
      if (!c->enableCalled_) continue;  // started when next enabled
      c->started_ = true;
      Guarded(c->GetClass().name, "Start", [&] { c->Start(); });
    }
  }
}

void Engine::Frame() {
  double now = clock_->Monotonic();
  // The first call has no earlier reading to subtract, as lastMono_ starts at -1, so it counts as
  // a sixtieth of a second.
  double dt = lastMono_ < 0 ? 1.0 / 60.0 : now - lastMono_;
  lastMono_ = now;
  Frame(dt);
}

// The engine's own work in each step, registered first so that it runs
// before the systems of the facilities and the game.
void Engine::RegisterEngineSteps() {
  AddSystem(FrameStep::Input, "host poll", [this] { host_->Poll(time_.unscaledDeltaTime); });
  AddSystem(FrameStep::Input, "host messages", [this] {
    std::vector<HostMessage> msgs;
    // Polling comes first, so messages the host posts during Poll arrive in the same frame. Those
    // posted during delivery go into the emptied queue and wait for the next one.
    msgs.swap(messages_);
    for (auto& m : msgs) DeliverMessage(m);
  });
  AddSystem(FrameStep::Input, "input", [this] { input_.BeginFrame(); });
  AddSystem(FrameStep::Input, "event system", [this] { events_->Process(); });
  AddSystem(FrameStep::Fixed, "FixedUpdate", [this] {
    ForEachBehaviour(fixedUpdaters_, [](Component* c) {
      Guarded(c->GetClass().name, "FixedUpdate", [c] { c->FixedUpdate(); });
    });
  });
  AddSystem(FrameStep::Update, "Update", [this] {
    ForEachBehaviour(updaters_, [](Component* c) {
      Guarded(c->GetClass().name, "Update", [c] { c->Update(); });
    });
  });
  AddSystem(FrameStep::Sequences, "sequences", [this] { sequences_.Tick(); });
  AddSystem(FrameStep::Sequences, "tweens", [this] { tweens_.Update(time_.deltaTime, time_.unscaledDeltaTime); });
  AddSystem(FrameStep::LateUpdate, "LateUpdate", [this] {
    ForEachBehaviour(lateUpdaters_, [](Component* c) {
      Guarded(c->GetClass().name, "LateUpdate", [c] { c->LateUpdate(); });
    });
  });
  AddSystem(FrameStep::Draw, "OnGUI", [this] {
    Vec2 mp = input_.mousePosition();
    // The y axis is flipped for the Gui: on a screen 720 high, a mouse y of 700 becomes 20.
    gui_->BeginFrame({mp.x, static_cast<float>(screen_.height) - mp.y}, input_.GetMouseButton(0),
                     input_.GetMouseButtonUp(0));
    ForEachBehaviour(guiDrawers_, [](Component* c) {
      Guarded(c->GetClass().name, "OnGUI", [c] { c->OnGUI(); });
    });
  });
}

int Engine::AddSystem(FrameStep step, std::string name, std::function<void()> run) {
  return systems_.Add(step, std::move(name), std::move(run));
}

void Engine::RemoveSystem(int id) { systems_.Remove(id); }

void Engine::RunFixedSteps() {
  // Steps catch up with game time, at most a frame's cap of them; at time
  // scale 0 none run.
  fixedAccumulator_ += time_.deltaTime;
  // With the defaults, a third of a second over 0.02 gives 16.7, rounded up to 17 steps.
  int maxSteps = static_cast<int>(std::ceil(time_.maximumDeltaTime / time_.fixedDeltaTime));
  int steps = 0;
  // Time left over carries on: a frame of 0.05 runs two steps and keeps 0.01, and the next such
  // frame runs three. The small tolerance keeps rounding from putting off a step that is due.
  while (fixedAccumulator_ >= time_.fixedDeltaTime - 1e-7 && steps < maxSteps) {
    time_.inFixedStep = true;
    systems_.Run(FrameStep::Fixed);
    time_.inFixedStep = false;
    fixedAccumulator_ -= time_.fixedDeltaTime;
    ++steps;
  }
  // Backlog beyond one step is dropped. At time scale 2, a frame of a third of a second adds
  // 0.667; 17 steps use 0.34, and the remaining 0.327 is cut to 0.02.
  if (steps == maxSteps) fixedAccumulator_ = std::min(fixedAccumulator_, static_cast<double>(time_.fixedDeltaTime));
}

void Engine::Frame(double realDt) {
  // A callback that calls Frame from inside a frame gets no nested one.
  if (inFrame_) return;
  inFrame_ = true;
  ApplyPendingLoad();

  // Negative time counts as 0 and a two-second stall as a third of a second. The cap comes before
  // scaling, so deltaTime can exceed it when timeScale is above 1.
  float dt = static_cast<float>(std::clamp(realDt, 0.0, static_cast<double>(time_.maximumDeltaTime)));
  time_.unscaledDeltaTime = dt;
  time_.deltaTime = dt * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.realtimeSinceStartup += dt;
  ++time_.frameCount;

  systems_.Run(FrameStep::Input);
  // After Input, so objects created by host messages or events start before their first
  // FixedUpdate and Update. Components first enabled in a later step wait for the next frame's
  // call.
  RunStarts();
  RunFixedSteps();
  for (FrameStep step : {FrameStep::Update, FrameStep::Sequences, FrameStep::Animation, FrameStep::LateUpdate,
                         FrameStep::Particles, FrameStep::Transforms, FrameStep::Draw})
    systems_.Run(step);

  ProcessDestroys();
  for (size_t s = 0; s < stepLists_.size(); ++s) {
    StepList& list = *stepLists_[s];
    if (!list.dirty) continue;
    // No list is being walked now, so slots may move: a, null, c becomes a, c, and c's stored slot
    // changes from 2 to 1. Unregister depends on these numbers.
    std::erase(list.items, nullptr);
    for (size_t i = 0; i < list.items.size(); ++i) list.items[i]->stepSlots_[s] = static_cast<uint32_t>(i);
    list.dirty = false;
  }
  // Audio moves by real, capped time, so a time scale of 0 does not hold it back.
  audio_->Advance(dt);
  time_.realtimeSinceInput = input_.active() ? 0.0 : time_.realtimeSinceInput + dt;
  input_.EndFrame();
  inFrame_ = false;
  if (onFrameEnd) onFrameEnd();
}

}  // namespace racer
