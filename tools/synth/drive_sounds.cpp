// The drive's sounds: the engine's running note (a loop the game pitches
// with the revs), the tyres' squeal (a loop whose volume follows the slide)
// and the knock of an impact.
#include "sounds.h"

namespace synth {
namespace {

// Crossfades the tail of an over-long render into its head: a seamless loop
// of `seconds`.
Buffer Looped(Buffer b, float seconds) {
  const int n = Samples(seconds);
  const int tail = static_cast<int>(b.size()) - n;
  Buffer out(b.begin(), b.begin() + n);
  for (int i = 0; i < tail; ++i) {
    float w = static_cast<float>(i) / static_cast<float>(tail);
    out[i] = out[i] * w + b[n + i] * (1 - w);
  }
  return out;
}

}  // namespace

// Four cylinders at 1500 rpm fire 50 times a second: a pulse train through
// a low resonant filter, with a throaty second order and a little intake
// noise. The game plays it at rpm / 1500.
Buffer MakeEngineLoop() {
  const float seconds = 1.0f, extra = 0.2f;
  Buffer b(Samples(seconds + extra));
  Osc fire, half, rumble;
  Noise n(4711);
  Svf body, air;
  for (size_t i = 0; i < b.size(); ++i) {
    float pulse = fire.Square(50.f, 0.18f) * 0.6f + half.Saw(25.f) * 0.35f + rumble.Sine(100.f) * 0.25f;
    float x = body.Lowpass(pulse, 420.f, 1.6f);
    x += air.Bandpass(n.Next(), 900.f, 0.9f) * 0.12f;
    b[i] = x;
  }
  return Looped(b, seconds);
}

// Rubber sliding on tarmac: narrow noise bands that wander a little.
Buffer MakeTyreLoop() {
  const float seconds = 1.0f, extra = 0.2f;
  Buffer b(Samples(seconds + extra));
  Noise n(1234);
  Svf a, c;
  Osc wobble;
  for (size_t i = 0; i < b.size(); ++i) {
    float w = wobble.Sine(3.f);
    float x = n.Next();
    b[i] = a.Bandpass(x, 1900.f + 180.f * w, 0.08f) * 0.8f + c.Bandpass(x, 3100.f - 150.f * w, 0.06f) * 0.5f;
  }
  return Looped(b, seconds);
}

// A bump into something: a low thud with a short metallic ring and grit.
Buffer MakeImpact() {
  Buffer b(Samples(0.45f));
  Osc thud, ring1, ring2;
  Noise n(77);
  Svf grit;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float f = 55.f + 90.f * std::exp(-t / 0.03f);
    float x = thud.Sine(f) * AttackDecay(t, 0.002f, 0.12f);
    x += (ring1.Sine(740.f) * 0.25f + ring2.Sine(1130.f) * 0.18f) * AttackDecay(t, 0.001f, 0.09f);
    x += grit.Bandpass(n.Next(), 2500.f, 0.5f) * AttackDecay(t, 0.001f, 0.04f) * 0.6f;
    b[i] = x;
  }
  return b;
}

}  // namespace synth
