// Links that open a web page in the player's browser: the privacy policy
// and the maker's page of further games. The addresses are settings of the
// build (RACER_PRIVACY_POLICY_URL, RACER_MORE_GAMES_URL in src/CMakeLists.txt).
#pragma once
#include "engine/gameobject.h"

namespace racer {

const char* PrivacyPolicyUrl();
const char* MoreGamesUrl();

// On a button: a tap opens the privacy-policy page.
class PrivacyPolicy : public Component {
  RACER_CLASS(PrivacyPolicy, Component)
  void Start() override;
  void Open();
};

// On a button: a tap opens the maker's page of further games.
class MOREGAMES : public Component {
  RACER_CLASS(MOREGAMES, Component)
  void Start() override;
  void Open();
};

}  // namespace racer
