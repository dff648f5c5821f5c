#include "backends/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log.h"

namespace racer {

// ---- VoiceMixer -----------------------------------------------------------------

namespace {

// Frames of a stream the audio thread reads at once when the game's thread
// has not read far enough ahead (a long stall).
constexpr int kStallReadFrames = 2048;

bool Playable(const AudioClip* c) { return c && c->sampleRate > 0 && c->channels > 0 && c->frameCount() >= 1; }

// Play frames [from, from + count) of a clip (its frame p, or p mod its
// length when it loops; silence past a one-shot's end) into `out`.
void ReadPlayFrames(const AudioClip& c, bool loop, int64_t from, int64_t count, float* out) {
  const WavStream& s = *c.stream;
  const int64_t n = s.frames();
  const int ch = c.channels;
  while (count > 0) {
    const int64_t frame = loop ? ((from % n) + n) % n : from;
    int64_t piece = frame >= 0 && frame < n ? std::min(count, n - frame) : count;
    int got = 0;
    if (frame >= 0 && frame < n) got = s.Read(frame, static_cast<int>(piece), out);
    else if (frame < 0) piece = std::min(piece, -frame);
    std::fill(out + static_cast<int64_t>(got) * ch, out + piece * ch, 0.f);  // past the end, or unreadable
    out += piece * ch;
    from += piece;
    count -= piece;
  }
}

}  // namespace

VoiceMixer::VoiceMixer(int outputRate)
    : scratch_(static_cast<size_t>(kStallReadFrames) * 2),
      rate_(outputRate > 0 ? outputRate : 44100),
      // About 5 ms to follow a change: fast enough to feel immediate, slow
      // enough that a step in gain is not heard as a click.
      ramp_(1.f - std::exp(-1.f / (0.005f * static_cast<float>(rate_)))) {}

int64_t VoiceMixer::streamBytes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  int64_t sum = 0;
  for (const Track& t : tracks_) sum += static_cast<int64_t>(t.ring.capacity() * sizeof(float));
  return sum;
}

int VoiceMixer::voiceCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(tracks_.size());
}

void VoiceMixer::Submit(const std::vector<Voice>& voices) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (Track& t : tracks_) t.seen = false;
  for (const Voice& v : voices) {
    if (!Playable(v.clip.get())) continue;
    const double frames = static_cast<double>(v.clip->frameCount());
    const double modelCursor = std::clamp(static_cast<double>(v.position) * v.clip->sampleRate, 0.0, frames);
    auto it = std::find_if(tracks_.begin(), tracks_.end(), [&](const Track& t) { return t.id == v.id && !t.stopping; });
    if (it != tracks_.end() && it->playId == v.playId && it->clip == v.clip) {
      Track& t = *it;
      double drift = modelCursor - t.cursor;
      if (t.loop) drift = std::remainder(drift, frames);
      if (!t.done && std::fabs(drift) > kResyncSeconds * v.clip->sampleRate) t.cursor = modelCursor;
      t.target = v.gain;
      t.pitch = v.pitch;
      if (t.loop != v.loop) t.ringBegin = t.ringEnd;  // what was read ahead assumed the other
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
    Track t{v.clip, v.id, v.playId, modelCursor, fromStart ? v.gain : 0.f, v.gain, v.pitch, v.loop, false, false, true,
            {}, 0, 0, 0, 0};
    if (v.clip->stream) {
      t.ringFrames = std::max<int64_t>(kStallReadFrames * 2, static_cast<int64_t>(kStreamAheadSeconds * v.clip->sampleRate));
      t.ring.assign(static_cast<size_t>(t.ringFrames * v.clip->channels), 0.f);
    }
    tracks_.push_back(std::move(t));
  }
  for (Track& t : tracks_)
    if (!t.seen) {
      t.stopping = true;
      t.target = 0;
    }
  // Clips are released here, on the game thread, never in the audio callback.
  std::erase_if(tracks_, [](const Track& t) { return t.done && (t.stopping || !t.seen); });
  ReadStreamsAhead(lock);
}

