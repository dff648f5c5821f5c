/*
 * Translates an SDL key code into a fixed name, through tables for the runs of consecutive codes
 * and a switch for the rest. The names are string literals, so callers may keep the pointers and
 * must not free them.
 */
#include "backends/key_names.h"

#include <SDL.h>

namespace racer {

const char* KeyName(int key) {
  static const char* const kLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                         "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
  static const char* const kDigits[] = {"Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4",
                                        "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9"};
  static const char* const kKeypad[] = {"Keypad0", "Keypad1", "Keypad2", "Keypad3", "Keypad4",
                                        "Keypad5", "Keypad6", "Keypad7", "Keypad8", "Keypad9"};
  static const char* const kF[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
  // SDL gives letter keys their lower-case character codes, so SDLK_c is index 2, "C", whether or
  // not Shift is held.
  if (key >= SDLK_a && key <= SDLK_z) return kLetters[key - SDLK_a];
  if (key >= SDLK_0 && key <= SDLK_9) return kDigits[key - SDLK_0];
  if (key >= SDLK_F1 && key <= SDLK_F12) return kF[key - SDLK_F1];
  // SDL numbers the keypad from 1 to 9 with 0 after the 9, while the table starts at 0. Hence the
  // + 1 here, which takes SDLK_KP_5 to "Keypad5", and a case of its own for 0 below.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return kKeypad[key - SDLK_KP_1 + 1];
  switch (key) {
    case SDLK_KP_0: return kKeypad[0];
    case SDLK_SPACE: return "Space";
    case SDLK_RETURN: return "Return";
    case SDLK_KP_ENTER: return "KeypadEnter";
    case SDLK_ESCAPE: return "Escape";
    case SDLK_AC_BACK: return "Escape";  // a phone's back button
    case SDLK_BACKSPACE: return "Backspace";
    case SDLK_TAB: return "Tab";
    case SDLK_DELETE: return "Delete";
    case SDLK_INSERT: return "Insert";
    case SDLK_HOME: return "Home";
    case SDLK_END: return "End";
    case SDLK_PAGEUP: return "PageUp";
    case SDLK_PAGEDOWN: return "PageDown";
    case SDLK_UP: return "Up";
    case SDLK_DOWN: return "Down";
    case SDLK_LEFT: return "Left";
    case SDLK_RIGHT: return "Right";
    case SDLK_LSHIFT: return "LeftShift";
    case SDLK_RSHIFT: return "RightShift";
    case SDLK_LCTRL: return "LeftControl";
    case SDLK_RCTRL: return "RightControl";
    case SDLK_LALT: return "LeftAlt";
    case SDLK_RALT: return "RightAlt";
    case SDLK_MINUS: return "Minus";
    case SDLK_EQUALS: return "Equals";
    case SDLK_COMMA: return "Comma";
    case SDLK_PERIOD: return "Period";
    case SDLK_SLASH: return "Slash";
    // Callers have to check for null before using the name as a string.
    default: return nullptr;
  }
}

}  // namespace racer
