#include "shell/button_anime.h"

#include "engine/tween.h"

namespace racer {

RACER_REGISTER(ButtonAnime,
               c.Field("Rate", &ButtonAnime::Rate);
               c.Field("btnTime", &ButtonAnime::btnTime);
               c.Field("BaseScale", &ButtonAnime::BaseScale))

void ButtonAnime::Start() { BaseScale = transform()->localScale(); }

void ButtonAnime::Grow() { ScaleTo(BaseScale * Rate); }
void ButtonAnime::Settle() { ScaleTo(BaseScale); }

// Real time, so buttons still answer the finger while the game is paused.
// A new pointer change replaces the tween under way rather than fighting it.
void ButtonAnime::ScaleTo(Vec3 to) {
  if (current_) current_->Kill();
  current_ = Tweens::Scale(transform(), to, btnTime)->SetEase(Ease::OutBounce)->SetUpdate(true);
}

}  // namespace racer
