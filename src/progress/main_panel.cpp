/*
 * Wires the menu's buttons and keeps the coin and brawn labels in step with the ledger. Init runs
 * the first-start set-up before it fills the labels, then subscribes to the ledger's
 * announcements. From then on GetBrawn asks the ledger each frame for a timed refill, and a refill
 * comes back as an announcement that redraws the brawn label. Some screens are opened by type,
 * others by class name so that this code needs no header of theirs.
 */
#include "progress/main_panel.h"

#include <string>

#include "bridge/ad_show.h"
#include "bridge/client_ide.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "progress/draw_panel.h"
#include "progress/get_coins_panel.h"
#include "progress/brawn_panel.h"
#include "progress/gird_panel.h"
#include "progress/panel_calls.h"
#include "progress/sign_panel.h"
#include "progress/store_panel.h"

namespace racer {

RACER_REGISTER(MainPanel, c.Field("coins", &MainPanel::coins); c.Field("brawns", &MainPanel::brawns);
               c.Field("brawnsTime", &MainPanel::brawnsTime); c.Field("playBtn", &MainPanel::playBtn);
               c.Field("privacyBtn", &MainPanel::privacyBtn); c.Field("moveBtn", &MainPanel::moveBtn);
               c.Field("settingBtn", &MainPanel::settingBtn); c.Field("coinsBtn", &MainPanel::coinsBtn);
               c.Field("brawnBtn", &MainPanel::brawnBtn); c.Field("signBtn", &MainPanel::signBtn);
               c.Field("shopBtn", &MainPanel::shopBtn); c.Field("turnBtn", &MainPanel::turnBtn);
               c.Field("girdBtn", &MainPanel::girdBtn); c.Field("debugBtn", &MainPanel::debugBtn);
               c.Field("storeBtn", &MainPanel::storeBtn);
               c.Message("ChangeCoins", &MainPanel::ChangeCoins); c.Message("ChangeBrawn", &MainPanel::ChangeBrawn))

namespace {
void OnClick(const Ref<Button>& button, std::function<void()> action) {
  // A button missing from the layout is skipped.
  if (Button* b = button.get()) b->onClick.AddListener(std::move(action));
}
}  // namespace

void MainPanel::Init() {
  Engine& engine = Engine::Get();
  BrawnManager& ledger = BrawnManager::Instance();

  // First start, once per installation.
  if (engine.prefs().GetInt("FirstParvexValue", 0) == 0) {
    ledger.SetBrawns(ledger.BrawnsMax);
    // The refill clock starts at this moment, together with full brawns.
    ledger.SetGetBrawnsTime(BrawnManager::FormatStamp(engine.Now()));
    ledger.SetLevels(1);
    // Written after the ledger values, so a start cut short before this point runs the set-up
    // again.
    engine.prefs().SetInt("FirstParvexValue", 1);
    engine.prefs().Save();
  }

  // Until the channel answers, both buttons keep the layout's visibility.
  ClientIdeSystem::Control(ClientIde::ChannelInfo, IfAlive(this, [](MainPanel& p, const ChannelObj& channel) {
                             SetShown(p.moveBtn.get(), channel.moreGames());
                             SetShown(p.privacyBtn.get(), channel.ysclBtn());
                           }));

  OnClick(playBtn, [] {
    PlayButtonSound();
    // The menu is not hidden here, unlike for the garage below.
    ShowPanelNamed("LevelPanel");
  });
  OnClick(privacyBtn, [] {
    AdShow::AdYscl();
    PlayButtonSound();
  });
  OnClick(moveBtn, [] {
    AdShow::AdMore();
    PlayButtonSound();
  });
  OnClick(settingBtn, [] {
    ShowPanelNamed("SettingPanel");
    PlayButtonSound();
  });
  ShowsPanel<GetCoinsPanel>(coinsBtn);
  ShowsPanel<BrawnPanel>(brawnBtn);
  ShowsPanel<SignPanel>(signBtn);
  OnClick(shopBtn, [] {
    // Without a garage in the build the menu stays, rather than leaving
    // the player on an empty screen.
    if (!PanelClassExists("GaragePanel")) throw GameError("GaragePanel is not part of this build");
    // The handler captures nothing, so it can go on to open the garage after the menu it belongs
    // to has been hidden.
    UIManager::Instance().HidePanel<MainPanel>();
    ShowPanelNamed("GaragePanel");
    PlayButtonSound();
  });
  ShowsPanel<DrawPanel>(turnBtn);
  ShowsPanel<GirdPanel>(girdBtn);
  // A developer's shortcut under the logo; players never meet it.
  SetShown(debugBtn.get(), engine.config().debugButtons);
  // Opens the same panel as girdBtn, but without the button sound. The listener is attached even
  // when the button is hidden.
  OnClick(debugBtn, [] { UIManager::Instance().ShowPanel<GirdPanel>(); });
  ShowsPanel<StorePanel>(storeBtn);

  // Announcements come with changes, so the labels need this first fill by hand.
  ChangeCoins();
  ChangeBrawn();
  WhileOpen(ledger.coinsChanged, &MainPanel::ChangeCoins);
  WhileOpen(ledger.brawnsChanged, &MainPanel::ChangeBrawn);
}

void MainPanel::ShowPanel() { gameObject()->SetActive(true); }

void MainPanel::HidePanel(std::function<void()> cellBack) {
  // The menu disappears at once; the base class then does its own hiding and receives cellBack.
  gameObject()->SetActive(false);
  BasePanel::HidePanel(std::move(cellBack));
}

void MainPanel::ChangeCoins() {
  if (coins) coins->text = std::to_string(BrawnManager::Instance().Coins());
}

void MainPanel::ChangeBrawn() {
  BrawnManager& ledger = BrawnManager::Instance();
  int32_t now = ledger.Brawns();
  if (brawns) brawns->text = std::to_string(now) + "/" + std::to_string(ledger.BrawnsMax);
  // The time is shown only below the maximum: with a maximum of 5, it is visible at 4 and hidden
  // at 5 or more.
  SetShown(brawnsTime.get(), now < ledger.BrawnsMax);
}

void MainPanel::GetBrawn() {
  BrawnManager& ledger = BrawnManager::Instance();
  // A refill is announced by the ledger, which refreshes the brawn label.
  ledger.RefillByTime(Engine::Get().Now(), &timeSpan);
  // The parts are not padded: 3 minutes 7 seconds reads 3:7.
  if (brawnsTime)
    brawnsTime->text = std::to_string(timeSpan.Minutes()) + ":" + std::to_string(timeSpan.Seconds());
}

}  // namespace racer
