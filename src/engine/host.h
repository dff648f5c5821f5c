// The host activity: the application the game runs inside. The game calls it
// by method name with one string; it answers later with named messages to an
// object of the game, delivered between frames.
#pragma once
#include <functional>
#include <string>

namespace racer {

struct HostMessage {
  std::string object;  // the receiving object's name (the game chooses it)
  std::string method;
  std::string arg;
};

class Host {
 public:
  virtual ~Host() = default;
  // A call into the host. Throws GameError when the host lacks the method or
  // fails; the calling handler then ends.
  virtual void Invoke(const std::string& method, const std::string& parameter) = 0;
  // The argument-less form. Returns false when there is no such method.
  virtual bool InvokeNoArgs(const std::string& method) { (void)method; return false; }
  // Called once a frame before the game's frame steps; a host posts its
  // messages through `post`.
  virtual void Poll(double realDt) { (void)realDt; }
  // Set by the engine: queue a message for delivery between frames.
  std::function<void(HostMessage)> post;
};

// A host that answers nothing and only logs; used until a real one is set.
class NullHost : public Host {
 public:
  void Invoke(const std::string& method, const std::string& parameter) override;
};

}  // namespace racer
