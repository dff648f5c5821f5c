// Signals, and callbacks that outlive the object they act on.
//
// A Signal is a list of listeners: a button's click, a slider's move, the
// ledger's changes. A listener connected with an owner runs only while that
// owner lives and is dropped once it is destroyed, so a destroyed screen is
// never called. IfAlive gives any other callback (a host reply, the end of a
// tween, a button's click) the same guard without a hand-made weak reference.
#pragma once
#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "object.h"

namespace racer {

bool GuardedCall(const char* where, const std::function<void()>& f);  // = Guarded, without log.h

// `f` run on `owner` while the owner lives; nothing (or a default value)
// once it is destroyed. `f` is a member function of T or a callable taking
// T& first, then the callback's own arguments:
//   button->onClick.AddListener(IfAlive(this, &DrawPanel::AddDrawCount));
//   RequestVideo(IfAlive(this, [](GirdPanel& p, bool watched) { ... }));
template <class T, class F>
auto IfAlive(T* owner, F f) {
  // Constrained, so that overloads taking callbacks of other shapes still
  // tell which one this is.
  return [ref = Ref<T>(owner), f = std::move(f)](auto&&... args)
           requires std::invocable<const F&, T&, decltype(args)...>
  {
    using R = std::invoke_result_t<const F&, T&, decltype(args)...>;
    if (T* o = ref.get()) return std::invoke(f, *o, std::forward<decltype(args)>(args)...);
    if constexpr (!std::is_void_v<R>) return R{};
  };
}

// A connected listener's handle. Disconnect() stops the listener at once,
// even inside the signal's current call round; it may be called twice and
// after the signal itself is gone.
class Connection {
 public:
  Connection() = default;
  void Disconnect() {
    if (auto s = state_.lock()) s->connected = false;
    state_.reset();
  }
  bool connected() const {
    auto s = state_.lock();
    return s && s->connected;
  }

 private:
  template <class...>
  friend class Signal;
  struct State {
    bool connected = true;
  };
  explicit Connection(std::weak_ptr<State> state) : state_(std::move(state)) {}
  std::weak_ptr<State> state_;
};

template <class... A>
class Signal {
 public:
  // A listener for as long as the signal lives, or until RemoveListener.
  int AddListener(std::function<void(A...)> f) { return Add(nullptr, std::move(f)).first; }
  void RemoveListener(int id) {
    for (auto& s : slots_)
      if (s.id == id) s.state->connected = false;
    Prune();
  }
  void RemoveAllListeners() {
    for (auto& s : slots_) s.state->connected = false;
    slots_.clear();
  }

  // A listener that belongs to `owner`: `f` is a member function of T or a
  // callable taking T& first. It runs while the owner lives and is dropped
  // once the owner is destroyed; the handle disconnects it earlier.
  template <class T, class F>
  Connection Connect(T* owner, F f) {
    if (!owner) return {};
    return Connection(Add(owner->life(), IfAlive(owner, std::move(f))).second);
  }

  // Listeners still connected whose owners live.
  size_t size() const {
    size_t n = 0;
    for (auto& s : slots_) n += Live(s) ? 1 : 0;
    return n;
  }

  // Each listener runs inside the error boundary: one failing listener ends
  // only itself. Listeners connected during the call wait for the next one;
  // a listener disconnected (or whose owner is destroyed) during the call is
  // not called any more.
  void Invoke(A... args) {
    Prune();
    auto round = slots_;
    for (auto& s : round)
      if (Live(s)) GuardedCall("listener", [&] { s.f(args...); });
  }

 private:
  struct Slot {
    int id;
    std::shared_ptr<Connection::State> state;
    std::shared_ptr<Life> owner;  // null: a listener without an owner
    std::function<void(A...)> f;
  };
  static bool Live(const Slot& s) { return s.state->connected && (!s.owner || s.owner->alive); }

  std::pair<int, std::weak_ptr<Connection::State>> Add(std::shared_ptr<Life> owner, std::function<void(A...)> f) {
    Prune();
    auto state = std::make_shared<Connection::State>();
    slots_.push_back({next_, state, std::move(owner), std::move(f)});
    return {next_++, state};
  }
  // Before a round and on changes, never after a round: a listener may even
  // destroy the signal's owner.
  void Prune() {
    std::erase_if(slots_, [](const Slot& s) { return !Live(s); });
  }

  std::vector<Slot> slots_;
  int next_ = 1;
};

}  // namespace racer
