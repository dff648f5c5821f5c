/*
 * Fills an Options record in one left-to-right pass over the arguments and supplies the usage
 * text. The first problem stops the pass with a message in error, and fields set by earlier
 * arguments keep their new values. A repeated option overwrites the earlier one.
 */
#include "app/options.h"

#include <cstdlib>
#include <string_view>

namespace racer {

const char* UsageText() {
  return "usage: racer [--headless] [--automation] [--host client|desktop] [--data-dir DIR]\n"
         "             [--lang en|zh|LOCALE] [--seed N] [--clock 2026-12-23T10:00:00] [--dt SECONDS]\n"
         "             [--screenshot FILE --after SECONDS] [--fullscreen] [--size WxH]\n"
         "             [--host-settings FILE] [--debug-buttons] [--uncapped] [--fps-cap N]\n";
}

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Advancing i makes the loop skip the value, so it is never tested as an option: "--lang
    // --headless" sets the language to "--headless".
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = std::string(a) + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") o.headless = true;
    else if (a == "--automation") o.automation = true;
    else if (a == "--fullscreen") o.fullscreen = true;
    else if (a == "--debug-buttons") o.debugButtons = true;
    else if (a == "--uncapped") o.uncapped = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--host") {
      if (!value(o.host)) return false;
      if (o.host != "client" && o.host != "desktop") {
        error = "--host takes client or desktop";
        return false;
      }
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return false;
    } else if (a == "--lang") {
      if (!value(o.lang)) return false;
    } else if (a == "--host-settings") {
      if (!value(o.hostSettings)) return false;
    } else if (a == "--clock") {
      if (!value(o.clock)) return false;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return false;
    } else if (a == "--fps-cap") {
      if (!value(v)) return false;
      char* end = nullptr;
      long n = std::strtol(v.c_str(), &end, 10);
      // strtol clamps an overflowing number to the limits of long, so the range test refuses it
      // before the cast to int could lose bits.
      if (!end || *end || n < 1 || n > 1000) {
        error = "--fps-cap takes frames a second from 1 to 1000";
        return false;
      }
      o.fpsCap = static_cast<int>(n);
    } else if (a == "--seed" || a == "--dt" || a == "--after" || a == "--size") {
      if (!value(v)) return false;
      char* end = nullptr;
      if (a == "--seed") {
        o.seed = std::strtoull(v.c_str(), &end, 10);
        // Kept apart from the number so that an explicit --seed 0 still counts as given.
        o.seedGiven = true;
      } else if (a == "--size") {
        o.width = static_cast<int>(std::strtol(v.c_str(), &end, 10));
        // For 800x600 the first parse stops at the x; the second starts after it and leaves end at
        // the terminator for the shared check below.
        if (end && *end == 'x') o.height = static_cast<int>(std::strtol(end + 1, &end, 10));
        if (o.width < 64 || o.height < 64) {
          error = "--size takes WIDTHxHEIGHT";
          return false;
        }
      } else {
        double d = std::strtod(v.c_str(), &end);
        if (a == "--dt") {
          // Written as a negated test so that NaN, which fails both comparisons, is refused too.
          if (!(d > 0 && d <= 1)) {
            error = "--dt takes seconds between 0 and 1";
            return false;
          }
          o.dt = d;
        } else {
          o.after = d;
        }
      }
      if (!end || *end) {
        error = std::string(a) + ": not a number: " + v;
        return false;
      }
    } else {
      error = "unknown option " + std::string(a);
      return false;
    }
  }
  return true;
}

}  // namespace racer
