// The car's sounds in the drive: the engine note pitched with the revs and
// louder under throttle, the tyres' squeal rising with the slide, and a
// knock on each hard impact. Their volume is the player's sound volume;
// while the game is paused (time scale 0) the car falls silent.
#pragma once
#include "engine/audio.h"
#include "engine/gameobject.h"
#include "engine/physics/physics.h"

namespace racer {

class CarController;

class DriveSound : public Component, public PhysicsListener {
  RACER_CLASS(DriveSound, Component)

  float baseRPM = 1500;       // the engine clip is recorded at this
  float minPitch = 0.5f, maxPitch = 3.2f;
  float slipForFullSqueal = 6;  // m/s of tyre slide
  float impactSpeed = 3;       // m/s of closing speed for a knock
  Ref<AudioSource> engineSource, tyreSource, impactSource;

  void Awake() override;
  void Update() override;
  void OnCollisionEnter(const Collision& c) override;

 private:
  float Volume() const;
  float lastImpact_ = -1;
};

}  // namespace racer
