// The headless world every test runs in: a fake clock, a recording host, a
// temporary preferences store, and helpers to run frames, tap controls by
// their field names and deliver host messages.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "support/recording_host.h"

namespace racer {

class AutomationSession;

struct WorldOptions {
  std::string language = "en_US.UTF-8";
  std::string clock = "2026-12-23T10:00:00";
  uint64_t seed = 7;
  bool persistentStore = true;  // a file in a temporary folder (false: in memory)
  bool debugButtons = false;
};

class World : public ::testing::Test {
 public:
  World();
  ~World() override;

 protected:
  void SetUp() override { Boot(WorldOptions{}); }
  void TearDown() override;

  // Starts a fresh engine (a previous one is shut down first). The data
  // folder is kept across Boot calls within a test, so a restart sees what
  // the last engine saved.
  void Boot(const WorldOptions& options);
  void Shutdown();
  // Registers the game's scenes and loads the first, as the executable does.
  void StartGame();

  void RunFrames(int n = 1);
  void RunSeconds(double seconds);  // real seconds, in frames of dt
  // An automation command; returns its reply.
  nlohmann::json Command(const nlohmann::json& cmd);
  // Taps a target ("MainPanel.coinsBtn"); true when the reply was ok.
  bool Tap(const std::string& target);
  nlohmann::json Query(const std::string& target);
  // A host message to the receiver, delivered in the next frame (which runs).
  void Deliver(const std::string& method, const std::string& arg = "");
  // Log lines seen since boot (or since ClearLog).
  bool Logged(const std::string& text, bool errorOnly = false) const;
  void ClearLog() { log_.clear(); }

  Engine& engine() { return *engine_; }
  ManualClock& clock() { return *clock_; }
  RecordingHost& host() { return *host_; }
  const std::string& dataDir() const { return dataDir_; }

  double dt = 1.0 / 60.0;

 private:
  std::unique_ptr<Engine> engine_;
  std::shared_ptr<ManualClock> clock_;
  RecordingHost* host_ = nullptr;
  std::unique_ptr<AutomationSession> session_;
  std::vector<nlohmann::json> events_;
  std::vector<std::pair<bool, std::string>> log_;
  int logListener_ = 0;
  std::string dataDir_;
};

}  // namespace racer
