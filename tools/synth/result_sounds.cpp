// The two result stingers. The win is a bright major fanfare that climbs;
// the loss is the descending "wah wah wah waaah" everybody recognises.
#include "sounds.h"

namespace synth {
namespace {

// A brass-like voice: detuned saws whose filter opens with loudness.
void BrassNote(Buffer& out, float start, float length, float midi, float gain) {
  Buffer note(Samples(length + 0.35f));
  Osc a(0.f), b(0.37f), c(0.71f), vib;
  Svf lp;
  const float f0 = Mtof(midi);
  for (size_t i = 0; i < note.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float env = Adsr(t, length, 0.012f, 0.12f, 0.7f, 0.12f);
    float depth = 0.004f * Clamp01((t - 0.25f) / 0.2f);  // vibrato only on held notes
    float f = f0 * (1.f + depth * vib.Sine(5.5f));
    float x = a.Saw(f * 0.997f) + b.Saw(f * 1.003f) + 0.3f * c.Triangle(f);
    float cutoff = 700.f + 4200.f * env * (1.f + 0.4f * std::exp(-t / 0.05f));
    note[i] = lp.Lowpass(x, cutoff, 0.8f) * env * gain;
  }
  Fade(note, 0, 0.02f);
  MixInto(out, note, Samples(start));
}

// A glassy bell: a partial at an inharmonic ratio gives the shine.
void BellNote(Buffer& out, float start, float midi, float gain) {
  Buffer note(Samples(0.9f));
  Osc a, b;
  const float f = Mtof(midi);
  for (size_t i = 0; i < note.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    note[i] = (a.Sine(f) * AttackDecay(t, 0.002f, 0.25f) + 0.3f * b.Sine(f * 2.76f) * AttackDecay(t, 0.001f, 0.07f)) * gain;
  }
  MixInto(out, note, Samples(start));
}

void Cymbal(Buffer& out, float start, float gain) {
  Buffer note(Samples(1.0f));
  Noise n(99);
  Svf hp, shape;
  for (size_t i = 0; i < note.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float x = hp.Highpass(n.Next(), 5000.f);
    note[i] = shape.Bandpass(x, 8000.f, 0.6f) * AttackDecay(t, 0.002f, 0.35f) * gain;
  }
  MixInto(out, note, Samples(start));
}

void AddRoom(Buffer& b, float send) {
  Reverb room(0.8f, 0.3f);
  for (float& v : b) v += room.Process(v) * send;
}

}  // namespace

Buffer MakeWin() {
  Buffer b(Samples(1.5f), 0.f);
  // Up the major triad to the octave, then hold the full chord.
  const float arp[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) {
    float at = 0.09f * i;
    BrassNote(b, at, 0.08f, arp[i], 0.22f);
    BellNote(b, at, arp[i] + 12, 0.18f);
  }
  const float chordAt = 0.38f;
  for (float m : {60.f, 72.f, 76.f, 79.f, 84.f}) BrassNote(b, chordAt, 0.78f, m, m < 70 ? 0.14f : 0.12f);
  BellNote(b, chordAt, 96, 0.2f);
  BellNote(b, chordAt + 0.09f, 91, 0.12f);
  Cymbal(b, chordAt, 0.35f);
  AddRoom(b, 0.3f);
  b.resize(Samples(1.5f));
  return b;
}

Buffer MakeLost() {
  Buffer b(Samples(1.5f), 0.f);
  // D4, C#4, C4, then a long B3 that wobbles and sags.
  struct Step {
    float at, length, midi;
  };
  const Step steps[] = {{0.02f, 0.22f, 62}, {0.29f, 0.22f, 61}, {0.56f, 0.22f, 60}, {0.83f, 0.58f, 59}};
  for (const Step& s : steps) {
    bool last = &s == &steps[3];
    Buffer note(Samples(s.length + 0.3f));
    Osc saw, square, vib;
    Svf mute, body;
    for (size_t i = 0; i < note.size(); ++i) {
      float t = static_cast<float>(i) / kRate;
      // Lips start a little flat and settle on the note.
      float cents = -40.f * std::exp(-t / 0.035f);
      if (last) {
        cents += 50.f * Clamp01((t - 0.1f) / 0.3f) * vib.Sine(5.f);
        cents -= 60.f * Clamp01((t - 0.28f) / 0.3f);
      }
      float f = Mtof(s.midi) * std::pow(2.f, cents / 1200.f);
      float x = saw.Saw(f) * 0.7f + square.Square(f, 0.3f) * 0.3f;
      // The plunger mute: closed, opened ("wah"), closing again at the end.
      float open = (1.f - std::exp(-t / 0.05f)) * Clamp01((s.length + 0.04f - t) / 0.12f);
      float cutoff = 300.f + 1500.f * open;
      float y = mute.Lowpass(x, cutoff, 2.2f);
      y = body.Lowpass(y, 2500.f);
      note[i] = y * Adsr(t, s.length, 0.03f, 0.1f, 0.8f, 0.05f) * 0.5f;
    }
    Fade(note, 0, 0.02f);
    MixInto(b, note, Samples(s.at));
  }
  AddRoom(b, 0.15f);
  b.resize(Samples(1.5f));
  return b;
}

}  // namespace synth
