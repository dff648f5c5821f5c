// Interface sounds: short, soft, and clearly different from one another so
// a player can tell a plain click from a reward.
#include "sounds.h"

namespace synth {

Buffer MakeButton() {
  Buffer b(Samples(0.08));
  Osc body, overtone;
  Noise noise(7);
  Svf tick, soften;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    // A tiny drop in pitch is what makes a blip read as a "pop".
    float f = 380.f + 900.f * std::exp(-t / 0.006f);
    float v = body.Sine(f) * AttackDecay(t, 0.001f, 0.016f);
    v += 0.25f * overtone.Sine(f * 2.3f) * AttackDecay(t, 0.0005f, 0.006f);
    float click = tick.Bandpass(noise.Next(), 3200.f, 1.2f) * AttackDecay(t, 0.0003f, 0.0025f) * 0.5f;
    b[i] = soften.Lowpass(v + click, 5000.f);
  }
  return b;
}

Buffer MakeFdBtn() {
  Buffer b(Samples(0.3));
  Osc pop, tone, bell;
  Svf soft;
  const float first = Mtof(83), second = Mtof(88);  // B5 then E6: the classic coin interval
  const float split = 0.065f;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    // The bag opening: a quick downward blip under the coin.
    float bag = pop.Sine(220.f + 500.f * std::exp(-t / 0.01f)) * AttackDecay(t, 0.001f, 0.02f) * 0.8f;
    bool ring = t >= split;
    float f = ring ? second : first;
    float env = ring ? AttackDecay(t - split, 0.002f, 0.09f) : AttackDecay(t - 0.005f, 0.002f, 0.2f);
    float coin = soft.Lowpass(tone.Square(f), 4500.f) * env * 0.5f;
    float shimmer = bell.Sine(f * 2.f) * env * env * 0.25f;
    b[i] = bag + coin + shimmer;
  }
  return b;
}

Buffer MakeTurbo() {
  Buffer b(Samples(1.2));
  Osc whine, whine2, wobble;
  Noise intakeNoise(11), valveNoise(23);
  Svf intake, valve, valveTone;
  const float spoolEnd = 0.88f;  // the throttle closes here and the valve blows off
  for (size_t i = 0; i < b.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float s = Clamp01(t / spoolEnd);
    float boost = std::pow(s, 0.6f);

    // Spool: the compressor's whine climbs with boost, air rushing with it.
    float wob = 1.f + 0.004f * wobble.Sine(9.f);
    float f = 600.f + 2600.f * boost;
    float tone = whine.Sine(f * wob) * 0.6f + whine2.Sine(2.f * f * wob) * 0.15f;
    float rush = intake.Bandpass(intakeNoise.Next(), 300.f + 3000.f * boost, 1.2f) * 1.2f;
    float spoolAmp = t < spoolEnd ? (0.15f + 0.85f * s) * std::min(1.f, t / 0.05f)
                                  : std::exp(-(t - spoolEnd) / 0.04f);
    float spool = (tone * 0.35f + rush * 0.5f) * spoolAmp;

    // Blow-off: a bright hiss with a little flutter as the pressure dumps.
    float tb = t - (spoolEnd - 0.01f);
    float blow = 0;
    if (tb >= 0) {
      float amp = AttackDecay(tb, 0.008f, 0.11f);
      float flutter = 1.f - 0.5f * (0.5f + 0.5f * std::sin(2.f * kPi * 28.f * tb)) * std::exp(-tb / 0.15f);
      float hiss = valve.Highpass(valveNoise.Next(), 1800.f);
      hiss = valveTone.Bandpass(hiss, 6000.f - 3000.f * Clamp01(tb / 0.3f), 0.9f);
      blow = hiss * amp * flutter * 1.6f;
    }
    b[i] = spool + blow;
  }
  return b;
}

}  // namespace synth
