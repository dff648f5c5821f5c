/*
 * Runs the engine headless for a test, on a manual clock that moves by dt with each frame. Boot
 * wires clock, engine, host, log listener and automation session together, and must come before
 * any helper that runs frames or sends commands. Command goes through the session, whose output
 * lines land in events_ as parsed JSON; log lines gather in log_ for Logged to search.
 */
#include "support/world.h"

#include <filesystem>
#include <random>

#include "app/automation.h"
#include "bridge/client_ide.h"
#include "content/build.h"
#include "engine/log.h"

namespace racer {
namespace fs = std::filesystem;

World::World() = default;
World::~World() = default;

void World::Boot(const WorldOptions& o) {
  Shutdown();
  if (!std::getenv("RACER_TEST_LOG")) Log::SetStderr(false);
  if (dataDir_.empty()) {
    std::random_device rd;
    dataDir_ = (fs::temp_directory_path() / ("racer-test-" + std::to_string(rd()) + std::to_string(rd()))).string();
    fs::create_directories(dataDir_);
  }
  DateTime start;
  DateTime::ParseIso(o.clock, start);
  clock_ = std::make_shared<ManualClock>(start);
  EngineConfig cfg;
  cfg.dataDir = o.persistentStore ? dataDir_ : "";
  cfg.language = o.language;
  cfg.seed = o.seed;
  cfg.clock = clock_;
  cfg.debugButtons = o.debugButtons;
  engine_ = std::make_unique<Engine>(cfg);
  auto host = std::make_unique<RecordingHost>();
  // The engine takes ownership below, so this plain pointer is good only until Shutdown resets the
  // engine.
  host_ = host.get();
  engine_->SetHost(std::move(host));
  logListener_ = Log::AddListener([this](LogLevel l, const std::string& t) { log_.push_back({l == LogLevel::Error, t}); });
  session_ = std::make_unique<AutomationSession>(*engine_, *clock_, dt, [this](const std::string& line) {
    events_.push_back(nlohmann::json::parse(line, nullptr, false));
  });
}

void World::Shutdown() {
  // The session was built on the engine and clock, so it goes before the engine does.
  session_.reset();
  if (logListener_) Log::RemoveListener(logListener_);
  logListener_ = 0;
  engine_.reset();
  host_ = nullptr;
}

void World::TearDown() {
  Shutdown();
  // With an error code, a failed removal is stored here instead of thrown out of the teardown.
  std::error_code ec;
  if (!dataDir_.empty()) fs::remove_all(dataDir_, ec);
}

void World::StartGame() {
  SetUpGame(*engine_);
  RunFrames(1);
}

void World::RunFrames(int n) {
  for (int i = 0; i < n; ++i) {
    clock_->Advance(dt);
    engine_->Frame(dt);
  }
}

void World::RunSeconds(double s) {
  // The 1e-9 slack below keeps a rounding shortfall in the elapsed time from costing an extra
  // frame.
  double start = engine_->time().realtimeSinceStartup;
  while (engine_->time().realtimeSinceStartup - start < s - 1e-9) RunFrames(1);
}

nlohmann::json World::Command(const nlohmann::json& cmd) {
  events_.clear();
  session_->Handle(cmd.dump());
  // The last line is taken as the reply, so events emitted before it are dropped; no output gives
  // null.
  return events_.empty() ? nlohmann::json() : events_.back();
}

bool World::Tap(const std::string& target) {
  auto r = Command({{"cmd", "tap"}, {"target", target}});
  return r.value("ok", false);
}

nlohmann::json World::Query(const std::string& target) {
  auto r = Command({{"cmd", "query"}, {"target", target}});
  return r.value("ok", false) ? r["node"] : nlohmann::json();
}

void World::Deliver(const std::string& method, const std::string& arg) {
  engine_->PostMessage({kReceiverObject, method, arg});
  RunFrames(1);
}

bool World::Logged(const std::string& text, bool errorOnly) const {
  for (auto& [err, line] : log_)
    if ((!errorOnly || err) && line.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace racer
