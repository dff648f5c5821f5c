// The random-play soak: a seeded player taps whatever is on screen, answers
// the host's videos (yes and no), sends host operation messages, changes
// scenes and moves the wall clock both ways, and after every step checks the
// invariants listed in docs/soak.md.
//
//   RACER_SOAK_MINUTES  simulated minutes (default 10; scripts/soak.sh --hour: 60)
//   RACER_SOAK_SEED     the seed (default 1); a failure prints it to replay
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bridge/client_ide.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "progress/brawn_manager.h"
#include "progress/zant_operate_function.h"
#include "shell/ui_manager.h"
#include "support/world.h"

namespace racer {
namespace {

uint64_t EnvNumber(const char* name, uint64_t fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

class RandomPlay : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    StartGame();
    errorListener_ = Log::AddListener([this](LogLevel l, const std::string& t) {
      if (l == LogLevel::Error) errors_.push_back(t);
    });
  }
  void TearDown() override {
    Log::RemoveListener(errorListener_);
    World::TearDown();
  }

  // What the player can press now: active, interactable buttons and toggles.
  std::vector<GameObject*> Pressable() {
    std::vector<GameObject*> out;
    engine().Walk([&](GameObject* g) {
      if (!g->activeInHierarchy()) return;
      auto* s = g->GetComponent<Selectable>();
      if (s && s->IsInteractable() && (g->GetComponent<Button>() || g->GetComponent<Toggle>())) out.push_back(g);
    }, false);
    return out;
  }
  std::vector<Slider*> Sliders() {
    std::vector<Slider*> out;
    engine().Walk([&](GameObject* g) {
      if (auto* s = g->GetComponent<Slider>(); s && g->activeInHierarchy() && s->IsInteractable()) out.push_back(s);
    }, false);
    return out;
  }
  std::vector<BasePanel*> OpenPanels() {
    std::vector<BasePanel*> out;
    engine().Walk([&](GameObject* g) {
      if (!g->activeInHierarchy()) return;
      for (auto& c : g->components())
        if (auto* p = dynamic_cast<BasePanel*>(c.get())) out.push_back(p);
    }, false);
    return out;
  }
  // The panels on the canvas, by name: which of them are alive after a menu
  // load depends on what the taps left open (the in-game panel, say, stays
  // behind the menu after a drive until the next loading scene).
  std::string PanelsOnCanvas() {
    std::vector<std::string> names;
    if (GameObject* canvas = engine().Find("Canvas"))
      for (Transform* t : canvas->transform()->children()) names.push_back(t->gameObject()->name);
    std::sort(names.begin(), names.end());
    std::string key;
    for (const std::string& n : names) key += n + " ";
    return key;
  }
  size_t ObjectCount() {
    size_t n = 0;
    engine().Walk([&](GameObject*) { ++n; }, true);
    return n;
  }

