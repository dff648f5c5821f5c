// The automation interface: JSON commands in, replies and events out, one
// object per line. Frames run only when a command asks for them.
#pragma once
#include <functional>
#include <iosfwd>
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

// The span the game's clock may show: four-digit years, 0001-01-01T00:00:00
// to 9999-12-31T23:59:59.999. `clock set`, `clock add` and --clock refuse
// anything outside it.
bool ClockInRange(const DateTime& t);
// The wall time `seconds` from `now`, when it stays in range.
bool ClockAdd(const DateTime& now, double seconds, DateTime& out);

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
  // Answers a line that was refused before it was read whole.
  void Refuse(const std::string& error);
  // Writes a PNG of the window; set by a drawing backend.
  std::function<bool(const std::string& file, std::string& error)> screenshot;
  // Runs one frame (the drawing backend may draw it).
  std::function<void()> runFrame;
  // The screen's 3-D view as last drawn; set by a drawing backend.
  struct ViewSize {
    int width = 0, height = 0, samples = 0;
  };
  std::function<ViewSize()> view;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Reads one line (without its newline) of at most kMaxMessageBytes. A longer
// line is consumed to its end without being kept: `tooLong` is set and `line`
// is empty. False at end of input with nothing read.
bool ReadBoundedLine(std::istream& in, std::string& line, bool& tooLong);
std::string LineTooLong();

// Reads commands from standard input until quit or end of input.
int RunAutomation(Engine& engine, ManualClock& clock, double dt);

}  // namespace racer
