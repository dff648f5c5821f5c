// The small set of building blocks every sound of the game is made from:
// band-limited oscillators, a state-variable filter, formant resonators,
// envelopes, a little reverb and an echo. Everything runs at one rate and is
// deterministic, so regenerating the sounds gives the same files.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace synth {

constexpr int kRate = 22050;
constexpr float kPi = 3.14159265358979f;
using Buffer = std::vector<float>;

inline int Samples(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }
inline float Mtof(float midi) { return 440.f * std::pow(2.f, (midi - 69.f) / 12.f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

// Adds `src` scaled by `gain` into `dst` starting at sample `at`, growing dst.
inline void MixInto(Buffer& dst, const Buffer& src, int at, float gain = 1) {
  if (at < 0) return;
  if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.f);
  for (size_t i = 0; i < src.size(); ++i) dst[at + i] += src[i] * gain;
}

// xorshift32: cheap, and the same sequence on every machine.
class Noise {
 public:
  explicit Noise(uint32_t seed = 1) : s_(seed ? seed : 1) {}
  float Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return static_cast<float>(s_ >> 8) * (2.f / 16777216.f) - 1.f;
  }

 private:
  uint32_t s_;
};

// PolyBLEP smooths the jump of a saw or square so it does not alias into
// audible whistles at our low sample rate.
inline float PolyBlep(float t, float dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.f;
  }
  if (t > 1.f - dt) {
    t = (t - 1.f) / dt;
    return t * t + t + t + 1.f;
  }
  return 0.f;
}

class Osc {
 public:
  explicit Osc(float startPhase = 0) : phase_(startPhase) {}
  float Sine(float freq) {
    float v = std::sin(2.f * kPi * phase_);
    Step(freq / kRate);
    return v;
  }
  float Saw(float freq) {
    float dt = freq / kRate;
    float v = 2.f * phase_ - 1.f - PolyBlep(phase_, dt);
    Step(dt);
    return v;
  }
  float Square(float freq, float width = 0.5f) {
    float dt = freq / kRate;
    float v = phase_ < width ? 1.f : -1.f;
    v += PolyBlep(phase_, dt);
    v -= PolyBlep(std::fmod(phase_ + 1.f - width, 1.f), dt);
    Step(dt);
    return v;
  }
  float Triangle(float freq) {
    float v = 4.f * std::fabs(phase_ - 0.5f) - 1.f;
    Step(freq / kRate);
    return v;
  }
  float phase() const { return phase_; }

 private:
  void Step(float dt) {
    phase_ += dt;
    while (phase_ >= 1.f) phase_ -= 1.f;
    while (phase_ < 0.f) phase_ += 1.f;
  }
  float phase_;
};

// Trapezoidal state-variable filter: stays stable while its cutoff sweeps
// every sample, which most of these sounds do.
class Svf {
 public:
  struct Out {
    float lp, bp, hp;
  };
  Out Process(float x, float cutoff, float q = 0.707f) {
    cutoff = std::clamp(cutoff, 10.f, 0.45f * kRate);
    float g = std::tan(kPi * cutoff / kRate);
    float k = 1.f / q;
    float a1 = 1.f / (1.f + g * (g + k));
    float a2 = g * a1;
    float a3 = g * a2;
    float v3 = x - ic2_;
    float v1 = a1 * ic1_ + a2 * v3;
    float v2 = ic2_ + a2 * ic1_ + a3 * v3;
    ic1_ = 2.f * v1 - ic1_;
    ic2_ = 2.f * v2 - ic2_;
    return {v2, v1, x - k * v1 - v2};
  }
  float Lowpass(float x, float cutoff, float q = 0.707f) { return Process(x, cutoff, q).lp; }
  float Bandpass(float x, float cutoff, float q = 0.707f) { return Process(x, cutoff, q).bp; }
  float Highpass(float x, float cutoff, float q = 0.707f) { return Process(x, cutoff, q).hp; }

 private:
  float ic1_ = 0, ic2_ = 0;
};

