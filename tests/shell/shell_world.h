// The world of the shell's tests: the engine with the process-wide objects
// of scene 0 (receiver, language manager, audio player) and helpers to read
// the host calls and count log lines.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "content/scenes.h"
#include "engine/log.h"
#include "shell/ui_manager.h"
#include "support/world.h"

namespace racer {

class ShellWorld : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    listener_ = Log::AddListener([this](LogLevel, const std::string& t) { lines_.push_back(t); });
  }
  void TearDown() override {
    Log::RemoveListener(listener_);
    World::TearDown();
  }

  // What scene 0 carries for the whole process, without the start screen.
  void SetUpShell() {
    BuildProcessObjects(engine());
    RunFrames(1);
  }
  UIManager& ui() { return UIManager::Instance(); }

  // Lines equal to `text` since the test began.
  int CountLog(const std::string& text) const {
    int n = 0;
    for (auto& l : lines_) n += l == text;
    return n;
  }
  // Host calls as (method, parameter), optionally only those to `methods`.
  std::vector<std::pair<std::string, std::string>> Calls(const std::vector<std::string>& methods = {}) {
    std::vector<std::pair<std::string, std::string>> out;
    for (auto& c : host().calls)
      if (methods.empty() || std::find(methods.begin(), methods.end(), c.method) != methods.end())
        out.emplace_back(c.method, c.param);
    return out;
  }
  // Answers the oldest channel query.
  void Channel(const std::string& json) { Deliver("callChannel", json); }

 private:
  int listener_ = 0;
  std::vector<std::string> lines_;
};

using Call = std::pair<std::string, std::string>;

}  // namespace racer
