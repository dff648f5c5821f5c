// racer_synth: makes every sound the game loads from "Sounds/".
//
//   racer_synth assets/Sounds
//
// writes Button.wav, Win.wav, Lost.wav, Turbo.wav, FDBtn.wav, BGM.wav and
// Voice1.wav .. Voice4.wav, Engine.wav, Tyres.wav, Impact.wav into the given folder (16-bit mono, 22.05 kHz).
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "sounds.h"
#include "wav_writer.h"

namespace {

struct Clip {
  const char* name;
  std::function<synth::Buffer()> make;
  float peak;  // relative loudness: clicks stay below results and voices
  bool loop;   // a loop keeps its ends as they are
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: racer_synth <output folder>\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);

  using namespace synth;
  const std::vector<Clip> clips = {
      {"Button", MakeButton, 0.5f, false},
      {"FDBtn", MakeFdBtn, 0.6f, false},
      {"Turbo", MakeTurbo, 0.7f, false},
      {"Win", MakeWin, 0.8f, false},
      {"Lost", MakeLost, 0.8f, false},
      {"BGM", MakeBgm, 0.7f, true},
      {"Engine", MakeEngineLoop, 0.6f, true},
      {"Tyres", MakeTyreLoop, 0.45f, true},
      {"Impact", MakeImpact, 0.75f, false},
      {"Voice1", [] { return MakeVoice(1); }, 0.8f, false},
      {"Voice2", [] { return MakeVoice(2); }, 0.8f, false},
      {"Voice3", [] { return MakeVoice(3); }, 0.8f, false},
      {"Voice4", [] { return MakeVoice(4); }, 0.8f, false},
  };

  int failures = 0;
  for (const Clip& c : clips) {
    Buffer b = c.make();
    RemoveDc(b);
    if (c.loop) {
      // A gentle limiter keeps drum peaks from setting the level of the whole song.
      Normalize(b, 1.f);
      SoftClip(b, 1.4f);
    } else {
      Fade(b, 0.001f, 0.01f);
    }
    Normalize(b, c.peak);
    std::string error;
    const std::string file = (dir / (std::string(c.name) + ".wav")).string();
    if (!WriteWav(file, b, kRate, error)) {
      std::fprintf(stderr, "racer_synth: %s\n", error.c_str());
      ++failures;
      continue;
    }
    std::printf("%-8s %6.2f s  %s\n", c.name, static_cast<double>(b.size()) / kRate, file.c_str());
  }
  return failures ? 1 : 0;
}
