// The background music: an upbeat A-minor driving loop at 140 BPM, twelve
// bars (Am F C G three times). Bars 1-4 are the groove alone, 5-8 add the
// lead tune, 9-12 lift it an octave and end on a drum fill that runs back
// into bar 1.
//
// To make the loop seamless, the song is rendered twice in a row and the
// second pass is kept: its start then carries the echo and reverb tails of
// the end, exactly as a player looping the file hears it.
#include <vector>

#include "sounds.h"

namespace synth {
namespace {

constexpr double kStepSeconds = 60.0 / 140.0 / 4.0;  // a sixteenth note
constexpr int kBars = 12;
constexpr int kLoopSteps = kBars * 16;

int StepSample(int step) { return static_cast<int>(std::lround(step * kStepSeconds * kRate)); }
float StepTime(float steps) { return static_cast<float>(steps * kStepSeconds); }

// ---- instruments -------------------------------------------------------------

Buffer Kick() {
  Buffer b(Samples(0.35));
  Osc body;
  Noise n(5);
  Svf click;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float f = 48.f + 110.f * std::exp(-t / 0.03f);
    float v = body.Sine(f) * AttackDecay(t, 0.001f, 0.16f);
    v += click.Highpass(n.Next(), 2500.f) * AttackDecay(t, 0.0003f, 0.003f) * 0.4f;
    b[i] = std::tanh(1.5f * v);
  }
  return b;
}

Buffer Snare(uint32_t seed) {
  Buffer b(Samples(0.25));
  Osc tone;
  Noise n(seed);
  Svf band, air;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float x = n.Next();
    float v = tone.Sine(160.f + 40.f * std::exp(-t / 0.02f)) * AttackDecay(t, 0.001f, 0.05f) * 0.5f;
    v += band.Bandpass(x, 1800.f, 0.7f) * AttackDecay(t, 0.001f, 0.09f) * 0.9f;
    v += air.Highpass(x, 3000.f) * AttackDecay(t, 0.001f, 0.06f) * 0.4f;
    b[i] = v;
  }
  return b;
}

Buffer Hat(float decay, uint32_t seed) {
  Buffer b(Samples(decay * 5));
  Noise n(seed);
  Svf hp, shape;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float x = hp.Highpass(n.Next(), 7000.f);
    b[i] = shape.Bandpass(x, 9000.f, 0.8f) * AttackDecay(t, 0.0005f, decay);
  }
  return b;
}

Buffer Crash() {
  Buffer b(Samples(1.6));
  Noise n(77);
  Svf hp, shape;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float x = hp.Highpass(n.Next(), 4000.f);
    b[i] = shape.Bandpass(x, 7000.f, 0.5f) * AttackDecay(t, 0.002f, 0.45f);
  }
  return b;
}

Buffer Bass(float midi, float length) {
  Buffer b(Samples(length + 0.12f));
  Osc saw, sub;
  Svf lp;
  const float f = Mtof(midi);
  for (size_t i = 0; i < b.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float x = saw.Saw(f) + 0.5f * sub.Square(f * 0.5f);
    float cutoff = 250.f + 1300.f * AttackDecay(t, 0.003f, 0.07f);
    b[i] = lp.Lowpass(x, cutoff, 1.4f) * Adsr(t, length, 0.003f, 0.1f, 0.75f, 0.03f);
  }
  Fade(b, 0, 0.02f);  // no click where the tail is cut
  return b;
}

Buffer Pluck(float midi) {
  Buffer b(Samples(0.4));
  Osc sq, saw;
  Svf lp;
  const float f = Mtof(midi);
  for (size_t i = 0; i < b.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float x = sq.Square(f, 0.35f) * 0.6f + saw.Saw(f * 1.004f) * 0.4f;
    b[i] = lp.Lowpass(x, 800.f + 3500.f * std::exp(-t / 0.05f)) * AttackDecay(t, 0.002f, 0.13f);
  }
  Fade(b, 0, 0.02f);  // no click where the tail is cut
  return b;
}

