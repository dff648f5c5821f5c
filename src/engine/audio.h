// Audio sources and the listener. The model here is complete: a playing
// source has a position that advances with real time and stops at the clip's
// end. A backend (SDL) mixes what the model says is playing.
#pragma once
#include <memory>
#include <vector>

#include "gameobject.h"
#include "resources.h"

namespace racer {

class AudioSystem;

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
  void OnEnable() override;  // plays when playOnAwake, as each activation does
  void OnDisable() override;
  void OnDestroy() override;
  ~AudioSource() override;

 private:
  friend class AudioSystem;
  AudioSystem* system_ = nullptr;  // set while registered
  uint64_t id_ = 0;                // the mixer follows a source by this
  bool playing_ = false;
  bool fresh_ = false;  // started since the last Advance: hand it over from its start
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
  float pitch = 1;   // playback speed, 1 = the clip's own rate
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void Submit(const std::vector<Voice>& voices) = 0;
  // Bytes the mixer holds of its own (streamed clips read ahead).
  virtual int64_t memoryBytes() const { return 0; }
};

class AudioSystem {
 public:
  AudioSystem() = default;
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The global listener volume (0..1); not stored.
  float listenerVolume = 1;
  // Holds every sound where it is and hands the mixer nothing until cleared.
  bool paused = false;

  void Add(AudioSource* s);
  void Remove(AudioSource* s);
  // Advances every playing source by dt seconds of real time.
  void Advance(float dt);
  void SetBackend(std::unique_ptr<AudioBackend> b) { backend_ = std::move(b); }
  AudioBackend* backend() const { return backend_.get(); }
  const std::vector<AudioSource*>& sources() const { return sources_; }
  // Sounds playing now: sources and their one-shots.
  int playingCount() const;
  // What the last Advance handed to the mixer.
  const std::vector<Voice>& voices() const { return voices_; }

 private:
  friend class AudioSource;
  // A one-shot plays on its own, with its owner's volume, pitch and mute.
  struct OneShot {
    AudioSource* owner;
    ClipPtr clip;
    float volumeScale;
    float position;
    uint64_t id;
    bool fresh;
  };
  void AddOneShot(AudioSource* owner, ClipPtr clip, float volumeScale);
  void StopOneShots(const AudioSource* owner);

  std::vector<AudioSource*> sources_;
  std::vector<OneShot> oneShots_;
  std::unique_ptr<AudioBackend> backend_;
  std::vector<Voice> voices_;
};

}  // namespace racer