  int errorListener_ = 0;
  std::vector<std::string> errors_;
};

TEST_F(RandomPlay, InvariantsHoldAfterEveryStep) {
  const uint64_t seed = EnvNumber("RACER_SOAK_SEED", 1);
  const double minutes = static_cast<double>(EnvNumber("RACER_SOAK_MINUTES", 10));
  std::cout << "soak: seed " << seed << ", " << minutes << " simulated minutes (RACER_SOAK_SEED=" << seed
            << " replays)\n";
  RecordProperty("seed", std::to_string(seed));
  std::mt19937_64 rng(seed);
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  BrawnManager& ledger = BrawnManager::Instance();
  const double end = engine().time().realtimeSinceStartup + minutes * 60;

  std::vector<std::pair<std::string, size_t>> menuCounts;  // panels and objects each time the main menu is fresh
  int stuckSteps = 0;  // steps in a row with panels open and no button in any
  int steps = 0;
  while (engine().time().realtimeSinceStartup < end && !HasFatalFailure()) {
    ++steps;
    const int32_t coinsBefore = ledger.Coins(), brawnsBefore = ledger.Brawns();
    std::string what;
    const size_t kind = pick(100);
    if (kind < 45) {
      auto all = Pressable();
      if (!all.empty()) {
        GameObject* g = all[pick(all.size())];
        what = "tap " + g->transform()->Path();
        Command({{"cmd", "tap"}, {"target", g->transform()->Path()}});
      }
    } else if (kind < 52) {
      auto all = Sliders();
      if (!all.empty()) {
        Slider* s = all[pick(all.size())];
        what = "slide " + s->gameObject()->transform()->Path();
        s->SetValue(static_cast<float>(rng() % 1001) / 1000.0f);
      }
    } else if (kind < 64) {
      bool yes = pick(2) == 0;
      what = yes ? "video watched" : "video failed";
      Deliver(yes ? "callMsg" : "callFail", yes ? "ok" : "closed");
    } else if (kind < 68) {
      // The host sends operations only to a scene that asked for them (the
      // main menu); elsewhere the message is a logged error by design.
      if (engine().FindObjectOfType<ZantOperateFunction>()) {
        const char* ops[] = {"0", "1", "2", "3", "x"};
        what = "operation";
        Deliver("callAcceptOperate", ops[pick(5)]);
      }
    } else if (kind < 72) {
      const auto& scenes = engine().scenes();
      const SceneInfo& s = scenes[1 + pick(std::min<size_t>(scenes.size() - 1, 2))];  // the menu or a drive
      what = "scene " + s.name;
      engine().LoadScene(s.name);
      RunFrames(2);
      if (engine().sceneName() == "MainMenu") menuCounts.push_back({PanelsOnCanvas(), ObjectCount()});
    } else if (kind < 80) {
      double jump = static_cast<double>(static_cast<int64_t>(rng() % 14400) - 3600);  // an hour back to three ahead
      what = "clock " + std::to_string(jump);
      clock().AddWall(jump);
      RunFrames(1);
      // Time passing earns brawns by the clock, never coins; going back takes nothing.
      EXPECT_EQ(ledger.Coins(), coinsBefore) << "seed " << seed << " step " << steps << ": " << what;
      EXPECT_GE(ledger.Brawns(), brawnsBefore) << "seed " << seed << " step " << steps << ": " << what;
    }
    RunFrames(1 + static_cast<int>(pick(90)));
    const std::string at = "seed " + std::to_string(seed) + " step " + std::to_string(steps) + " (" + what + ")";

    ASSERT_GE(ledger.Coins(), 0) << at;
    ASSERT_GE(ledger.Brawns(), 0) << at;
    // Every value the ledger shows is the one a restart would read.
    auto saved = engine().prefs().ReadSaved();
    for (const std::string& key : {ledger.CoinsPPName, ledger.BrawnsPPName, ledger.levelSaveName}) {
      auto cached = engine().prefs().All().find(key);
      if (cached == engine().prefs().All().end()) continue;
      auto it = saved.find(key);
      ASSERT_TRUE(it != saved.end() && it->second == cached->second) << at << ": " << key << " not saved";
    }
    auto panels = OpenPanels();
    if (engine().time().timeScale != 1) {
      ASSERT_FALSE(panels.empty()) << at << ": time scale " << engine().time().timeScale << " with no panel open";
    }
    // Some open panel always offers a button (the top one of a stack, or the
    // screen behind a panel that waits for the host or a spin); a state with
    // open panels and nothing to press must end by itself soon.
    bool closable = panels.empty();
    for (BasePanel* p : panels) {
      engine().Walk([&](GameObject* g) {
        if (closable || !g->activeInHierarchy() || !g->transform()->IsChildOf(p->transform())) return;
        auto* b = g->GetComponent<Button>();
        closable = b && b->IsInteractable();
      }, false);
    }
    stuckSteps = closable ? 0 : stuckSteps + 1;
    EXPECT_LT(stuckSteps, 40) << at << ": panels open and none can be closed";
    for (const std::string& e : errors_) ADD_FAILURE() << at << ": error line " << e;
    errors_.clear();
  }
  std::cout << "soak: " << steps << " steps, " << menuCounts.size() << " main-menu loads\n";
  // Memory stays flat. What is alive after a menu load varies with the panels
  // left on the canvas, so loads are compared among those with the same
  // panels: what never goes away raises the floor, and the fewest objects of
  // the later half stay within the earlier half's fewest.
  std::map<std::string, std::vector<size_t>> byPanels;
  for (size_t i = 0; i < menuCounts.size(); ++i) {
    std::cout << (i ? " " : "soak: objects at each menu load: ") << menuCounts[i].second;
    byPanels[menuCounts[i].first].push_back(menuCounts[i].second);
  }
  std::cout << "\n";
  for (const auto& [panels, counts] : byPanels) {
    if (counts.size() < 2) continue;
    const auto half = counts.begin() + static_cast<std::ptrdiff_t>(counts.size() / 2);
    const size_t early = *std::min_element(counts.begin(), half);
    const size_t late = *std::min_element(half, counts.end());
    EXPECT_LE(late, early + 16) << "seed " << seed << ": objects grow across scene loads (panels: " << panels << ")";
  }
}

}  // namespace
}  // namespace racer
