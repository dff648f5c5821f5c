// What the showroom's plate input puts on the plate. A plate carries
// letters, digits, Chinese characters and a little punctuation; what the
// player types beyond that (emoji, right-to-left marks and letters, control
// characters, joiners) would draw as empty boxes or turn the label round,
// so it is left out, and the text is cut to the plate's length.
#pragma once
#include <string>

namespace racer {

// The text the plate shows for `typed`; `changed` tells whether anything
// was left out.
std::string PlateInputText(const std::string& typed, bool* changed = nullptr);

}  // namespace racer
