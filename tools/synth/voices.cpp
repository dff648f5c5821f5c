// Voice calls by formant synthesis: a glottal pulse train (and breath noise
// for the "h") through a cascade of vocal-tract resonators whose formants
// glide from one vowel to the next. Each call is a list of key frames.
#include <vector>

#include "sounds.h"

namespace synth {
namespace {

struct Formants {
  float f1, f2, f3;
};

// Average formants of a bright, younger voice.
constexpr Formants kI{310, 2790, 3310};      // "ee"
constexpr Formants kEy{400, 2500, 3050};     // end of "ay"
constexpr Formants kE{610, 2330, 2990};      // "eh"
constexpr Formants kAe{860, 2050, 2850};     // "a" as in "cat"
constexpr Formants kA{850, 1220, 2810};      // "ah"
constexpr Formants kO{500, 880, 2700};       // "oh"
constexpr Formants kU{470, 1160, 2680};      // "u" as in "book"
constexpr Formants kUu{370, 950, 2670};      // "oo"
constexpr Formants kEr{560, 1600, 2800};     // neutral "uh"
constexpr Formants kW{330, 700, 2600};       // rounded lips of "w"
constexpr Formants kVelar{350, 1900, 2100};  // tongue against the soft palate, "g"

struct Key {
  float t;
  Formants f;
  float voice;   // glottal pulse level
  float breath;  // aspiration noise level
  float pitch;   // Hz
  float burst = 0;  // release burst of a stop consonant
};

Key At(const std::vector<Key>& keys, float t) {
  if (t <= keys.front().t) return keys.front();
  for (size_t i = 1; i < keys.size(); ++i) {
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    if (t <= b.t) {
      float u = (t - a.t) / (b.t - a.t);
      return {t,
              {Lerp(a.f.f1, b.f.f1, u), Lerp(a.f.f2, b.f.f2, u), Lerp(a.f.f3, b.f.f3, u)},
              Lerp(a.voice, b.voice, u),
              Lerp(a.breath, b.breath, u),
              Lerp(a.pitch, b.pitch, u),
              Lerp(a.burst, b.burst, u)};
    }
  }
  return keys.back();
}

// Rosenberg's glottal flow: slow opening, fast closing, closed rest. The
// abrupt closure is what excites the vocal tract.
float GlottalFlow(float p) {
  const float rise = 0.4f, fall = 0.16f;
  if (p < rise) return 0.5f * (1.f - std::cos(kPi * p / rise));
  if (p < rise + fall) return std::cos(0.5f * kPi * (p - rise) / fall);
  return 0.f;
}

Buffer Speak(const std::vector<Key>& keys, float length, uint32_t seed, float burstFreq) {
  Buffer out(Samples(length));
  Noise noise(seed);
  Resonator r1, r2, r3, r4;
  Svf burstBand;
  Osc vibrato;
  float phase = 0, prevFlow = 0, jitter = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    Key k = At(keys, t);
    float f0 = k.pitch * (1.f + 0.012f * vibrato.Sine(5.2f) + jitter);
    phase += f0 / kRate;
    if (phase >= 1.f) {
      phase -= 1.f;
      jitter = 0.006f * noise.Next();  // no two periods alike, or it sounds like a buzzer
    }
    float flow = GlottalFlow(phase);
    float pulse = (flow - prevFlow) * 30.f;
    prevFlow = flow;
    float n = noise.Next();
    float excitation = pulse * k.voice + n * (k.breath + 0.04f * k.voice * flow);
    float y = r1.Process(excitation, k.f.f1, 80.f);
    y = r2.Process(y, k.f.f2, 100.f);
    y = r3.Process(y, k.f.f3, 140.f);
    y = r4.Process(y, 3600.f, 250.f);
    y += burstBand.Bandpass(noise.Next(), burstFreq, 2.f) * k.burst;
    out[i] = y;
  }
  return out;
}

}  // namespace

Buffer MakeVoice(int which) {
  switch (which) {
    case 1:  // "hey!": breathy h, then "eh" rising into "ee"
      return Speak({{0.00f, kE, 0, 0, 240},
                    {0.01f, kE, 0, 0.5f, 240},
                    {0.075f, kE, 0, 0.55f, 240},
                    {0.10f, kE, 1, 0.08f, 250},
                    {0.20f, kE, 1, 0.03f, 300},
                    {0.30f, kEy, 0.9f, 0.03f, 290},
                    {0.40f, kI, 0.6f, 0.03f, 250},
                    {0.48f, kI, 0, 0.02f, 230},
                    {0.50f, kI, 0, 0, 230}},
                   0.5f, 101, 0);
    case 2:  // "go!": a velar burst, then "oh" closing to "oo"
      return Speak({{0.00f, kVelar, 0, 0, 240},
                    {0.02f, kVelar, 0, 0, 240},
                    {0.025f, kVelar, 0, 0, 240, 1.0f},
                    {0.04f, kVelar, 0, 0.25f, 240, 0},
                    {0.055f, {400, 1500, 2300}, 0.7f, 0.05f, 250},
                    {0.12f, kO, 1, 0.02f, 260},
                    {0.28f, kO, 1, 0.02f, 230},
                    {0.40f, kU, 0.8f, 0.02f, 200},
                    {0.47f, kUu, 0, 0.01f, 185},
                    {0.50f, kUu, 0, 0, 185}},
                   0.5f, 202, 1700.f);
    case 3:  // "yeah!": glide from "ee" through "eh" to an open "a"
      return Speak({{0.00f, kI, 0, 0, 230},
                    {0.02f, kI, 0.6f, 0.02f, 230},
                    {0.06f, kI, 1, 0.02f, 240},
                    {0.14f, kE, 1, 0.02f, 280},
                    {0.24f, kAe, 1, 0.03f, 300},
                    {0.34f, kAe, 0.9f, 0.03f, 260},
                    {0.42f, kEr, 0.5f, 0.03f, 220},
                    {0.48f, kEr, 0, 0.01f, 210},
                    {0.50f, kEr, 0, 0, 210}},
                   0.5f, 303, 0);
    default:  // "wow!": rounded lips open to "ah" and round again
      return Speak({{0.00f, kW, 0, 0, 210},
                    {0.02f, kW, 0.6f, 0.01f, 210},
                    {0.07f, kW, 1, 0.01f, 220},
                    {0.18f, kA, 1, 0.03f, 290},
                    {0.28f, kA, 1, 0.03f, 300},
                    {0.38f, kU, 0.85f, 0.02f, 240},
                    {0.46f, kUu, 0.2f, 0.01f, 200},
                    {0.50f, kUu, 0, 0, 195}},
                   0.5f, 404, 0);
  }
}

}  // namespace synth
