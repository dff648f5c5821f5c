/*
 * Runs the level list: which buttons are open, which page is shown, and what a start costs. Init
 * locks every button and then opens as many as the BrawnManager reports, and its change signals
 * refresh the buttons and the counter while the panel is open. Layout buttons reach the methods
 * through operations registered by name. Both ways into a drive pay through SpendBrawnForDrive
 * before a scene is loaded.
 */
#include "driving/level_panel.h"

#include <algorithm>
#include <string>

#include "driving/level_goals.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "progress/brawn_manager.h"
#include "progress/brawn_panel.h"
#include "progress/layout_call.h"
#include "progress/panel_calls.h"
#include "progress/unlock_panel.h"

namespace racer {

RACER_REGISTER(LevelPanel, c.Field("levelButtons", &LevelPanel::levelButtons); c.Field("pages", &LevelPanel::pages);
               c.Field("CloseBtn", &LevelPanel::CloseBtn); c.Field("pageIndex", &LevelPanel::pageIndex);
               c.Field("brawnsText", &LevelPanel::brawnsText))

namespace {
LevelPanel& Self(Component* c) { return *static_cast<LevelPanel*>(c); }

// The layout binds each level button to GetClickLevelID with its number,
// and the page and unlock buttons to their operations; those end with the
// button sound, as every button does.
const bool kLayoutOps = [] {
  // Registered while static objects are initialised, so the names exist before a panel is built.
  // This one plays no sound of its own because GetClickLevelID does so once the drive is accepted.
  LayoutCall::Register("LevelPanel", "GetClickLevelID",
                       [](Component* c, int32_t n) { Self(c).GetClickLevelID(n); });
  LayoutCall::Register("LevelPanel", "PagePrev", [](Component* c, int32_t) {
    Self(c).PagePrev();
    PlayButtonSound();
  });
  LayoutCall::Register("LevelPanel", "PageNext", [](Component* c, int32_t) {
    Self(c).PageNext();
    PlayButtonSound();
  });
  LayoutCall::Register("LevelPanel", "FreeDrive", [](Component* c, int32_t) {
    Self(c).FreeDrive();
    PlayButtonSound();
  });
  LayoutCall::Register("LevelPanel", "UnLocked", [](Component* c, int32_t) {
    Self(c).UnLocked();
    PlayButtonSound();
  });
  return true;
}();

void SetChildShown(GameObject* go, int child, bool shown) {
  if (!go) return;
  if (Transform* t = go->transform()->GetChild(child)) t->gameObject()->SetActive(shown);
}

void SetInteractable(GameObject* go, bool on) {
  if (!go) return;
  if (auto* b = go->GetComponent<Button>()) b->interactable = on;
}
}  // namespace

// Takes one unit and returns true, or opens the BrawnPanel and returns false with the count
// untouched. Callers must stop on false.
bool SpendBrawnForDrive() {
  BrawnManager& ledger = BrawnManager::Instance();
  if (ledger.Brawns() <= 0) {
    UIManager::Instance().ShowPanel<BrawnPanel>();
    return false;
  }
  ledger.SetBrawns(ledger.Brawns() - 1);
  return true;
}

void LevelPanel::Init() {
  HidesPanel<LevelPanel>(CloseBtn);
  // Locking has to come first: SetUnLockingStatus only ever opens buttons and would leave the rest
  // as they were.
  LockLevels();
  SetUnLockingStatus();
  pageIndex = 0;
  ShowNames();
  ChangeBrawn();
  // The unlock offer and the win screen raise the count while the list is open.
  WhileOpen(BrawnManager::Instance().levelsChanged, &LevelPanel::SetUnLockingStatus);
  WhileOpen(BrawnManager::Instance().brawnsChanged, &LevelPanel::ChangeBrawn);
}

// Child 1 of a level button is shown while the level is locked, and child 2 carries the name that
// ShowNames fills, so the order of children in the layout matters.
void LevelPanel::LockLevels() {
  for (const Ref<GameObject>& b : levelButtons) {
    SetInteractable(b.get(), false);
    SetChildShown(b.get(), 1, true);
  }
}

void LevelPanel::SetUnLockingStatus() {
  // Capped at the number of buttons, so a count of 12 with 10 buttons opens 10; zero or less opens
  // none.
  int32_t open = std::min<int32_t>(BrawnManager::Instance().Levels(), static_cast<int32_t>(levelButtons.size()));
  for (int32_t i = 0; i < open; ++i) {
    SetInteractable(levelButtons[i].get(), true);
    SetChildShown(levelButtons[i].get(), 1, false);
  }
}

void LevelPanel::GetClickLevelID(int32_t levelID) {
  // A number without a button has no spawn point either: refused before
  // anything is spent, so no brawn is ever lost without a drive.
  if (levelID < 1 || levelID > static_cast<int32_t>(levelButtons.size())) {
    Log::Error("关卡编号超出范围: " + std::to_string(levelID));
    return;
  }
  if (!SpendBrawnForDrive()) return;
  // Buttons count from 1 and the catalogue from 0, so button 3 stores 2. It is stored before the
  // scene load is requested.
  BrawnManager::Instance().tempLevelId = levelID - 1;
  Engine::Get().LoadScene("LoadScene");
  PlayButtonSound();
}

// Leaves tempLevelId as it was, since no level is chosen here.
void LevelPanel::FreeDrive() {
  if (!SpendBrawnForDrive()) return;
  Engine::Get().LoadScene("TerrainDrive");
}

void LevelPanel::UnLocked() { UIManager::Instance().ShowPanel<UnlockPanel>(); }

void LevelPanel::PagePrev() {
  int32_t n = static_cast<int32_t>(pages.size());
  // Wraps from the first page to the last. The clamp also brings back an index beyond the end:
  // with 3 pages, 7 becomes 2.
  if (n > 0) pageIndex = pageIndex <= 0 ? n - 1 : std::min(pageIndex - 1, n - 1);
  ShowPage();
}

void LevelPanel::PageNext() {
  int32_t n = static_cast<int32_t>(pages.size());
  // Wraps from the last page to the first, and a negative index such as -5 lands on 0.
  if (n > 0) pageIndex = pageIndex >= n - 1 ? 0 : std::max(pageIndex + 1, 0);
  ShowPage();
}

void LevelPanel::ShowPage() {
  for (size_t i = 0; i < pages.size(); ++i)
    if (GameObject* page = pages[i].get()) page->SetActive(static_cast<int32_t>(i) == pageIndex);
  AdShow::AdCom();
}

void LevelPanel::ShowNames() {
  const LevelCatalogue& levels = LevelCatalogue::Get();
  for (size_t i = 0; i < levelButtons.size(); ++i) {
    GameObject* b = levelButtons[i].get();
    // Button i takes the name of level i; a button without a level in the catalogue keeps its
    // layout text.
    const LevelGoal* goal = levels.Level(static_cast<int>(i));
    if (!b || !goal) continue;
    if (Transform* t = b->transform()->GetChild(2))
      if (auto* label = t->gameObject()->GetComponent<Text>()) label->text = goal->name.Text();
  }
}

void LevelPanel::ChangeBrawn() {
  BrawnManager& ledger = BrawnManager::Instance();
  if (brawnsText) brawnsText->text = std::to_string(ledger.Brawns()) + "/" + std::to_string(ledger.BrawnsMax);
}

}  // namespace racer
