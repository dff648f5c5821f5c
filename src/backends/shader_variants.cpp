/*
 * Finds by text search, without a real GLSL parser, which library functions lead to each switch.
 * The constructor strips the comments, splits the library into functions and stores, for each
 * switch, the names that reach it; Reaches then only has to look for those names in a stage's own
 * text. A name used for something else, such as a local variable, counts as a use too.
 */
#include "backends/shader_variants.h"

#include <cctype>
#include <utility>

namespace racer {

namespace {

// The cast is needed because isalnum is undefined for negative values, which non-ASCII bytes have
// where char is signed.
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

struct Function {
  std::string name, body;
};

// The top-level functions of a GLSL text: a name followed by its
// parameters and a braced body. Prototypes, uniforms and preprocessor
// lines between them are passed over.
std::vector<Function> TopLevelFunctions(const std::string& text) {
  std::vector<Function> out;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    if (text[i] == '#') {  // a preprocessor line at the top level
      while (i < n && text[i] != '\n') ++i;
      continue;
    }
    if (!IsIdentChar(text[i])) {
      ++i;
      continue;
    }
    size_t start = i;
    while (i < n && IsIdentChar(text[i])) ++i;
    std::string name = text.substr(start, i - start);
    size_t j = i;
    while (j < n && std::isspace(static_cast<unsigned char>(text[j]))) ++j;
    // In "float Foo(" the type ends here, and the next round starts behind it and finds Foo.
    if (j >= n || text[j] != '(') continue;
    int parens = 0;
    for (; j < n; ++j) {
      if (text[j] == '(') ++parens;
      else if (text[j] == ')' && --parens == 0) break;
    }
    ++j;
    while (j < n && std::isspace(static_cast<unsigned char>(text[j]))) ++j;
    if (j >= n || text[j] != '{') {  // a prototype or a call outside any function
      i = j;
      continue;
    }
    const size_t bodyStart = j;
    int depth = 0;
    // Counting depth keeps the brace of an inner block from ending the body. An unclosed body runs
    // to the end of the text.
    for (; j < n; ++j) {
      if (text[j] == '{') ++depth;
      else if (text[j] == '}' && --depth == 0) break;
    }
    out.push_back({std::move(name), text.substr(bodyStart, j - bodyStart)});
    i = j < n ? j + 1 : n;
  }
  return out;
}

}  // namespace

std::string WithoutComments(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "//") == 0) {
      while (i < text.size() && text[i] != '\n') ++i;
      // The newline stays, since it is what ends a preprocessor line for TopLevelFunctions.
      if (i < text.size()) out += '\n';
    } else if (text.compare(i, 2, "/*") == 0) {
      size_t end = text.find("*/", i + 2);
      // This lands on the closing slash, which the loop's own step then passes; an unclosed
      // comment swallows the rest.
      i = end == std::string_view::npos ? text.size() : end + 1;
      out += ' ';
    } else {
      out += text[i];
    }
  }
  return out;
}

bool HasWord(std::string_view text, std::string_view word) {
  if (word.empty()) return false;
  // A match inside a longer identifier does not end the search: for "Fog" in "FogColor Fog", the
  // hit at 0 is rejected and the one at 9 accepted.
  for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
    const bool before = at > 0 && IsIdentChar(text[at - 1]);
    const bool after = at + word.size() < text.size() && IsIdentChar(text[at + word.size()]);
    if (!before && !after) return true;
  }
  return false;
}

ShaderLibraryReach::ShaderLibraryReach(std::string_view library, std::vector<std::string> switches) {
  const std::vector<Function> functions = TopLevelFunctions(WithoutComments(library));
  for (std::string& name : switches) {
    Switch s{std::move(name), {}};
    // Functions that name the switch, then those calling one of them, until
    // no more join.
    std::vector<bool> reaches(functions.size(), false);
    // If A calls B, B names the switch and A comes first, pass one marks B, pass two A, and pass
    // three adds nothing and ends the loop. Marks are never taken back, so recursion cannot keep
    // it going.
    for (bool grew = true; grew;) {
      grew = false;
      for (size_t f = 0; f < functions.size(); ++f) {
        if (reaches[f]) continue;
        bool r = HasWord(functions[f].body, s.name);
        // Functions are matched by name, so a call to one overload counts as a call to all of
        // them.
        for (size_t g = 0; !r && g < functions.size(); ++g) r = reaches[g] && HasWord(functions[f].body, functions[g].name);
        if (r) reaches[f] = grew = true;
      }
    }
    for (size_t f = 0; f < functions.size(); ++f)
      if (reaches[f]) s.functions.push_back(functions[f].name);
    switches_.push_back(std::move(s));
  }
}

bool ShaderLibraryReach::Reaches(std::string_view body, const std::string& switchName) const {
  const std::string text = WithoutComments(body);
  for (const Switch& s : switches_) {
    if (s.name != switchName) continue;
    if (HasWord(text, s.name)) return true;
    for (const std::string& f : s.functions)
      if (HasWord(text, f)) return true;
    return false;
  }
  return true;  // a switch not known here: assume it matters
}

}  // namespace racer
