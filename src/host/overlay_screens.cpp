/*
 * Shows the host's video, questions, privacy text and notices in one overlay built from a prefab.
 * Build binds the parts once; if the overlay or the part a request needs is missing, that request
 * goes to fallback_, the headless presenter. A pending callback also serves as the open mark of a
 * video or question, so it is cleared before it is run. Poll advances everything by real time: it
 * ages what is open, lets the Animate methods place it, ends a video whose time is up and moves
 * waiting notices onto the screen.
 */
#include "host/overlay_screens.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <type_traits>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/tween.h"
#include "engine/ui.h"

namespace racer {

namespace {

constexpr double kFadeIn = 0.25, kFadeOut = 0.35;  // toasts
constexpr size_t kMaxToasts = 3;                    // shown at once; more wait their turn
// Toasts hang below the top bar (clear of the menu's GARAGE and PLAY at the
// bottom): the top of the oldest, and the drop per newer one.
constexpr float kToastTop = 170, kToastStep = 112;
constexpr float kShakePixels = 14;                  // at 1080 lines, fading out over the shake

// Progress from 0 to 1 over `length` seconds: Ramp(0.1, 0.2) is 0.5. A length of zero or less
// counts as finished and avoids the division. Callers pass a time minus a delay to start late, as
// a negative time stays at 0.
float Ramp(double t, double length) { return length <= 0 ? 1.0f : Clamp01(static_cast<float>(t / length)); }

// Without the window's font: a width per character (wide for CJK), lines
// broken where they would pass maxWidth. Only layout depends on it.
Vec2 EstimateText(const std::string& s, float size, float maxWidth) {
  // Worked through for "OK" at size 32: two ASCII characters of 17.6 give a width of 35.2, and one
  // line is 41.6 high. An empty text still counts as one line.
  const float lineHeight = size * 1.3f;
  float x = 0, widest = 0;
  int lines = 1;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte tells the length of the UTF-8 sequence. A stray continuation byte counts as
    // one character, so the loop always moves on.
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four.
    char32_t cp = len == 1 ? c : c & (0x7F >> len);
    // The bound stops a sequence cut off at the end of the text from reading past it.
    for (int k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    if (cp == '\n') {
      widest = std::max(widest, x);
      x = 0;
      ++lines;
      continue;
    }
    // From U+2E80 on a character is taken as a full square, ASCII as 0.55 of the size and the rest
    // as 0.65.
    float w = cp >= 0x2E80 ? size : cp < 0x80 ? size * 0.55f : size * 0.65f;
    // With maxWidth 0 nothing wraps. The x > 0 test leaves a character wider than the limit on a
    // line of its own instead of breaking before it on an empty line.
    if (maxWidth > 0 && x > 0 && x + w > maxWidth) {
      widest = std::max(widest, x);
      x = 0;
      ++lines;
    }
    x += w;
  }
  return {std::max(widest, x), lines * lineHeight};
}

// Takes null because Part gives null for a missing part; the overlay then works without that text.
void SetText(Text* t, const std::string& s) {
  if (t) t->text = s;
}

void SetScale(RectTransform* t, float s) {
  if (t) t->SetLocalScale({s, s, 1});
}

}  // namespace

// Members are initialised in the order the class declares them, so options_ must be declared
// before fallback_, which reads the video length from it.
OverlayScreens::OverlayScreens(Engine& engine, OverlayOptions options)
    : engine_(engine), options_(std::move(options)), fallback_(options_.videoSeconds, true) {
  Build();  // now rather than at the first video, whose tap would wait for the pictures
}

OverlayScreens::~OverlayScreens() {
  // Its buttons call back into this presenter: the overlay goes with it.
  // (When the engine itself ends, the objects are gone already.)
  if (GameObject* r = root_.get()) {
    // Out of sight and out of the way of a successor's overlay at once;
    // gone at the end of the frame.
    r->name = "HostOverlay (closed)";
    r->SetActive(false);
    engine_.Destroy(r);
  }
}

// Null when the overlay could not be built.
GameObject* OverlayScreens::root() {
  Build();
  return root_.get();
}

template <class T>
T* OverlayScreens::Part(const std::string& path) {
  // The path is relative to the overlay's root, as in "Video/Card". A missing part is logged and
  // gives null, which callers have to expect.
  Transform* t = root_ ? root_->transform()->Find(path) : nullptr;
  T* c = nullptr;
  // A RectTransform is the found transform itself, so it is cast; other types are looked up as
  // components on its object.
  if constexpr (std::is_base_of_v<Transform, T>) c = dynamic_cast<T*>(t);
  else if (t) c = t->gameObject()->template GetComponent<T>();
  if (!c) Log::Error("desktop host: the overlay has no " + path);
  return c;
}

void OverlayScreens::OnClick(Button* b, std::function<void()> f) {
  if (!b) return;
  // A button can outlive this presenter. The listener holds only a weak reference, so once alive_
  // is gone a click does nothing instead of calling into a destroyed object.
  std::weak_ptr<bool> alive = alive_;
  b->onClick.AddListener([alive, f = std::move(f)] {
    if (alive.lock()) f();
  });
}

Vec2 OverlayScreens::Measure(const std::string& text, float fontSize, float maxWidth) const {
  if (options_.measure) {
    Vec2 m = options_.measure(text, fontSize, maxWidth);
    // A measure of zero in both directions counts as no answer, and the estimate is used.
    if (m.x > 0 || m.y > 0) return m;
  }
  return EstimateText(text, fontSize, maxWidth);
}

bool OverlayScreens::Build() {
  if (root_) return true;
  // A failed build is not tried again, so the error is logged once and later requests go straight
  // to the fallback.
  if (buildFailed_) return false;
  GameObject* go = engine_.resources().Instantiate("Host/HostOverlay");
  if (!go) {
    buildFailed_ = true;
    Log::Error("desktop host: the overlay Host/HostOverlay cannot be built; its screens resolve by themselves");
    return false;
  }
  go->name = "HostOverlay";
  // The overlay has to survive scene loads, since its parts are bound only here and a dialog may
  // be open during one.
  engine_.DontDestroyOnLoad(go);
  root_ = go;

  // Rewarded video.
  if (auto* v = Part<RectTransform>("Video")) videoObject_ = v->gameObject();
  videoGroup_ = Part<CanvasGroup>("Video");
  videoCard_ = Part<RectTransform>("Video/Card");
  scene_ = Part<RectTransform>("Video/Card/Screen/Scene");
  shine_ = Part<RectTransform>("Video/Card/Screen/Shine");
  logo_ = Part<RectTransform>("Video/Card/Screen/Logo");
  headline_ = Part<Text>("Video/Card/Screen/Headline");
  countdown_ = Part<Text>("Video/Countdown/Text");
  reward_ = Part<Text>("Video/Reward");
  bar_ = Part<Slider>("Video/Bar");
  SetText(Part<Text>("Video/Tag/Text"), Say("广告", "Advertisement"));
  SetText(Part<Text>("Video/Skip/Caption"), Say("跳过", "Skip"));
  SetText(headline_.get(), Say("改装爱车，驰骋每一条路", "Tune it. Drive it. Own the road."));
  // The test ignores a click that arrives when no video is pending, which EndVideo would otherwise
  // log as a skip.
  OnClick(Part<Button>("Video/Skip"), [this] {
    if (video_.done) EndVideo(false);
  });

  // Confirmations.
  BindConfirm(quit_, "Quit", "UI/Sprites/exit", "退出游戏？", "Quit Racer?", "您的进度已自动保存。",
              "Your progress is saved.", "退出", "Quit");
  BindConfirm(logout_, "Logout", "UI/Sprites/logout", "退出登录？", "Log out?", "确定要退出当前账号吗？",
              "Do you want to log out of your account?", "退出登录", "Log out");

  // Privacy policy.
  if (auto* p = Part<RectTransform>("Privacy")) privacyObject_ = p->gameObject();
  privacyGroup_ = Part<CanvasGroup>("Privacy");
  privacyCard_ = Part<RectTransform>("Privacy/Card");
  privacyScroll_ = Part<ScrollRect>("Privacy/Card/Well");
  privacyContent_ = Part<RectTransform>("Privacy/Card/Well/Viewport/Content");
  privacyText_ = Part<Text>("Privacy/Card/Well/Viewport/Content/Text");
  privacyThumb_ = Part<RectTransform>("Privacy/Card/Well/Thumb");
  SetText(Part<Text>("Privacy/Card/Ribbon/Title"), Say("隐私政策", "Privacy policy"));
  SetText(Part<Text>("Privacy/Card/Ok/Caption"), Say("知道了", "OK"));
  OnClick(Part<Button>("Privacy/Card/Close"), [this] { ClosePrivacy(); });
  OnClick(Part<Button>("Privacy/Card/Ok"), [this] { ClosePrivacy(); });

  toastLayer_ = Part<RectTransform>("Toasts");
  return true;
}

// Both questions share this wiring; `path` names the dialog's object in the overlay and the parts
// are found below it.
void OverlayScreens::BindConfirm(Confirm& c, const char* path, const char* icon, const char* zhTitle,
                                 const char* enTitle, const char* zhMessage, const char* enMessage, const char* zhYes,
                                 const char* enYes) {
  const std::string p = path;
  if (auto* t = Part<RectTransform>(p)) c.object = t->gameObject();
  c.group = Part<CanvasGroup>(p);
  c.card = Part<RectTransform>(p + "/Card");
  if (auto* img = Part<Image>(p + "/Card/Icon")) img->sprite = engine_.resources().LoadSprite(icon);
  SetText(Part<Text>(p + "/Card/Ribbon/Title"), Say(zhTitle, enTitle));
  SetText(Part<Text>(p + "/Card/Message"), Say(zhMessage, enMessage));
  SetText(Part<Text>(p + "/Card/No/Caption"), Say("取消", "Cancel"));
  SetText(Part<Text>(p + "/Card/Yes/Caption"), Say(zhYes, enYes));
  // The listeners keep a reference to `c`, so it must live as long as the presenter, as quit_ and
  // logout_ do.
  OnClick(Part<Button>(p + "/Card/No"), [this, &c] { Answer(c, false); });
  OnClick(Part<Button>(p + "/Card/Yes"), [this, &c] { Answer(c, true); });
}

// ---- rewarded video ---------------------------------------------------------------

void OverlayScreens::Video(const std::string& key, std::function<void(bool)> done) {
  if (!Build() || !videoObject_) return fallback_.Video(key, std::move(done));
  Log::Info("desktop host: rewarded video \"" + key + "\"");
  // A video still showing is replaced; its answer is never given. Without a
  // callback it still runs and closes like any other.
  video_.done = done ? std::move(done) : [](bool) {};
  // A negative length counts as zero. Even then the video ends in the next Poll and not here, so
  // `done` never runs inside this call.
  video_.left = std::max(0.0, options_.videoSeconds);
  video_.age = 0;
  videoObject_->SetActive(true);
  // Sets the first frame at once, so the values of an earlier video do not show until the next
  // Poll.
  AnimateVideo();
}

void OverlayScreens::EndVideo(bool watched) {
  // Cleared first: whatever `done` sets off may start the next video.
  auto done = std::move(video_.done);
  video_.done = nullptr;
  // Hidden before the callback runs; afterwards it would hide a video the callback had just
  // started.
  if (videoObject_) videoObject_->SetActive(false);
  Log::Info(watched ? "desktop host: video watched to the end" : "desktop host: video skipped");
  if (done) done(watched);
}

void OverlayScreens::AnimateVideo() {
  // The floor keeps the division below defined for a video of length 0.
  const double t = video_.age, length = std::max(1e-6, options_.videoSeconds);
  // Goes from 0 to 1 as the time runs out: with 0.5 s left of 2 s it is 0.75.
  const float progress = 1 - static_cast<float>(std::max(0.0, video_.left) / length);
  if (videoGroup_) videoGroup_->alpha = Ramp(t, 0.25);
  SetScale(videoCard_.get(), 0.94f + 0.06f * Evaluate(Ease::OutBack, Ramp(t, 0.4)));
  // A slow push-in on the picture, and a light sweeping over it now and then.
  if (scene_) {
    SetScale(scene_.get(), 1.0f + 0.07f * progress);
    scene_->anchoredPosition = {-14 + 28 * progress, 0};
  }
  if (shine_) {
    // The light repeats every 2.6 s and takes 1.4 s to cross, then waits out of view at 2000. The
    // offset of 0.9 starts it partway: at t = 0 the phase is about 0.64, the first pass ends at
    // 0.5 s and the next begins at 1.7 s.
    double phase = std::fmod(t + 0.9, 2.6) / 1.4;
    shine_->anchoredPosition = {phase <= 1 ? -900 + 1800 * Evaluate(Ease::InOutQuad, static_cast<float>(phase)) : 2000,
                                0};
  }
  if (logo_) {
    // The logo starts 0.15 s late and takes 0.55 s; the same value drives its size and its
    // opacity.
    float in = Ramp(t - 0.15, 0.55);
    SetScale(logo_.get(), 0.55f + 0.45f * Evaluate(Ease::OutBack, in));
    logo_->anchoredPosition = {0, 168 + 6 * static_cast<float>(std::sin(t * 2.2))};
    if (auto* img = logo_->gameObject()->GetComponent<Image>()) img->color.a = in;
  }
  // The outline fades with the letters, from 0.6 s to 1.0 s, so it does not show ahead of them.
  if (headline_) headline_->color.a = headline_->outlineColor.a = Ramp(t - 0.6, 0.4);
  if (bar_) bar_->SetValue(progress);
  // Rounds up, so 1.2 s left reads 2 and zero appears only at the end. The tiny subtraction keeps
  // a value just above 2 through rounding from reading 3.
  const int seconds = static_cast<int>(std::ceil(std::max(0.0, video_.left) - 1e-9));
  SetText(countdown_.get(), std::to_string(seconds));
  char line[96];
  // Both language versions serve as the format, so each needs exactly one %d.
  std::snprintf(line, sizeof line, Say("%d 秒后获得奖励", "Your reward in %d s"), seconds);
  SetText(reward_.get(), line);
}

// ---- confirmations ----------------------------------------------------------------

void OverlayScreens::ConfirmQuit(std::function<void(bool)> done) {
  if (!Build() || !quit_.object) return fallback_.ConfirmQuit(std::move(done));
  Log::Info("desktop host: quit confirmation");
  Ask(quit_, std::move(done));
}

void OverlayScreens::ConfirmLogout(std::function<void(bool)> done) {
  if (!Build() || !logout_.object) return fallback_.ConfirmLogout(std::move(done));
  Log::Info("desktop host: logout confirmation");
  Ask(logout_, std::move(done));
}

// Opens a question or replaces the one already open in the same dialog.
void OverlayScreens::Ask(Confirm& c, std::function<void(bool)> done) {
  // Asked again while open: the earlier question counts as cancelled.
  auto earlier = std::move(c.done);
  // An empty callback becomes one that does nothing, because Answer and AnimateConfirm treat an
  // empty `done` as a closed dialog and its buttons would stop working.
  c.done = done ? std::move(done) : [](bool) {};
  c.age = 0;
  c.object->SetActive(true);
  AnimateConfirm(c, 0);
  // Called last, when the new question is fully in place, so whatever this callback sets off finds
  // the dialog in a settled state.
  if (earlier) earlier(false);
}

void OverlayScreens::Answer(Confirm& c, bool yes) {
  // Lets each question be answered once; a further click finds no callback and is ignored.
  if (!c.done) return;
  auto done = std::move(c.done);
  c.done = nullptr;
  // Closed before the callback runs, so that it may ask the same question again without the new
  // dialog being hidden.
  if (c.object) c.object->SetActive(false);
  done(yes);
}

void OverlayScreens::AnimateConfirm(Confirm& c, double dt) {
  if (!c.done) return;
  // The fade takes 0.2 s and the growth from 0.9 to full size 0.3 s, both from the same age.
  c.age += dt;
  if (c.group) c.group->alpha = Ramp(c.age, 0.2);
  SetScale(c.card.get(), 0.9f + 0.1f * Evaluate(Ease::OutBack, Ramp(c.age, 0.3)));
}

// ---- privacy policy ---------------------------------------------------------------

void OverlayScreens::Privacy(const std::string& text) {
  if (!Build() || !privacyObject_) return fallback_.Privacy(text);
  Log::Info("desktop host: privacy policy shown (" + std::to_string(text.size()) + " bytes)");
  // The host says "-1" when it has no text to give.
  std::string shown = text == "-1" || text.empty()
                          ? Say("暂时无法读取隐私政策。", "The privacy policy cannot be shown right now.")
                          : text;
  SetText(privacyText_.get(), shown);
  privacyObject_->SetActive(true);
  privacyAge_ = 0;
  if (privacyContent_ && privacyText_) {
    auto* viewport = dynamic_cast<RectTransform*>(privacyContent_->parent());
    float width = privacyContent_->rect().width;
    // A width that is not known yet would spoil the line breaking, so a fixed one stands in.
    if (width <= 0) width = 1200;
    // The content is sized to the measured text plus 48 of room, and is at least as tall as the
    // viewport, so a short text has nothing to scroll.
    float height = Measure(shown, privacyText_->fontSize, width).y + 48;
    if (viewport) height = std::max(height, viewport->rect().height);
    privacyContent_->sizeDelta.y = height;
    privacyContent_->anchoredPosition.y = 0;  // from the top
  }
  AnimatePrivacy(0);
}

// The dialogs stack in the overlay's order (the last drawn on top); each
// one that is open keeps the key from the game, even while its control is
// not there yet.
bool OverlayScreens::Back() {
  // Pairs each dialog with the control that declines it: back skips a video, answers no to a
  // question and closes the policy.
  struct Dialog {
    GameObject* object;
    const char* close;
  };
  const Dialog dialogs[] = {{videoObject_.get(), "Video/Skip"},
                            {quit_.object.get(), "Quit/Card/No"},
                            {logout_.object.get(), "Logout/Card/No"},
                            {privacyObject_.get(), "Privacy/Card/Close"}};
  const Dialog* top = nullptr;
  for (const Dialog& d : dialogs)
    if (d.object && d.object->activeInHierarchy() &&
        (!top || d.object->transform()->GetSiblingIndex() > top->object->transform()->GetSiblingIndex()))
      top = &d;
  // With no dialog open the key is left to the game.
  if (!top) return false;
  Log::Info("desktop host: back key");
  // Presses the real button instead of hiding the dialog, so a pending callback gets its answer
  // just as with a click.
  if (Button* close = Part<Button>(top->close); close && close->gameObject()->activeInHierarchy()) close->Press();
  return true;
}

void OverlayScreens::ClosePrivacy() {
  if (privacyObject_) privacyObject_->SetActive(false);
}

void OverlayScreens::AnimatePrivacy(double dt) {
  // The active flag is the only open mark here, as the policy has no callback to answer.
  if (!privacyObject_ || !privacyObject_->activeSelf()) return;
  privacyAge_ += dt;
  if (privacyGroup_) privacyGroup_->alpha = Ramp(privacyAge_, 0.2);
  SetScale(privacyCard_.get(), 0.94f + 0.06f * Evaluate(Ease::OutBack, Ramp(privacyAge_, 0.3)));
  // The thumb: how much of the text shows, and where.
  RectTransform* thumb = privacyThumb_.get();
  ScrollRect* scroll = privacyScroll_.get();
  if (!thumb || !scroll || !privacyContent_) return;
  const float contentHeight = privacyContent_->rect().height;
  const float scrollable = scroll->ScrollableHeight();
  // Less than half a unit to scroll counts as everything fitting, and the thumb is hidden.
  thumb->gameObject()->SetActive(scrollable > 0.5f && contentHeight > 0);
  if (scrollable <= 0.5f || contentHeight <= 0) return;
  // For a content height of 1000 with 600 to scroll, `shown` is 0.4. At the start of the text
  // `top` is 1 and the thumb spans 0.6 to 1; at the end `top` is 0.4 and it spans 0 to 0.4.
  const float shown = Clamp01((contentHeight - scrollable) / contentHeight);
  const float top = 1 - (1 - scroll->verticalNormalizedPosition()) * (1 - shown);
  const float inset = 0.05f;  // keeps the thumb off the well's rounded ends
  // Maps 0..1 onto 0.05..0.95, so a thumb from 0.6 to 1 gets the anchors 0.59 and 0.95.
  auto at = [&](float v) { return inset + (1 - 2 * inset) * v; };
  thumb->anchorMin = {1, at(top - shown)};
  thumb->anchorMax = {1, at(top)};
  // The extra height is 0, so the anchors alone decide how tall the thumb is.
  thumb->sizeDelta = {10, 0};
}

// ---- notices ----------------------------------------------------------------------

void OverlayScreens::Toast(const std::string& text) {
  if (!Build() || !toastLayer_) return fallback_.Toast(text);
  Log::Info("desktop host: notice \"" + text + "\"");
  // An empty notice is logged but takes no place on the screen.
  if (text.empty()) return;
  // A notice beyond the limit waits in order until AnimateToasts finds room for it.
  if (toasts_.size() >= kMaxToasts) waiting_.push_back(text);
  else StartToast(text);
}

void OverlayScreens::StartToast(const std::string& text) {
  GameObject* go = engine_.resources().Instantiate("Host/Toast", toastLayer_.get());
  // A notice whose object cannot be created is given up; nothing is added to the list.
  if (!go) return;
  ToastItem item;
  item.object = go;
  item.group = go->GetComponent<CanvasGroup>();
  item.rect = dynamic_cast<RectTransform*>(go->transform());
  if (Transform* t = go->transform()->Find("Text")) SetText(t->gameObject()->GetComponent<Text>(), text);
  // Starts 24 below its slot and must be computed before the item joins the list, since the
  // current count is the slot number. With two on screen the third starts at -418 and rises to
  // -394.
  item.y = -(kToastTop + kToastStep * static_cast<float>(toasts_.size())) - 24;  // rises into place
  if (item.rect) {
    // A width limit of 0 measures the text unbroken; 150 is added for the space around it, and the
    // result is held between 420 and 1500.
    float width = Measure(text, 32, 0).x + 150;
    item.rect->sizeDelta.x = std::clamp(width, 420.0f, 1500.0f);
    item.rect->anchoredPosition.y = item.y;
  }
  toasts_.push_back(item);
}

void OverlayScreens::AnimateToasts(double dt) {
  // The whole life of a notice: with toastSeconds at 2 it is 0.25 + 2 + 0.35 = 2.6 s.
  const double total = kFadeIn + std::max(0.0, options_.toastSeconds) + kFadeOut;
  for (auto& t : toasts_) t.age += dt;
  std::erase_if(toasts_, [&](ToastItem& t) {
    // An item whose object has disappeared is dropped before its time, which frees its slot.
    if (t.object && t.age < total) return false;
    if (GameObject* go = t.object.get()) engine_.Destroy(go);
    return true;
  });
  while (!waiting_.empty() && toasts_.size() < kMaxToasts) {
    // The text is passed by reference, so it may be erased only afterwards. It is erased even when
    // no object could be created, which lets the loop end.
    StartToast(waiting_.front());
    waiting_.erase(waiting_.begin());
  }
  // The newest sits lowest; when the oldest goes the others move up.
  const size_t n = toasts_.size();
  for (size_t i = 0; i < n; ++i) {
    ToastItem& t = toasts_[i];
    const float target = -(kToastTop + kToastStep * static_cast<float>(i));
    // Covers a share of the remaining way each frame, about 0.23 at 60 frames a second. The cap at
    // 1 makes a long frame land on the target instead of overshooting it.
    t.y += (target - t.y) * std::min(1.0f, static_cast<float>(dt) * 14);
    if (t.rect) t.rect->anchoredPosition.y = t.y;
    const double fadeOutFrom = total - kFadeOut;
    // Three stretches: fading in, fully visible, then fading out over the last kFadeOut seconds.
    float alpha = t.age < kFadeIn ? Ramp(t.age, kFadeIn) : t.age < fadeOutFrom ? 1 : 1 - Ramp(t.age - fadeOutFrom, kFadeOut);
    if (t.group) t.group->alpha = alpha;
  }
}

// ---- vibration --------------------------------------------------------------------

void OverlayScreens::Vibrate(float seconds) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", seconds);
  Log::Info(std::string("desktop host: vibration ") + buf + " s");
  // Written as a negated comparison so that a NaN is turned away as well. Without a shake callback
  // the vibration is only logged.
  if (!options_.shake || !(seconds > 0)) return;
  // A new vibration never shortens a running one: with 0.3 s left, a request for 0.1 s keeps 0.3.
  // One request counts for at most 2 s.
  shakeLeft_ = std::max(shakeLeft_, static_cast<double>(std::min(seconds, 2.0f)));
  // Taking the remaining time as the full length restarts the shake at full strength.
  shakeLength_ = shakeLeft_;
  shakeTime_ = 0;
}