void VoiceMixer::ReadStreamsAhead(std::unique_lock<std::mutex>& lock) {
  // What each streamed track lacks, noted under the lock; the file is read
  // without it, so the audio thread never waits for a disk.
  struct Job {
    size_t track;
    uint64_t playId;
    ClipPtr clip;
    bool loop;
    int64_t from, count;
    std::vector<float> frames;
  };
  std::vector<Job> jobs;
  for (size_t i = 0; i < tracks_.size(); ++i) {
    Track& t = tracks_[i];
    if (!t.clip->stream || t.done) continue;
    if (t.clip->stream->TakeFailure())
      Log::Error("audio: " + t.clip->stream->file() + " can no longer be read; playing silence");
    const int64_t at = t.laps * t.clip->stream->frames() + static_cast<int64_t>(std::floor(t.cursor));
    const bool held = at >= t.ringBegin && at <= t.ringEnd;
    const int64_t from = held ? t.ringEnd : at, upTo = at + t.ringFrames;
    // A frame's worth is not worth a read: wait until a tenth is missing.
    if (upTo - from < t.ringFrames / 10) continue;
    jobs.push_back({i, t.playId, t.clip, t.loop, from, upTo - from, {}});
  }
  if (jobs.empty()) return;
  lock.unlock();
  for (Job& j : jobs) {
    j.frames.resize(static_cast<size_t>(j.count * j.clip->channels));
    ReadPlayFrames(*j.clip, j.loop, j.from, j.count, j.frames.data());
  }
  lock.lock();
  // Tracks are added and removed only by Submit, on this thread: the
  // indices still hold. The audio thread may have moved on meanwhile.
  for (const Job& j : jobs) {
    Track& t = tracks_[j.track];
    if (t.playId != j.playId || t.clip != j.clip || t.loop != j.loop) continue;
    const int64_t at = t.laps * t.clip->stream->frames() + static_cast<int64_t>(std::floor(t.cursor));
    if (at < t.ringBegin || at > t.ringEnd) t.ringBegin = t.ringEnd = std::max(at, j.from);
    t.ringBegin = std::max(t.ringBegin, at);
    const int ch = t.clip->channels;
    for (int64_t p = std::max(t.ringEnd, j.from); p < j.from + j.count && p < t.ringBegin + t.ringFrames; ++p) {
      if (p != t.ringEnd) break;  // not contiguous with what is held
      std::copy_n(&j.frames[static_cast<size_t>((p - j.from) * ch)], ch, &t.ring[static_cast<size_t>((p % t.ringFrames) * ch)]);
      ++t.ringEnd;
    }
  }
}

float VoiceMixer::StreamSample(Track& t, int64_t p, int channel) {
  const int ch = t.clip->channels;
  if (p < t.ringBegin || p >= t.ringEnd) {
    // Missing: read on from here now, so the music goes on (a stall of the
    // game's thread, or a jump), into the buffer made for it up front.
    if (p < t.ringBegin || p > t.ringEnd) t.ringBegin = t.ringEnd = p;
    t.ringBegin = p;
    const int64_t count = std::min<int64_t>(kStallReadFrames, t.ringFrames - (t.ringEnd - t.ringBegin));
    ReadPlayFrames(*t.clip, t.loop, t.ringEnd, count, scratch_.data());
    for (int64_t i = 0; i < count; ++i, ++t.ringEnd)
      std::copy_n(&scratch_[static_cast<size_t>(i * ch)], ch, &t.ring[static_cast<size_t>((t.ringEnd % t.ringFrames) * ch)]);
    if (p >= t.ringEnd) return 0.f;
  }
  return t.ring[static_cast<size_t>((p % t.ringFrames) * ch + channel)];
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
  const size_t n = static_cast<size_t>(c.frameCount());
  const double step = static_cast<double>(c.sampleRate) / rate_ * t.pitch;
  const double length = static_cast<double>(n);
  // Frame `frame` of this lap; n is the next lap's first.
  auto sample = [&](size_t frame, int channel) {
    if (c.stream) return StreamSample(t, t.laps * static_cast<int64_t>(n) + static_cast<int64_t>(frame), channel);
    return c.samples[(frame % n) * channels + channel];
  };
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
      float b = last && !t.loop ? 0.f : sample(i0 + 1, ch);
      return a + (b - a) * frac;
    };
    const float left = at(0);
    const float right = channels > 1 ? at(1) : left;
    stereo[2 * i] += left * t.gain;
    stereo[2 * i + 1] += right * t.gain;
    t.cursor += step;
    if (t.loop && (t.cursor >= length || t.cursor < 0)) {
      const double laps = std::floor(t.cursor / length);
      t.laps += static_cast<int64_t>(laps);
      t.cursor -= laps * length;
      if (t.cursor >= length || t.cursor < 0) t.cursor = 0;  // rounding at the edge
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
