/*
 * Stands in for a player without a window. Video stores a callback that Poll counts down to and
 * runs, while confirmations call theirs with true before returning and the rest is only logged.
 */
#include "host/host_screens.h"

#include <cstdio>

#include "engine/log.h"

namespace racer {

void HeadlessScreens::Video(const std::string& key, std::function<void(bool)> done) {
  Log::Info("desktop host: rewarded video \"" + key + "\"");
  videoLeft_ = videoSeconds_;
  // Overwrites the callback of a video still running, which is then never called.
  videoDone_ = std::move(done);
}

void HeadlessScreens::Poll(double realDt) {
  if (!videoDone_) return;
  videoLeft_ -= realDt;
  // The small margin absorbs rounding left by many frame-time subtractions.
  if (videoLeft_ > 1e-9) return;
  // Cleared first: whatever `done` sets off may start the next video.
  auto done = std::move(videoDone_);
  videoDone_ = nullptr;
  done(videoWatched_);
}

void HeadlessScreens::Toast(const std::string& text) { Log::Info("desktop host: notice \"" + text + "\""); }

void HeadlessScreens::ConfirmQuit(std::function<void(bool)> done) { done(true); }

void HeadlessScreens::ConfirmLogout(std::function<void(bool)> done) { done(true); }

void HeadlessScreens::Privacy(const std::string& text) {
  Log::Info("desktop host: privacy policy shown (" + std::to_string(text.size()) + " bytes)");
}

void HeadlessScreens::Vibrate(float seconds) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", seconds);
  Log::Info(std::string("desktop host: vibration ") + buf + " s");
}

}  // namespace racer
