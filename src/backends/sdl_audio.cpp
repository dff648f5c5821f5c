#include "backends/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log.h"

namespace racer {

// ---- VoiceMixer -----------------------------------------------------------------

VoiceMixer::VoiceMixer(int outputRate)
    : rate_(outputRate > 0 ? outputRate : 44100),
      // About 5 ms to follow a change: fast enough to feel immediate, slow
      // enough that a step in gain is not heard as a click.
      ramp_(1.f - std::exp(-1.f / (0.005f * static_cast<float>(rate_)))) {}

int VoiceMixer::voiceCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(tracks_.size());
}

void VoiceMixer::Submit(const std::vector<Voice>& voices) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (Track& t : tracks_) t.seen = false;
  for (const Voice& v : voices) {
    if (!v.clip || v.clip->sampleRate <= 0 || v.clip->channels <= 0 || v.clip->samples.size() < size_t(v.clip->channels))
      continue;
    const double frames = static_cast<double>(v.clip->samples.size() / v.clip->channels);
    const double modelCursor = std::clamp(static_cast<double>(v.position) * v.clip->sampleRate, 0.0, frames);
    auto it = std::find_if(tracks_.begin(), tracks_.end(), [&](const Track& t) { return t.id == v.id && !t.stopping; });
    if (it != tracks_.end() && it->playId == v.playId && it->clip == v.clip) {
      Track& t = *it;
      double drift = modelCursor - t.cursor;
      if (t.loop) drift = std::remainder(drift, frames);
      if (!t.done && std::fabs(drift) > kResyncSeconds * v.clip->sampleRate) t.cursor = modelCursor;
      t.target = v.gain;
      t.pitch = v.pitch;
      t.loop = v.loop;
      t.seen = true;
      continue;
    }
    if (it != tracks_.end()) {
      // Restarted: the old play fades out under the new one.
      it->stopping = true;
      it->target = 0;
      it->seen = true;
    }
    // From its first sample a clip starts at full gain (its attack is part of
    // the sound); joined midway it fades in.
    const bool fromStart = modelCursor <= 0;
    tracks_.push_back({v.clip, v.id, v.playId, modelCursor, fromStart ? v.gain : 0.f, v.gain, v.pitch, v.loop, false,
                       false, true});
  }
  for (Track& t : tracks_)
    if (!t.seen) {
      t.stopping = true;
      t.target = 0;
    }
  // Clips are released here, on the game thread, never in the audio callback.
  std::erase_if(tracks_, [](const Track& t) { return t.done && (t.stopping || !t.seen); });
}

void VoiceMixer::Mix(float* stereo, int frames) {
  std::fill(stereo, stereo + 2 * frames, 0.f);
  std::lock_guard<std::mutex> lock(mutex_);
  for (Track& t : tracks_)
    if (!t.done) MixTrack(t, stereo, frames);
  for (int i = 0; i < 2 * frames; ++i) stereo[i] = std::clamp(stereo[i], -1.f, 1.f);
}

void VoiceMixer::MixTrack(Track& t, float* stereo, int frames) {
  const AudioClip& c = *t.clip;
  const int channels = c.channels;
  const size_t n = c.samples.size() / channels;
  const double step = static_cast<double>(c.sampleRate) / rate_ * t.pitch;
  const double length = static_cast<double>(n);
  auto sample = [&](size_t frame, int channel) { return c.samples[frame * channels + channel]; };
  for (int i = 0; i < frames; ++i) {
    if (!t.loop && (t.cursor < 0 || t.cursor >= length)) {
      t.done = true;
      return;
    }
    t.gain += (t.target - t.gain) * ramp_;
    if (t.stopping && t.gain < 1e-4f) {
      t.done = true;
      return;
    }
    const size_t i0 = std::min(static_cast<size_t>(t.cursor), n - 1);
    const float frac = static_cast<float>(t.cursor - static_cast<double>(i0));
    const bool last = i0 + 1 >= n;
    // Past the last frame a loop continues at its start, a one-shot into silence.
    auto at = [&](int ch) {
      float a = sample(i0, ch);
      float b = last ? (t.loop ? sample(0, ch) : 0.f) : sample(i0 + 1, ch);
      return a + (b - a) * frac;
    };
    const float left = at(0);
    const float right = channels > 1 ? at(1) : left;
    stereo[2 * i] += left * t.gain;
    stereo[2 * i + 1] += right * t.gain;
    t.cursor += step;
    if (t.loop && (t.cursor >= length || t.cursor < 0)) {
      t.cursor = std::fmod(t.cursor, length);
      if (t.cursor < 0) t.cursor += length;
    }
  }
}

// ---- SdlAudioBackend ------------------------------------------------------------

SdlAudioBackend::~SdlAudioBackend() {
  if (device_) SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::Callback(void* self, uint8_t* stream, int bytes) {
  auto* backend = static_cast<SdlAudioBackend*>(self);
  backend->mixer_.Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

std::unique_ptr<AudioBackend> OpenSdlAudio() {
  auto silent = [](const std::string& why) -> std::unique_ptr<AudioBackend> {
    Log::Info("audio: " + why);
    Log::Info("no audio device: running silent");
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return silent(SDL_GetError());
  std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
  SDL_AudioSpec want{}, have{};
  want.freq = SdlAudioBackend::kOutputRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;  // about 23 ms: short enough for a click to feel instant
  want.callback = &SdlAudioBackend::Callback;
  want.userdata = backend.get();
  // No allowed changes: SDL converts to whatever the device really takes.
  backend->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!backend->device_) {
    std::string error = SDL_GetError();
    backend.reset();
    return silent(error);
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  Log::Info(std::string("audio: ") + (driver ? driver : "?") + " output, 44100 Hz stereo");
  SDL_PauseAudioDevice(backend->device_, 0);
  return backend;
}

}  // namespace racer
