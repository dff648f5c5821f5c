// The automation interface: JSON commands in, replies and events out, one
// object per line. Frames run only when a command asks for them.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/device.h"
#include "engine/host.h"

namespace racer {

class Engine;
class GameObject;

// The driver plays the host: every host call becomes an event, and nothing
// answers it unless the driver sends a message.
class ClientHost : public Host {
 public:
  explicit ClientHost(std::function<void(const std::string&)> emit) : emit_(std::move(emit)) {}
  void Invoke(const std::string& method, const std::string& parameter) override;
  bool InvokeNoArgs(const std::string& method) override;

 private:
  std::function<void(const std::string&)> emit_;
};

// Wraps another host so that its calls are reported as events too.
class ReportingHost : public Host {
 public:
  ReportingHost(std::unique_ptr<Host> inner, std::function<void(const std::string&)> emit);
  void Invoke(const std::string& method, const std::string& parameter) override;
  bool InvokeNoArgs(const std::string& method) override;
  void Poll(double dt) override;
  Host& inner() { return *inner_; }

 private:
  std::unique_ptr<Host> inner_;
  std::function<void(const std::string&)> emit_;
};

std::string HostEvent(const std::string& method, const std::string& param);
// One line to standard output, flushed at once: the driver reads as we write.
void WriteLine(const std::string& line);

class AutomationSession {
 public:
  // `out` writes one line to standard output.
  AutomationSession(Engine& engine, ManualClock& clock, double dt, std::function<void(const std::string&)> out);
  ~AutomationSession();
  // Handles one command line and writes its reply. False once the session ends.
  bool Handle(const std::string& line);
  // Writes a PNG of the window; set by a drawing backend.
  std::function<bool(const std::string& file, std::string& error)> screenshot;
  // Runs one frame (the drawing backend may draw it).
  std::function<void()> runFrame;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Reads commands from standard input until quit or end of input.
int RunAutomation(Engine& engine, ManualClock& clock, double dt);

}  // namespace racer
