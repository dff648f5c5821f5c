// Command-line options of the racer executable.
#pragma once
#include <cstdint>
#include <string>

namespace racer {

struct Options {
  bool headless = false;
  bool automation = false;
  std::string host;        // "client" or "desktop"; empty: the mode's default
  std::string dataDir;     // empty: the platform's data directory
  std::string lang;        // empty: from the environment
  uint64_t seed = 0;       // 0: from the clock
  bool seedGiven = false;
  std::string clock;       // ISO local time at start; empty: the real clock
  double dt = 1.0 / 60.0;  // automation frame step
  std::string screenshot;
  double after = 1.0;
  bool fullscreen = false;
  bool debugButtons = false;  // the menu's hidden developer button
  int width = 1280, height = 720;
  std::string hostSettings;  // desktop host settings file
  bool uncapped = false;     // no vertical sync, no frame cap
  int fpsCap = 0;            // 0: the display's rate (60 without vertical sync)
  bool help = false;
};

// False (with `error`) for an unknown or malformed option.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
const char* UsageText();

}  // namespace racer