void OverlayScreens::AnimateShake(double dt) {
  if (shakeLeft_ <= 0 || !options_.shake) return;
  shakeLeft_ -= dt;
  shakeTime_ += dt;
  if (shakeLeft_ <= 0) {
    shakeLeft_ = 0;
    // The last call puts the picture back in place; without it the final offset would remain.
    options_.shake({0, 0});
    return;
  }
  // Converts the strength to the screen in use: at 2160 lines the factor is 2 and the shake starts
  // at 28 pixels. The overlay's canvas scale takes precedence when there is one.
  float scale = static_cast<float>(engine_.screen().height) / 1080.0f;
  if (root_)
    if (auto* canvas = root_->GetComponent<Canvas>()) scale = canvas->scaleFactor;
  // Fades in a straight line, reaching half the strength at half the time.
  const float amp = kShakePixels * scale * static_cast<float>(shakeLeft_ / shakeLength_);
  // With the factor of 2 pi, the 23 and 17 below are swings per second.
  const double w = 2 * kPi * shakeTime_;
  // Two unrelated frequencies, so the picture jitters rather than circles.
  options_.shake({amp * static_cast<float>(std::sin(w * 23)), amp * static_cast<float>(std::sin(w * 17 + 1.3))});
}

void OverlayScreens::Poll(double realDt) {
  // Always driven, because a video handed to the fallback ends only through this call. The shake
  // comes before the root_ test too, as it does not need the overlay.
  fallback_.Poll(realDt);
  AnimateShake(realDt);
  if (!root_) return;
  Input& input = engine_.input();
  // The key is used up only when a dialog took it, so otherwise the game still sees it.
  if (input.GetKeyDown("Escape") && Back()) input.UseKeyDown("Escape");
  if (video_.done) {
    video_.age += realDt;
    video_.left -= realDt;
    // The margin absorbs rounding in the summed frame times, so the video does not run one frame
    // longer.
    if (video_.left <= 1e-9) EndVideo(true);
    else AnimateVideo();
  }
  AnimateConfirm(quit_, realDt);
  AnimateConfirm(logout_, realDt);
  AnimatePrivacy(realDt);
  AnimateToasts(realDt);
}

}  // namespace racer
