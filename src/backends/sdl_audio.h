// Speakers through SDL2: the voices the audio model submits each frame are
// mixed into a float32 stereo stream at 44.1 kHz.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio.h"

namespace racer {

// Mixes submitted voices into a stereo stream. The game thread submits once a
// frame; the audio thread pulls samples in between. Each voice is followed by
// its id: a new playId restarts it, otherwise the mixer keeps its own cursor
// (smooth between frames) and only jumps to the model's position when the two
// have drifted apart, as after a seek. Clips at other rates are resampled by
// linear interpolation. Gain changes and stops are ramped, so nothing clicks.
// A streamed clip (the music) is read from its file ahead of where it plays,
// on the game thread and outside the lock; the audio thread reads only what
// a long stall of the game left missing.
class VoiceMixer {
 public:
  explicit VoiceMixer(int outputRate);
  // Game thread.
  void Submit(const std::vector<Voice>& voices);
  // Audio thread: writes `frames` interleaved stereo frames.
  void Mix(float* stereo, int frames);
  // Voices being followed, fading ones included.
  int voiceCount() const;
  int outputRate() const { return rate_; }

  // Model and mixer further apart than this are resynchronised.
  static constexpr double kResyncSeconds = 0.25;
  // How far ahead a streamed clip is read.
  static constexpr double kStreamAheadSeconds = 1.0;
  // Bytes of the streamed clips' read-ahead buffers.
  int64_t streamBytes() const;

 private:
  struct Track {
    ClipPtr clip;
    uint64_t id;
    uint64_t playId;
    double cursor;  // in clip frames
    float gain;     // current, ramps towards target
    float target;
    float pitch;
    bool loop;
    bool stopping;  // no longer submitted: fading out
    bool done;      // ran off the end or faded out
    bool seen;
    // A streamed clip's frames ahead of the cursor, by frame of the play
    // (counted on across loops): play frame k is at ring[k % ringFrames].
    std::vector<float> ring;
    int64_t ringFrames = 0, ringBegin = 0, ringEnd = 0;  // [ringBegin, ringEnd) held
    int64_t laps = 0;                                    // loops played
  };
  void MixTrack(Track& t, float* stereo, int frames);
  // A streamed track's sample at a frame of the play; read now if a stall
  // of the game's thread left it missing.
  float StreamSample(Track& t, int64_t playFrame, int channel);
  // Reads streamed tracks ahead of their cursors, the lock let go meanwhile.
  void ReadStreamsAhead(std::unique_lock<std::mutex>& lock);

  mutable std::mutex mutex_;
  std::vector<Track> tracks_;
  std::vector<float> scratch_;  // the audio thread's reads of a stream
  int rate_;
  float ramp_;  // per-sample smoothing coefficient
};

class SdlAudioBackend : public AudioBackend {
 public:
  static constexpr int kOutputRate = 44100;
  ~SdlAudioBackend() override;
  void Submit(const std::vector<Voice>& voices) override { mixer_.Submit(voices); }
  int64_t memoryBytes() const override { return mixer_.streamBytes(); }
  const VoiceMixer& mixer() const { return mixer_; }

 private:
  friend std::unique_ptr<AudioBackend> OpenSdlAudio();
  SdlAudioBackend() : mixer_(kOutputRate) {}
  static void Callback(void* self, uint8_t* stream, int bytes);

  VoiceMixer mixer_;
  uint32_t device_ = 0;
};

// Opens the default output device. Null when there is none: the game then
// runs silent, and says so once in the log.
std::unique_ptr<AudioBackend> OpenSdlAudio();

}  // namespace racer
