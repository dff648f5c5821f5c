// What a player sees of the desktop host: the rewarded-video overlay,
// notices, the quit and logout confirmations, the privacy text and the
// vibration shake. The window draws them; headless, they resolve by
// themselves so that the game goes on as it would for a player.
#pragma once
#include <functional>
#include <string>

namespace racer {

class HostScreens {
 public:
  virtual ~HostScreens() = default;
  // A rewarded video for the reward `key`; `done(true)` once it was watched
  // to the end, `done(false)` when the player skipped or closed it. A new
  // video replaces one still showing, whose `done` is then never called.
  virtual void Video(const std::string& key, std::function<void(bool watched)> done) = 0;
  virtual void Toast(const std::string& text) = 0;
  virtual void ConfirmQuit(std::function<void(bool yes)> done) = 0;
  virtual void ConfirmLogout(std::function<void(bool yes)> done) = 0;
  virtual void Privacy(const std::string& text) = 0;
  virtual void Vibrate(float seconds) = 0;
  // Once a frame, from the host's own poll, with the frame's real time.
  virtual void Poll(double realDt) { (void)realDt; }
};

// No window: a video ends after `videoSeconds` of real time with
// `videoWatched`; notices, the privacy text and vibrations are logged;
// quit and logout are confirmed at once.
class HeadlessScreens : public HostScreens {
 public:
  explicit HeadlessScreens(double videoSeconds = 2.0, bool videoWatched = true)
      : videoSeconds_(videoSeconds), videoWatched_(videoWatched) {}
  void Video(const std::string& key, std::function<void(bool)> done) override;
  void Toast(const std::string& text) override;
  void ConfirmQuit(std::function<void(bool)> done) override;
  void ConfirmLogout(std::function<void(bool)> done) override;
  void Privacy(const std::string& text) override;
  void Vibrate(float seconds) override;
  void Poll(double realDt) override;

  bool videoShowing() const { return static_cast<bool>(videoDone_); }

 private:
  double videoSeconds_;
  bool videoWatched_;
  double videoLeft_ = 0;
  std::function<void(bool)> videoDone_;
};

}  // namespace racer
