#include "ads/zant_privacy_policy.h"

#include "ads/ad_view_parts.h"
#include "bridge/client_ide.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "shell/start_panel.h"

namespace racer {

RACER_REGISTER(ZantPrivacyPolicy, c.Field("view", &ZantPrivacyPolicy::view);
               c.Message("openGame", &ZantPrivacyPolicy::openGame);
               c.Message("showPPScene", &ZantPrivacyPolicy::showPPScene);
               c.Message("onEnter", &ZantPrivacyPolicy::onEnter); c.Message("onExit", &ZantPrivacyPolicy::onExit);
               c.Message("showPP", &ZantPrivacyPolicy::showPP))

namespace {

// The start screen, while its bar is still on the way to the menu.
StartPanel* StartScreen() {
  StartPanel* start = UIManager::Instance().GetPanel<StartPanel>();
  return start && start->gameObject()->activeInHierarchy() ? start : nullptr;
}

}  // namespace

// The start screen's bar already leads to the menu (build index 1), so
// being created does not load it a second time: the host's "callSHowPP"
// can still reach the dialog while the bar fills.
void ZantPrivacyPolicy::Awake() {
  if (view) view->SetActive(false);
  FitAdCanvas(ScalerAbove(gameObject()));
}

// The host's first messages can come before the start screen is shown (in
// the frame that builds the scene); the decision then waits for this
// frame's Update, when the start scene's script has run.
void ZantPrivacyPolicy::openGame() {
  if (view) view->SetActive(false);
  if (StartPanel* start = StartScreen()) {
    start->GoMain();  // ends the start screen as its bar would
    return;
  }
  openPending_ = true;
}

void ZantPrivacyPolicy::Update() {
  StartPanel* start = StartScreen();
  if (openPending_) {
    openPending_ = false;
    if (start) start->GoMain();
    else Engine::Get().LoadScene(1);
    return;
  }
  // Play waits for the answer: the start screen's bar stays where it is.
  if (start && view && view->activeSelf()) start->StopAllSequences();
}

void ZantPrivacyPolicy::showPPScene() {
  if (Engine::Get().prefs().GetString(kConsentKey, "") == kConsentAgreed) return openGame();
  if (StartPanel* start = StartScreen()) start->StopAllSequences();
  if (view) {
    view->SetActive(true);
    ShowTween(view.get());
  }
}

void ZantPrivacyPolicy::onEnter() {
  Engine::Get().prefs().SetString(kConsentKey, kConsentAgreed);
  if (!Engine::Get().prefs().Save()) Log::Error("隐私政策: the consent is kept in memory and saved with the next save");
  openGame();
}

void ZantPrivacyPolicy::onExit() { ClientIdeSystem::Control(ClientIde::Quit); }

void ZantPrivacyPolicy::showPP() { ClientIdeSystem::Control(ClientIde::Yscl); }

}  // namespace racer
