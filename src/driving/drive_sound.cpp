/*
 * Drives two looping sources and one for single knocks. Awake builds them on a child object of the
 * car, Update starts, tunes or stops the loops from the car controller's state, and
 * OnCollisionEnter plays the knocks. A pause counts as volume 0 in Update, which sends both loops
 * down their stop branch.
 */
#include "driving/drive_sound.h"

#include <algorithm>

#include "driving/car_controller.h"
#include "engine/engine.h"
#include "shell/bk_music.h"

namespace racer {

RACER_REGISTER(DriveSound, c.Field("baseRPM", &DriveSound::baseRPM); c.Field("minPitch", &DriveSound::minPitch);
               c.Field("maxPitch", &DriveSound::maxPitch);
               c.Field("slipForFullSqueal", &DriveSound::slipForFullSqueal);
               c.Field("impactSpeed", &DriveSound::impactSpeed); c.Field("engineSource", &DriveSound::engineSource);
               c.Field("tyreSource", &DriveSound::tyreSource); c.Field("impactSource", &DriveSound::impactSource))

namespace {
// Silent and not yet playing: Update starts the loop and sets its volume.
AudioSource* Loop(GameObject* g, const char* clip) {
  auto* s = g->AddComponent<AudioSource>();
  s->clip = Engine::Get().resources().LoadClip(clip);
  s->loop = true;
  s->volume = 0;
  return s;
}
}  // namespace

void DriveSound::Awake() {
  Engine& engine = Engine::Get();
  GameObject* g = engine.CreateObject("CarSounds", false, transform());
  g->layer = gameObject()->layer;
  engineSource = Loop(g, "Sounds/Engine");
  tyreSource = Loop(g, "Sounds/Tyres");
  impactSource = g->AddComponent<AudioSource>();
}

float DriveSound::Volume() const {
  BKMusic* music = BKMusic::Instance();
  // Full volume when there is no BKMusic to ask.
  return music ? music->soundValue : 1;
}

void DriveSound::Update() {
  CarController* car = GetComponent<CarController>();
  if (!car || !engineSource || !tyreSource) return;
  const bool paused = Engine::Get().time().timeScale <= 0;
  const float volume = paused ? 0 : Volume();

  AudioSource* e = engineSource.get();
  if (car->engineRunning && volume > 0) {
    if (!e->isPlaying()) e->Play();
    // At the default settings 3000 rpm gives pitch 2, while 6000 would give 4 and is held at 3.2.
    e->pitch = std::clamp(car->rpm() / baseRPM, minPitch, maxPitch);
    // The share runs from 0.35 with the throttle released to 0.8 with it fully down.
    e->volume = volume * (0.35f + 0.45f * car->input.throttle);
  } else if (e->isPlaying()) {
    e->Stop();
  }

  AudioSource* t = tyreSource.get();
  // Slip up to 1.5 is silent and 7.5 is a full squeal by default; 4.5 gives 0.5. With no wheel on
  // the ground there is no squeal.
  const float slide = car->groundedWheels() > 0 ? std::clamp((car->tyreSlip() - 1.5f) / slipForFullSqueal, 0.0f, 1.0f) : 0;
  if (slide > 0 && volume > 0) {
    if (!t->isPlaying()) t->Play();
    t->volume = volume * slide * 0.8f;
    t->pitch = 0.9f + 0.2f * slide;
  } else if (t->isPlaying()) {
    t->Stop();
  }
}

void DriveSound::OnCollisionEnter(const Collision& c) {
  const float speed = c.relativeVelocity.Length();
  const double now = Engine::Get().time().time;
  // One knock per bump: a body rattling against a wall is not a drum roll.
  if (speed < impactSpeed || !impactSource || now - lastImpact_ < 0.25) return;
  // Only bumps that pass the test move this time, so a long rattle still knocks every quarter
  // second. Its start value of -1 lets a bump at time 0 through.
  lastImpact_ = static_cast<float>(now);
  ClipPtr clip = Engine::Get().resources().LoadClip("Sounds/Impact");
  // 3 m/s would give 0.2 and is raised to 0.3; from 15 m/s up the knock is at full strength.
  if (clip) impactSource->PlayOneShot(clip, std::clamp(speed / 15.0f, 0.3f, 1.0f) * Volume());
}

}  // namespace racer
