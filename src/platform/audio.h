// Audio sources and the listener. The model here is complete: a playing
// source has a position that advances with real time and stops at the clip's
// end. A backend (SDL) mixes what the model says is playing.
#pragma once
#include <mutex>
#include <vector>

#include "gameobject.h"
#include "resources.h"

namespace racer {

class AudioSource : public Component {
  RACER_CLASS(AudioSource, Component)
  ClipPtr clip;
  float volume = 1;
  bool mute = false;
  bool loop = false;
  bool playOnAwake = false;
  float pitch = 1;

  void Play();
  void Stop();
  void Pause();
  bool isPlaying() const { return playing_; }
  float time() const { return position_; }
  void SetTime(float t) { position_ = t; }
  void PlayOneShot(ClipPtr c, float volumeScale = 1);

  void Awake() override;
  void OnDisable() override { playing_ = false; }
  void OnDestroy() override;

 private:
  friend class AudioSystem;
  bool playing_ = false;
  float position_ = 0;
  uint64_t playId_ = 0;  // changes at each Play, lets the mixer restart
};

// What the mixer needs of one playing source, copied once a frame.
struct Voice {
  ClipPtr clip;
  float gain;        // volume x listener, 0 when muted
  float position;    // seconds
  bool loop;
  uint64_t id;
  uint64_t playId;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void Submit(const std::vector<Voice>& voices) = 0;
};

class AudioSystem {
 public:
  // The global listener volume (0..1); not stored.
  float listenerVolume = 1;
  bool paused = false;

  void Add(AudioSource* s) { sources_.push_back(s); }
  void Remove(AudioSource* s);
  // Advances every playing source by dt seconds of real time.
  void Advance(float dt);
  void SetBackend(std::unique_ptr<AudioBackend> b) { backend_ = std::move(b); }
  const std::vector<AudioSource*>& sources() const { return sources_; }
  int playingCount() const;

 private:
  std::vector<AudioSource*> sources_;
  std::unique_ptr<AudioBackend> backend_;
  std::vector<Voice> voices_;
};

}  // namespace racer
