/*
 * Opens one of two fixed web pages when a button is tapped. Both link classes share the same two
 * helpers: one attaches `Open` to the button at start, the other opens the page and plays the
 * click sound.
 */
#include "ads/web_links.h"

#include "engine/engine.h"
#include "engine/ui.h"
#include "engine/web_pages.h"
#include "shell/bk_music.h"

#ifndef RACER_PRIVACY_POLICY_URL
// A definition given by the build takes precedence; this value applies only without one.
#define RACER_PRIVACY_POLICY_URL "https://racer.example.com/privacy"
#endif
#ifndef RACER_MORE_GAMES_URL
#define RACER_MORE_GAMES_URL "https://racer.example.com/games"
#endif

namespace racer {

RACER_REGISTER(PrivacyPolicy, c.Message("Open", &PrivacyPolicy::Open))
RACER_REGISTER(MOREGAMES, c.Message("Open", &MOREGAMES::Open))

const char* PrivacyPolicyUrl() { return RACER_PRIVACY_POLICY_URL; }
const char* MoreGamesUrl() { return RACER_MORE_GAMES_URL; }

namespace {

// T must have a registered class and an `Open` method. A missing Button throws at start, so a
// wrong layout shows up before anyone taps.
template <class T> void OnTap(T* self) {
  auto* button = self->template GetComponent<Button>();
  if (!button) throw GameError(std::string(T::StaticClass().name) + " on " + self->name() + " without a Button");
  button->onClick.AddListener(IfAlive(self, &T::Open));
}

void OpenPage(const char* url) {
  Engine::Get().Facility<WebPages>().Open(url);
  BKMusic::PlayIfAny("Sounds/Button");
}

}  // namespace

void PrivacyPolicy::Start() { OnTap(this); }
void PrivacyPolicy::Open() { OpenPage(PrivacyPolicyUrl()); }
void MOREGAMES::Start() { OnTap(this); }
void MOREGAMES::Open() { OpenPage(MoreGamesUrl()); }

}  // namespace racer
