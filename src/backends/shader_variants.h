// Which of a program's variant switches (the #defines put before the
// fragment library, such as the quality level's lighting) a shader can
// reach. A shader that never reaches a switch compiles to the same program
// either way, so one program serves both: each program costs the software
// rasteriser about a megabyte.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace racer {

class ShaderLibraryReach {
 public:
  // `library`: GLSL of helper functions; `switches`: the macro names.
  ShaderLibraryReach(std::string_view library, std::vector<std::string> switches);

  // Whether `body` (a stage's own GLSL, after the library) names the switch
  // or a library function that reaches it, directly or through others.
  bool Reaches(std::string_view body, const std::string& switchName) const;

 private:
  struct Switch {
    std::string name;
    std::vector<std::string> functions;  // of the library, that reach it
  };
  std::vector<Switch> switches_;
};

// `text` without its comments, strings of GLSL having none.
std::string WithoutComments(std::string_view text);
// Whether `text` holds `word` as a whole identifier.
bool HasWord(std::string_view text, std::string_view word);

}  // namespace racer
