// Names of keyboard keys as the game asks for them ("LeftShift", "Escape",
// "Space", "Return", "A".."Z", "Up", ...), from SDL key codes.
#pragma once

namespace racer {

// Null for keys the game has no name for.
const char* KeyName(int sdlKeycode);

}  // namespace racer
