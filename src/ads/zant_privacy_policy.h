// The privacy-consent dialog at the start. A channel that wants the
// player's consent makes its host send "callSHowPP" while the start screen
// is up; with no consent stored the dialog holds the start until the
// player agrees (stored, then on to the menu) or refuses (the host's quit
// dialog). Once agreed it is never asked again.
#pragma once
#include "engine/gameobject.h"

namespace racer {

inline constexpr const char* kConsentKey = "Agree to the privacy policy";
inline constexpr const char* kConsentAgreed = "Agreed";

class ZantPrivacyPolicy : public Component {
  RACER_CLASS(ZantPrivacyPolicy, Component)
  Ref<GameObject> view;  // the consent dialog

  void Awake() override;
  // Keeps the start screen's bar held while the dialog is up, and carries
  // out an openGame asked for before the start screen was there.
  void Update() override;

  // On to the main menu (build index 1).
  void openGame();
  // The menu when consent is stored, else the dialog.
  void showPPScene();
  void onEnter();  // agree
  void onExit();   // refuse
  void showPP();   // the host shows the policy

 private:
  bool openPending_ = false;
};

}  // namespace racer