Buffer Pad(const std::vector<float>& chord, float length) {
  Buffer b(Samples(length + 0.9f), 0.f);
  for (size_t n = 0; n < chord.size(); ++n) {
    Osc a(0.1f * n), c(0.5f + 0.1f * n), lfo(0.3f * n);
    Svf lp;
    const float f = Mtof(chord[n]);
    for (size_t i = 0; i < b.size(); ++i) {
      float t = static_cast<float>(i) / kRate;
      float x = a.Saw(f * 0.994f) + c.Saw(f * 1.006f);
      float cutoff = 1200.f + 300.f * lfo.Sine(0.5f);
      b[i] += lp.Lowpass(x, cutoff) * Adsr(t, length, 0.15f, 0.5f, 0.8f, 0.3f) / chord.size();
    }
  }
  Fade(b, 0, 0.02f);  // no click where the tail is cut
  return b;
}

Buffer Lead(float midi, float length) {
  Buffer b(Samples(length + 0.3f));
  Osc a, c(0.4f), sq(0.2f), vib;
  Svf lp;
  const float f0 = Mtof(midi);
  for (size_t i = 0; i < b.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float depth = 0.005f * Clamp01((t - 0.15f) / 0.15f);
    float f = f0 * (1.f + depth * vib.Sine(6.f));
    float x = a.Saw(f * 0.996f) * 0.4f + c.Saw(f * 1.004f) * 0.4f + sq.Square(f) * 0.25f;
    float env = Adsr(t, length, 0.005f, 0.15f, 0.7f, 0.08f);
    b[i] = lp.Lowpass(x, 2200.f + 2000.f * env, 0.9f) * env;
  }
  Fade(b, 0, 0.02f);  // no click where the tail is cut
  return b;
}

// ---- the score ---------------------------------------------------------------

struct Chord {
  float root;                 // bass root
  std::vector<float> tones;   // pad and arpeggio voicing
};

const Chord& ChordOfBar(int bar) {
  static const Chord chords[4] = {
      {45, {57, 60, 64}},  // Am
      {41, {53, 57, 60}},  // F
      {48, {60, 64, 67}},  // C
      {43, {55, 59, 62}},  // G
  };
  return chords[bar % 4];
}

struct Note {
  int step;  // within the bar
  int length;
  float midi;
};

// One bar of tune per chord; the second phrase sits higher and busier.
const std::vector<Note>& TuneOfBar(int bar) {
  static const std::vector<Note> none;
  static const std::vector<Note> phraseA[4] = {
      {{0, 2, 69}, {2, 2, 72}, {4, 3, 76}, {7, 1, 74}, {8, 4, 76}, {12, 2, 79}, {14, 2, 76}},
      {{0, 3, 77}, {3, 1, 76}, {4, 4, 72}, {8, 2, 69}, {10, 2, 72}, {12, 4, 74}},
      {{0, 3, 76}, {3, 1, 79}, {4, 4, 79}, {8, 2, 76}, {10, 2, 74}, {12, 4, 72}},
      {{0, 3, 74}, {3, 1, 71}, {4, 4, 67}, {8, 2, 71}, {10, 2, 74}, {12, 4, 76}},
  };
  static const std::vector<Note> phraseB[4] = {
      {{0, 2, 81}, {2, 2, 79}, {4, 2, 76}, {6, 2, 79}, {8, 4, 81}, {12, 2, 84}, {14, 2, 81}},
      {{0, 3, 81}, {3, 1, 79}, {4, 2, 77}, {6, 2, 76}, {8, 4, 77}, {12, 4, 81}},
      {{0, 3, 79}, {3, 1, 76}, {4, 2, 79}, {6, 2, 84}, {8, 4, 79}, {12, 2, 76}, {14, 2, 79}},
      {{0, 4, 86}, {4, 4, 83}, {8, 2, 79}, {10, 2, 81}, {12, 4, 83}},
  };
  if (bar >= 4 && bar < 8) return phraseA[bar - 4];
  if (bar >= 8) return phraseB[bar - 8];
  return none;
}

struct Buses {
  Buffer drums, music, reverbSend, echoSend;
  void Fit(size_t n) {
    for (Buffer* b : {&drums, &music, &reverbSend, &echoSend}) b->resize(n, 0.f);
  }
};

