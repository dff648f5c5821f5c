/*
 * Keeps the ad cover hidden and rocks ad buttons with an endless tween started in Awake.
 */
#include "ads/ad_mask_anime.h"

namespace racer {

RACER_REGISTER(ZantADMask, c.Field("View", &ZantADMask::View); c.Message("Show", &ZantADMask::Show))
RACER_REGISTER(AdBtnAnime, c.Field("fadeTime", &AdBtnAnime::fadeTime))

void ZantADMask::Awake() {
  if (View) View->SetActive(false);
}

void ZantADMask::Show(const std::string&) {
  if (View) View->SetActive(false);
}

void AdBtnAnime::Awake() {
  // Yoyo plays every second pass backwards, so a full swing takes twice fadeTime: 2 seconds at the
  // default of 1.
  sequence_ = Tweens::Sequence()
                  ->Append(Tweens::LocalRotate(transform(), {0, 0, 20}, fadeTime)->SetEase(Ease::Linear))
                  ->SetLoops(-1, LoopType::Yoyo)
                  ->SetUpdate(true)
                  ->SetTarget(life());  // goes with its object
}

}  // namespace racer