// A two-pole resonator with unity gain at DC, as used in cascade formant
// synthesis: one per formant of the vocal tract.
class Resonator {
 public:
  float Process(float x, float freq, float bandwidth) {
    float c = -std::exp(-2.f * kPi * bandwidth / kRate);
    float b = 2.f * std::exp(-kPi * bandwidth / kRate) * std::cos(2.f * kPi * freq / kRate);
    float a = 1.f - b - c;
    float y = a * x + b * y1_ + c * y2_;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  float y1_ = 0, y2_ = 0;
};

// Linear attack, then exponential decay with time constant `decay`.
inline float AttackDecay(float t, float attack, float decay) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

// Attack, decay to sustain while the gate is held, then release.
inline float Adsr(float t, float gate, float a, float d, float s, float r) {
  if (t < 0) return 0;
  auto held = [&](float u) {
    if (u < a) return u / a;
    return s + (1.f - s) * std::exp(-(u - a) / d);
  };
  if (t < gate) return held(t);
  return held(gate) * std::exp(-(t - gate) / r);
}

// Feedback echo with a darkening loop, times in samples.
class Echo {
 public:
  Echo(int delaySamples, float feedback, float damp) : line_(delaySamples, 0.f), feedback_(feedback), damp_(damp) {}
  float Process(float x) {
    float out = line_[pos_];
    lp_ += (out - lp_) * damp_;
    line_[pos_] = x + lp_ * feedback_;
    pos_ = (pos_ + 1) % line_.size();
    return out;
  }

 private:
  std::vector<float> line_;
  size_t pos_ = 0;
  float feedback_, damp_, lp_ = 0;
};

// A small Schroeder reverb (parallel damped combs, then allpasses), tuned
// for our rate. Enough to give the sounds a room instead of a dry box.
class Reverb {
 public:
  explicit Reverb(float room = 0.78f, float damp = 0.35f) : room_(room), damp_(damp) {
    const std::array<int, 4> combs{558, 594, 638, 678};
    const std::array<int, 2> alls{278, 220};
    for (int n : combs) combs_.push_back({std::vector<float>(n, 0.f), 0, 0.f});
    for (int n : alls) alls_.push_back({std::vector<float>(n, 0.f), 0});
  }
  float Process(float x) {
    float in = x * 0.25f;
    float out = 0;
    for (auto& c : combs_) {
      float y = c.line[c.pos];
      c.store = y * (1.f - damp_) + c.store * damp_;
      c.line[c.pos] = in + c.store * room_;
      c.pos = (c.pos + 1) % c.line.size();
      out += y;
    }
    for (auto& a : alls_) {
      float b = a.line[a.pos];
      a.line[a.pos] = out + b * 0.5f;
      a.pos = (a.pos + 1) % a.line.size();
      out = b - out;
    }
    return out;
  }

 private:
  struct Comb {
    std::vector<float> line;
    size_t pos;
    float store;
  };
  struct Allpass {
    std::vector<float> line;
    size_t pos;
  };
  std::vector<Comb> combs_;
  std::vector<Allpass> alls_;
  float room_, damp_;
};

// Final touches shared by every clip.
inline void RemoveDc(Buffer& b) {
  float x1 = 0, y1 = 0;
  const float r = 1.f - 2.f * kPi * 20.f / kRate;
  for (float& v : b) {
    float y = v - x1 + r * y1;
    x1 = v;
    y1 = y;
    v = y;
  }
}
inline void Normalize(Buffer& b, float peak) {
  float m = 0;
  for (float v : b) m = std::max(m, std::fabs(v));
  if (m <= 0) return;
  for (float& v : b) v *= peak / m;
}
inline void SoftClip(Buffer& b, float drive) {
  const float norm = std::tanh(drive);
  for (float& v : b) v = std::tanh(v * drive) / norm;
}
inline void Fade(Buffer& b, float inSeconds, float outSeconds) {
  int in = std::min<int>(Samples(inSeconds), b.size());
  int out = std::min<int>(Samples(outSeconds), b.size());
  for (int i = 0; i < in; ++i) b[i] *= static_cast<float>(i) / in;
  for (int i = 0; i < out; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / out;
}

}  // namespace synth
