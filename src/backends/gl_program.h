// Compiling and linking a GL program from its two stages' sources.
#pragma once
#include <string>

namespace racer {

// The linked program, or 0 with `error` naming the stage that failed
// ("vertex stage: …", "fragment stage: …", "link: …") and the driver's log.
unsigned BuildGlProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string& error);

}  // namespace racer
