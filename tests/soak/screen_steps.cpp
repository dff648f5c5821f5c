// The soak's deliberate steps: what a player does on each screen, so the
// run reaches the garage, the drive and the showroom on purpose and not
// only when a random tap happens to lead there.
#include <algorithm>

#include "driving/game.h"
#include "driving/game_button.h"
#include "driving/game_hud.h"
#include "driving/game_panel.h"
#include "driving/level_panel.h"
#include "driving/pause_panel.h"
#include "engine/prefs.h"
#include "garage/showroom/main.h"
#include "garage/showroom/showroom_door.h"
#include "progress/brawn_manager.h"
#include "progress/main_panel.h"
#include "shell/ui_manager.h"
#include "soak/random_play.h"

namespace racer {
namespace {

// Where a tap on `go` lands: the centre of its rectangle (as automation taps).
Vec2 Centre(GameObject* go) {
  auto* rt = dynamic_cast<RectTransform*>(go->transform());
  Vec2 local = rt ? rt->rect().center() : Vec2{};
  Vec3 w = go->transform()->TransformPoint({local.x, local.y, 0});
  return {w.x, w.y};
}

bool Shown(const Ref<GameObject>& g) { return g && g->activeInHierarchy(); }

}  // namespace

std::string RandomPlay::ScreenStep() {
  const std::string& scene = engine().sceneName();
  if (scene == "Game") return DriveStep();
  if (scene == "Showroom") return ShowroomStep();
  if (scene == "MainMenu") return MenuStep();
  return "";  // a loading scene: nothing to do but wait
}

// The menu: a level through the level list, the garage or the showroom.
std::string RandomPlay::MenuStep() {
  BasePanel* top = TopPanel();
  if (!top) return "";
  const std::string name = top->GetClass().name;
  if (name == "GaragePanel") return GarageStep();
  if (name == "LevelPanel") return LevelListStep();
  auto* menu = dynamic_cast<MainPanel*>(top);
  if (!menu) return DealWith(top);  // a reward, shop or settings panel in the way
  switch (Pick(3)) {
    case 0: return Press(menu->playBtn.get());
    case 1: return Press(menu->shopBtn.get());
    default: {
      auto* door = engine().FindObjectOfType<ShowroomDoor>();
      return door ? Press(door->gameObject()) : "";
    }
  }
}

// Mostly a level start, as a player starts one: a tap on an unlocked
// level's button, which spends one brawn (or offers brawns when none is
// left) and remembers the level for the drive.
std::string RandomPlay::LevelListStep() {
  auto* list = dynamic_cast<LevelPanel*>(Open("LevelPanel"));
  if (!list) return "";
  std::vector<int> unlocked;
  for (int i = 0; i < static_cast<int>(list->levelButtons.size()); ++i) {
    GameObject* b = list->levelButtons[i].get();
    auto* button = b ? b->GetComponent<Button>() : nullptr;
    if (button && b->activeInHierarchy() && button->IsInteractable()) unlocked.push_back(i);
  }
  if (unlocked.empty() || Pick(100) < 20) return PressAny(list->transform());  // pages, close, the unlock offer

  BrawnManager& ledger = BrawnManager::Instance();
  const int i = unlocked[Pick(unlocked.size())];
  GameObject* b = list->levelButtons[i].get();
  const int32_t brawns = ledger.Brawns();
  const std::string stamp = engine().prefs().GetString(ledger.BrawnsTimePPName);
  const std::string path = b->transform()->Path();
  auto reply = Command({{"cmd", "tap"}, {"target", path}});
  const std::string hit = reply.value("hit", nlohmann::json()).is_string() ? reply["hit"].get<std::string>() : "";
  if (hit.rfind(path, 0) != 0) return "tap " + path + " (covered)";
  ++levelStarts_;
  // A refill by the clock in the same frame adds one back.
  const int32_t refill = engine().prefs().GetString(ledger.BrawnsTimePPName) != stamp ? 1 : 0;
  if (brawns > 0) {
    EXPECT_EQ(ledger.Brawns(), brawns - 1 + refill) << "seed " << seed_ << ": level " << i + 1 << " costs one brawn";
    EXPECT_EQ(ledger.tempLevelId, i) << "seed " << seed_ << ": level " << i + 1 << " is the next drive's";
  } else {
    EXPECT_EQ(ledger.Brawns(), refill) << "seed " << seed_ << ": no brawn, no start";
  }
  return "level " + std::to_string(i + 1) + " with " + std::to_string(brawns) + " brawns";
}

// The garage: its tabs, cars, colours and parts, their sliders and saves.
std::string RandomPlay::GarageStep() {
  BasePanel* garage = Open("GaragePanel");
  if (!garage) return "";
  if (Pick(100) < 35)
    if (std::string s = SlideAny(garage->transform()); !s.empty()) return s;
  return PressAny(garage->transform());
}

// The drive: the axes a keyboard or stick gives, the pedals, the engine
// button, nitrogen, signals, ride height, slow motion, the maps, reset and
// the pause panel; the result panels when the level ends.
std::string RandomPlay::DriveStep() {
  if (auto* pause = dynamic_cast<PausePanel*>(Open("PausePanel"))) {
    const size_t k = Pick(100);
    return Press(k < 70 ? pause->resumeBtn.get() : k < 85 ? pause->restartBtn.get() : pause->homeBtn.get());
  }
  // The result panels, the start message, the settings: what is on top first.
  if (BasePanel* top = TopPanel(); top && top->GetClass().name != "GamePanel") return DealWith(top);

  BasePanel* panel = Open("GamePanel");
  GameHud* hud = panel ? panel->GetComponent<GameHud>() : nullptr;
  auto* keys = engine().FindObjectOfType<KeyDown>();
  const size_t k = Pick(100);
  if (k < 34) {
    const float pedal[] = {1, 1, 1, 0.6f, 0.3f, 0, -0.5f, -1};
    const float vertical = pedal[Pick(std::size(pedal))];
    const float horizontal = Pick(10) < 4 ? 0 : Unit() * 2 - 1;
    Command({{"cmd", "axis"}, {"name", "Vertical"}, {"value", vertical}});
    Command({{"cmd", "axis"}, {"name", "Horizontal"}, {"value", horizontal}});
    return "axes " + std::to_string(vertical) + ", " + std::to_string(horizontal);
  }
  if (k < 42) return keys ? Press(keys->power.get()) : "";
  if (k < 50) {
    // An on-screen pedal or arrow held down until the step's frames have run.
    if (!keys) return "";
    GameButton* pedals[] = {keys->up.get(), keys->down.get(), keys->left.get(), keys->right.get(), keys->stop.get()};
    GameButton* b = pedals[Pick(std::size(pedals))];
    if (!b || !b->gameObject()->activeInHierarchy()) return "";
    pedalAt_ = Centre(b->gameObject());
    engine().input().PointerDown(pedalAt_);
    pedalHeld_ = true;
    return "hold " + b->gameObject()->transform()->Path();
  }
  if (!hud) return "";
  if (k < 56) return Press(hud->nitroBtn.get());
  if (k < 62) {
    Button* signals[] = {hud->hazardBtn.get(), hud->leftSignalBtn.get(), hud->rightSignalBtn.get()};
    return Press(signals[Pick(3)]);
  }
  if (k < 67) {
    Button* heights[] = {hud->lowBtn.get(), hud->normalBtn.get(), hud->upBtn.get()};
    return Press(heights[Pick(3)]);
  }
  if (k < 71) return Press(hud->slowMotionBtn.get());
  if (k < 75) return Press(hud->resetBtn.get());
  if (k < 79) return Press(Shown(hud->maxMiniMap) ? hud->maxMiniMap.get() : hud->miniMap.get());
  if (k < 86) {
    auto* game = dynamic_cast<GamePanel*>(panel);
    return game ? Press(game->pauseBtn.get()) : "";
  }
  return PressAny(panel->transform());
}

// The showroom: its screens' buttons (car selection and the car list, door
// mode, paint and body selection, options, the drive selection, home), the
// paint sliders and the plate.
std::string RandomPlay::ShowroomStep() {
  if (BasePanel* top = TopPanel()) return DealWith(top);  // a reward or event panel over the showroom
  auto* main = engine().FindObjectOfType<Main>();
  if (!main) return "";
  const size_t k = Pick(100);
  if (Shown(main->PaintSelection)) {
    if (k < 35)
      if (std::string s = SlideAny(main->PaintSelection->transform()); !s.empty()) return s;
    InputField* plate = main->PaintSelectionLicensePlateInput.get();
    if (k < 45 && plate && plate->gameObject()->activeInHierarchy()) {
      // What players type: letters, Chinese, emoji, too long, blank, control characters.
      const char* texts[] = {"RACER 7", "京A·88888", "\xF0\x9F\x98\x80 GO", "A-VERY-LONG-PLATE-TEXT", "", "  ",
                             "ab\x01" "cd", "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85"};
      const char* t = texts[Pick(std::size(texts))];
      plate->SetText(t);
      return std::string("plate ") + t;
    }
  }
  if (main->CarListContent && Shown(main->CarListContent) && k < 60)
    if (std::string s = PressAny(main->CarListContent->transform()); !s.empty()) return s;
  return PressAny(main->transform());
}

}  // namespace racer
