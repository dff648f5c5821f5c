// What a desktop player sees of the host, drawn above the game with the
// engine's own interface model: a canvas of its own ("HostOverlay", sorting
// order 1000, built from Host/HostOverlay) that survives scene loads. It
// shows the rewarded video with its countdown and skip button, notices as
// toasts, the quit and logout confirmations and the privacy text, and it
// shakes the window for a vibration. Everything runs on real time, so it
// works while the game is paused. It never touches the game: it only
// answers the `done` callbacks the desktop host gave it.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/host_screens.h"
#include "engine/math.h"
#include "engine/object.h"

namespace racer {

class Engine;
class GameObject;
class RectTransform;
class CanvasGroup;
class Text;
class Image;
class Button;
class Slider;
class ScrollRect;

struct OverlayOptions {
  bool chinese = false;        // the host's language (the texts it writes itself)
  double videoSeconds = 5.0;   // countdown of a rewarded video, real seconds
  double toastSeconds = 2.0;   // how long a notice stays fully shown
  // Moves the whole picture by this many window pixels (the vibration);
  // null: vibrations are only logged.
  std::function<void(Vec2)> shake;
  // The size of a text in canvas units (the window's font); null: an
  // estimate from the characters, which is all a headless run needs.
  std::function<Vec2(const std::string& text, float fontSize, float maxWidth)> measure;
};

class OverlayScreens : public HostScreens {
 public:
  OverlayScreens(Engine& engine, OverlayOptions options = {});
  ~OverlayScreens() override;

  void Video(const std::string& key, std::function<void(bool watched)> done) override;
  void Toast(const std::string& text) override;
  void ConfirmQuit(std::function<void(bool yes)> done) override;
  void ConfirmLogout(std::function<void(bool yes)> done) override;
  void Privacy(const std::string& text) override;
  void Vibrate(float seconds) override;
  // Escape (and a phone's back key) closes the topmost dialog as its own
  // close or cancel would, before the game sees the key.
  void Poll(double realDt) override;

  bool videoShowing() const { return static_cast<bool>(video_.done); }
  double videoLeft() const { return video_.left; }
  size_t toastsShown() const { return toasts_.size(); }
  size_t toastsWaiting() const { return waiting_.size(); }
  bool shaking() const { return shakeLeft_ > 0; }
  // The overlay's root object; null when its template cannot be built, and
  // then everything resolves as HeadlessScreens would.
  GameObject* root();

 private:
  struct Confirm {
    Ref<GameObject> object;
    Ref<CanvasGroup> group;
    Ref<RectTransform> card;
    std::function<void(bool)> done;
    double age = 0;
  };
  struct ToastItem {
    Ref<GameObject> object;
    Ref<CanvasGroup> group;
    Ref<RectTransform> rect;
    double age = 0;
    float y = 0;
  };
  struct VideoState {
    std::function<void(bool)> done;
    double left = 0, age = 0;
  };

  bool Build();
  void BindConfirm(Confirm& c, const char* path, const char* icon, const char* zhTitle, const char* enTitle,
                   const char* zhMessage, const char* enMessage, const char* zhYes, const char* enYes);
  void Ask(Confirm& c, std::function<void(bool)> done);
  void Answer(Confirm& c, bool yes);
  void EndVideo(bool watched);
  void ClosePrivacy();
  bool Back();  // true when a dialog took the back key
  void StartToast(const std::string& text);
  void AnimateVideo();  // from video_.age and video_.left, which Poll advances
  void AnimateConfirm(Confirm& c, double dt);
  void AnimatePrivacy(double dt);
  void AnimateToasts(double dt);
  void AnimateShake(double dt);
  const char* Say(const char* zh, const char* en) const { return options_.chinese ? zh : en; }
  Vec2 Measure(const std::string& text, float fontSize, float maxWidth) const;
  // Runs `f` on a button's click while this presenter lives.
  void OnClick(Button* b, std::function<void()> f);
  template <class T> T* Part(const std::string& path);

  Engine& engine_;
  OverlayOptions options_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool buildFailed_ = false;
  HeadlessScreens fallback_;

  Ref<GameObject> root_;
  Ref<GameObject> videoObject_;
  Ref<CanvasGroup> videoGroup_;
  Ref<RectTransform> videoCard_, scene_, shine_, logo_;
  Ref<Text> countdown_, reward_, headline_;
  Ref<Slider> bar_;
  VideoState video_;

  Confirm quit_, logout_;

  Ref<GameObject> privacyObject_;
  Ref<CanvasGroup> privacyGroup_;
  Ref<RectTransform> privacyCard_, privacyContent_, privacyThumb_;
  Ref<Text> privacyText_;
  Ref<ScrollRect> privacyScroll_;
  double privacyAge_ = 0;

  Ref<RectTransform> toastLayer_;
  std::vector<ToastItem> toasts_;
  std::vector<std::string> waiting_;

  double shakeLeft_ = 0, shakeLength_ = 0, shakeTime_ = 0;
};

}  // namespace racer
