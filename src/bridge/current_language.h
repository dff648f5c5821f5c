// The language the player sees, Chinese or English. The shell's
// LanguageManager chooses it once from the system language (and names it
// `mLanguage`); the bilingual chooser AdShow::AdFanYi and every localised
// element read it. It lives here so that the bridge can answer in the
// player's language without knowing the shell.
#pragma once
#include <cstdint>

#include "engine/object.h"

namespace racer {

enum class Language : int32_t { English = 0, Chinese = 1 };
RACER_ENUM(Language, {{0, "English"}, {1, "Chinese"}})

// English until the language manager has chosen.
inline Language g_currentLanguage = Language::English;

}  // namespace racer
