#include "audio.h"

#include <algorithm>
#include <cmath>

#include "engine.h"
#include "log.h"

namespace racer {

RACER_REGISTER(AudioSource,
               c.Field("clip", &AudioSource::clip);
               c.Field("volume", &AudioSource::volume);
               c.Field("mute", &AudioSource::mute);
               c.Field("loop", &AudioSource::loop);
               c.Field("playOnAwake", &AudioSource::playOnAwake);
               c.Field("pitch", &AudioSource::pitch))

namespace {

// Source ids, play ids and one-shot ids share one counter, so no two voices
// the mixer ever sees can be mistaken for each other.
uint64_t NextAudioId() {
  static uint64_t next = 0;
  return ++next;
}

// Moves a play position by delta seconds of clip time. False once a
// non-looping sound has run off either end (or the clip is empty).
bool StepPosition(float& position, float delta, float length, bool loop) {
  if (length <= 0) return false;
  position += delta;
  if (loop) {
    position = std::fmod(position, length);
    if (position < 0) position += length;
    return true;
  }
  return position >= 0 && position < length;
}

float Gain(const AudioSource& s, float scale, float listener) {
  if (s.mute) return 0;
  return std::clamp(s.volume, 0.f, 1.f) * std::max(scale, 0.f) * std::clamp(listener, 0.f, 1.f);
}

}  // namespace

// ---- AudioSource ----------------------------------------------------------------

AudioSource::~AudioSource() {
  if (system_) system_->Remove(this);
}

void AudioSource::Awake() { gameObject()->engine().audio().Add(this); }

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
  Stop();
  if (system_) system_->Remove(this);
}

void AudioSource::Play() {
  if (!IsActiveAndEnabled()) {
    Log::Info("cannot play a disabled audio source: " + name());
    return;
  }
  position_ = 0;
  playId_ = NextAudioId();
  fresh_ = true;
  playing_ = clip != nullptr;
}

void AudioSource::Stop() {
  playing_ = false;
  position_ = 0;
  if (system_) system_->StopOneShots(this);
}

// Keeps the position, so the caller can resume with SetTime + Play or read it.
// One-shots already under way finish on their own.
void AudioSource::Pause() { playing_ = false; }

void AudioSource::PlayOneShot(ClipPtr c, float volumeScale) {
  if (!c) {
    Log::Error("PlayOneShot without a clip on " + name());
    return;
  }
  if (!IsActiveAndEnabled() || !system_) {
    Log::Info("cannot play a disabled audio source: " + name());
    return;
  }
  system_->AddOneShot(this, std::move(c), volumeScale);
}

// ---- AudioSystem ----------------------------------------------------------------

AudioSystem::~AudioSystem() {
  for (AudioSource* s : sources_) s->system_ = nullptr;
}

void AudioSystem::Add(AudioSource* s) {
  if (std::find(sources_.begin(), sources_.end(), s) != sources_.end()) return;
  s->system_ = this;
  if (!s->id_) s->id_ = NextAudioId();
  sources_.push_back(s);
}

void AudioSystem::Remove(AudioSource* s) {
  std::erase(sources_, s);
  StopOneShots(s);
  s->system_ = nullptr;
}

void AudioSystem::AddOneShot(AudioSource* owner, ClipPtr clip, float volumeScale) {
  oneShots_.push_back({owner, std::move(clip), volumeScale, 0.f, NextAudioId(), true});
}

void AudioSystem::StopOneShots(const AudioSource* owner) {
  std::erase_if(oneShots_, [owner](const OneShot& o) { return o.owner == owner; });
}

void AudioSystem::Advance(float dt) {
  dt = std::max(dt, 0.f);
  voices_.clear();
  if (!paused) {
    for (AudioSource* s : sources_) {
      if (!s->playing_) continue;
      if (!s->clip || !StepPosition(s->position_, dt * s->pitch, s->clip->length(), s->loop)) {
        s->playing_ = false;
        s->position_ = 0;
        continue;
      }
      // A sound started during this frame reaches the mixer from its very
      // first sample, or every click would lose its attack.
      voices_.push_back({s->clip, Gain(*s, 1, listenerVolume), s->fresh_ ? 0.f : s->position_, s->loop, s->id_,
                         s->playId_, s->pitch});
      s->fresh_ = false;
    }
    std::erase_if(oneShots_, [&](OneShot& o) {
      return !StepPosition(o.position, dt * o.owner->pitch, o.clip->length(), false);
    });
    for (OneShot& o : oneShots_) {
      voices_.push_back({o.clip, Gain(*o.owner, o.volumeScale, listenerVolume), o.fresh ? 0.f : o.position, false,
                         o.id, o.id, o.owner->pitch});
      o.fresh = false;
    }
  }
  // Also when nothing plays: that is how the mixer learns to go quiet.
  if (backend_) backend_->Submit(voices_);
}

int AudioSystem::playingCount() const {
  int n = static_cast<int>(oneShots_.size());
  for (const AudioSource* s : sources_)
    if (s->playing_ && s->clip) ++n;
  return n;
}

}  // namespace racer