void ScoreBar(Buses& bus, int bar, int firstStep) {
  const int at = StepSample(firstStep);
  const Chord& chord = ChordOfBar(bar);
  const bool lastBar = bar == kBars - 1;
  const bool phraseEnd = bar % 4 == 3;

  // Drums: four on the floor, backbeat, sixteenth hats with open off-beats.
  static const Buffer kick = Kick(), crash = Crash();
  for (int s = 0; s < 16; s += 4) MixInto(bus.drums, kick, at + StepSample(s), 0.9f);
  for (int s : {4, 12}) {
    Buffer snare = Snare(31 + bar * 16 + s);
    MixInto(bus.drums, snare, at + StepSample(s), 0.5f);
    MixInto(bus.reverbSend, snare, at + StepSample(s), 0.2f);
  }
  if (phraseEnd) {
    // A fill into the next phrase; the biggest one leads back to the top.
    std::vector<std::pair<int, float>> fill = {{14, 0.3f}, {15, 0.4f}};
    if (lastBar) fill = {{13, 0.3f}, {14, 0.4f}, {15, 0.55f}};
    for (auto [s, g] : fill) MixInto(bus.drums, Snare(500 + bar * 16 + s), at + StepSample(s), g);
  }
  for (int s = 0; s < 16; ++s) {
    bool open = s % 4 == 2;
    Buffer hat = Hat(open ? 0.09f : 0.02f, 900 + bar * 16 + s);
    MixInto(bus.drums, hat, at + StepSample(s), open ? 0.24f : (s % 2 ? 0.12f : 0.18f));
  }
  if (bar % 4 == 0) MixInto(bus.drums, crash, at, 0.22f);

  // Bass: driving eighths with octave jumps.
  static const float bassPattern[8] = {0, 0, 12, 0, 0, 12, 0, 7};
  for (int e = 0; e < 8; ++e)
    MixInto(bus.music, Bass(chord.root + bassPattern[e], StepTime(1.6f)), at + StepSample(e * 2), 0.42f);

  // Pad under everything, one chord per bar.
  Buffer pad = Pad(chord.tones, StepTime(15.5f));
  MixInto(bus.music, pad, at, 0.16f);
  MixInto(bus.reverbSend, pad, at, 0.3f);

  // Arpeggio of the chord, an octave up; it steps back once the tune plays.
  static const int arp[16] = {0, 1, 2, 3, 2, 1, 0, 1, 0, 1, 2, 3, 2, 1, 2, 3};
  const bool tune = !TuneOfBar(bar).empty();
  for (int s = 0; s < 16; ++s) {
    int k = arp[s];
    float midi = k == 3 ? chord.tones[0] + 24 : chord.tones[k] + 12;
    Buffer p = Pluck(midi);
    float g = tune ? 0.09f : 0.15f;
    MixInto(bus.music, p, at + StepSample(s), g);
    MixInto(bus.echoSend, p, at + StepSample(s), g * 0.5f);
  }

  for (const Note& n : TuneOfBar(bar)) {
    Buffer lead = Lead(n.midi, StepTime(n.length - 0.3f));
    MixInto(bus.music, lead, at + StepSample(n.step), 0.3f);
    MixInto(bus.echoSend, lead, at + StepSample(n.step), 0.15f);
    MixInto(bus.reverbSend, lead, at + StepSample(n.step), 0.2f);
  }
}

}  // namespace

Buffer MakeBgm() {
  const int loop = StepSample(kLoopSteps);
  Buses bus;
  bus.Fit(2 * loop + Samples(2.0));
  for (int pass = 0; pass < 2; ++pass)
    for (int bar = 0; bar < kBars; ++bar) ScoreBar(bus, bar, pass * kLoopSteps + bar * 16);
  bus.Fit(2 * loop + Samples(2.0));

  // The kick ducks the music a little: the pumping that makes it drive.
  const float beat = static_cast<float>(4 * kStepSeconds);
  Echo echo(StepSample(3), 0.35f, 0.4f);  // dotted eighth
  Reverb room(0.8f, 0.35f);
  Buffer mix(2 * loop);
  for (int i = 0; i < 2 * loop; ++i) {
    float t = static_cast<float>(i) / kRate;
    float sinceKick = std::fmod(t, beat);
    float duck = 1.f - 0.45f * std::exp(-sinceKick / 0.09f);
    mix[i] = bus.drums[i] + bus.music[i] * duck + echo.Process(bus.echoSend[i]) * 0.6f +
             room.Process(bus.reverbSend[i]) * 0.5f;
  }
  return Buffer(mix.begin() + loop, mix.end());
}

}  // namespace synth
