// The soak's fixture: what the player sees and presses, the frame watcher
// (scene entries, the drive's fuel meter) and the invariants of every step.
#include "soak/random_play.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

#include "driving/car_controller.h"
#include "driving/game.h"
#include "effects/photo_mode.h"
#include "engine/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs.h"
#include "garage/showroom/main.h"
#include "progress/brawn_manager.h"
#include "shell/ui_manager.h"
#include "support/screen_rect.h"

namespace racer {
namespace {

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

std::string Str(Vec3 v) {
  std::ostringstream s;
  s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return s.str();
}

// The float the store holds under `key`, or NaN.
float StoredFloat(const std::map<std::string, Prefs::Value>& values, const std::string& key) {
  auto it = values.find(key);
  const float* f = it == values.end() ? nullptr : std::get_if<float>(&it->second);
  return f ? *f : std::nanf("");
}

// The scenes whose entries are counted for the memory check (the loading
// scenes pass too quickly to settle).
bool Counted(const std::string& scene) { return scene == "MainMenu" || scene == "Game" || scene == "Showroom"; }

}  // namespace

void RandomPlay::SetUp() {
  World::SetUp();
  StartGame();
  errorListener_ = Log::AddListener([this](LogLevel l, const std::string& t) {
    if (l == LogLevel::Error) errors_.push_back(t);
  });
  watcher_ = engine().AddSystem(FrameStep::Draw, "soak watcher", [this] { WatchFrame(); });
}

void RandomPlay::TearDown() {
  engine().RemoveSystem(watcher_);
  Log::RemoveListener(errorListener_);
  World::TearDown();
}

// ---- what is on screen ----

std::vector<GameObject*> RandomPlay::Pressable(const Transform* root) {
  std::vector<GameObject*> out;
  engine().Walk([&](GameObject* g) {
    if (!g->activeInHierarchy() || (root && !g->transform()->IsChildOf(root))) return;
    auto* s = g->GetComponent<Selectable>();
    if (s && s->IsInteractable() && (g->GetComponent<Button>() || g->GetComponent<Toggle>())) out.push_back(g);
  }, false);
  return out;
}

std::vector<Slider*> RandomPlay::Sliders(const Transform* root) {
  std::vector<Slider*> out;
  engine().Walk([&](GameObject* g) {
    if (!g->activeInHierarchy() || (root && !g->transform()->IsChildOf(root))) return;
    if (auto* s = g->GetComponent<Slider>(); s && s->IsInteractable()) out.push_back(s);
  }, false);
  return out;
}

std::vector<BasePanel*> RandomPlay::OpenPanels() {
  std::vector<BasePanel*> out;
  engine().Walk([&](GameObject* g) {
    if (!g->activeInHierarchy()) return;
    for (auto& c : g->components())
      if (auto* p = dynamic_cast<BasePanel*>(c.get())) out.push_back(p);
  }, false);
  return out;
}

BasePanel* RandomPlay::Open(const std::string& panelClass) {
  BasePanel* p = UIManager::Instance().GetPanel(panelClass);
  return p && p->gameObject()->activeInHierarchy() ? p : nullptr;
}

BasePanel* RandomPlay::TopPanel() {
  GameObject* canvas = engine().Find("Canvas");
  if (!canvas) return nullptr;
  const auto& children = canvas->transform()->children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    GameObject* g = (*it)->gameObject();
    if (!g->activeInHierarchy()) continue;
    for (auto& c : g->components()) {
      auto* p = dynamic_cast<BasePanel*>(c.get());
      // A panel that waits unseen and lets touches through (the exit panel
      // until the host lets the game ask) is not what the player sees.
      const CanvasGroup* group = p ? p->panelCanvasGroup.get() : nullptr;
      if (p && !p->closing && !(group && (!group->blocksRaycasts || group->alpha <= 0))) return p;
    }
  }
  return nullptr;
}

// Which panels are alive after a scene entry depends on what the taps left
// open (the in-game panel, say, stays behind the menu after a drive until
// the next loading scene).
std::string RandomPlay::PanelsOnCanvas() {
  std::vector<std::string> names;
  if (GameObject* canvas = engine().Find("Canvas"))
    for (Transform* t : canvas->transform()->children()) names.push_back(t->gameObject()->name);
  std::sort(names.begin(), names.end());
  std::string key;
  for (const std::string& n : names) key += n + " ";
  return key;
}

size_t RandomPlay::ObjectCount() {
  size_t n = 0;
  engine().Walk([&](GameObject*) { ++n; }, true);
  return n;
}

// ---- acting ----

std::string RandomPlay::Press(GameObject* g) {
  if (!g || !g->activeInHierarchy()) return "";
  auto* s = g->GetComponent<Selectable>();
  if (s && !s->IsInteractable()) return "";
  const std::string path = g->transform()->Path();
  Command({{"cmd", "tap"}, {"target", path}});
  return "tap " + path;
}

std::string RandomPlay::PressAny(const Transform* root) {
  auto all = Pressable(root);
  return all.empty() ? "" : Press(all[Pick(all.size())]);
}

std::string RandomPlay::DealWith(BasePanel* panel) {
  if (!panel) return "";
  if (Pick(100) < 60) {
    std::vector<GameObject*> ways;
    for (GameObject* g : Pressable(panel->transform())) {
      std::string name = g->name;
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::tolower(ch); });
      if (name.find("close") != std::string::npos || name.find("back") != std::string::npos) ways.push_back(g);
    }
    if (!ways.empty()) return Press(ways[Pick(ways.size())]);
  }
  return PressAny(panel->transform());
}

std::string RandomPlay::Slide(Slider* s) {
  if (!s) return "";
  const float v = s->minValue + Unit() * (s->maxValue - s->minValue);
  s->SetValue(v);
  return "slide " + s->gameObject()->transform()->Path() + " to " + std::to_string(v);
}

std::string RandomPlay::SlideAny(const Transform* root) {
  auto all = Sliders(root);
  return all.empty() ? "" : Slide(all[Pick(all.size())]);
}

// ---- the frame watcher ----

// After every frame: scene entries (with the live objects and the panels
// then, for the memory check), and the drive's fuel meter, which must stay
// a finite, non-negative reading and be in the store once the drive is left.
void RandomPlay::WatchFrame() {
  if (game_) {
    meterDistance_ = game_->RunningDistance;
    meterTick_ = game_->engineRunningTick;
    if (!(std::isfinite(meterDistance_) && meterDistance_ >= 0 && std::isfinite(meterTick_) && meterTick_ >= 0))
      problems_.push_back("fuel meter out of range: RunningDistance " + std::to_string(meterDistance_) +
                          ", engineRunningTick " + std::to_string(meterTick_));
  } else if (inDrive_) {
    inDrive_ = false;
    auto saved = engine().prefs().ReadSaved();
    const float d = StoredFloat(saved, Game::kRunningDistanceKey), t = StoredFloat(saved, Game::kEngineRunningTickKey);
    if (d != meterDistance_ || t != meterTick_)
      problems_.push_back("the drive was left with RunningDistance " + std::to_string(meterDistance_) +
                          ", engineRunningTick " + std::to_string(meterTick_) + " but the store holds " +
                          std::to_string(d) + ", " + std::to_string(t));
  }
  // Within a scene too: every ten seconds of a drive, after each garage
  // visit, whenever the showroom's main menu comes back.
  if (game_ && ++driveFrames_ % 600 == 0) Count("during a drive");
  if (BasePanel* g = Open("GaragePanel")) {
    garage_ = g;
    inGarage_ = true;
  } else if (inGarage_ && !garage_) {
    inGarage_ = false;
    Count("after a garage visit");
  }
  if (showroomMenu_) {
    const bool shown = showroomMenu_->activeInHierarchy();
    if (shown && !showroomMenuShown_) Count("back on the showroom's menu");
    showroomMenuShown_ = shown;
  }

  if (engine().sceneHandle() == sceneHandle_) return;
  sceneHandle_ = engine().sceneHandle();
  const std::string& now = engine().sceneName();
  ++entries_[now];
  if (Counted(now)) Count("entering");
  if (now == "Game") {
    game_ = engine().FindObjectOfType<Game>();
    inDrive_ = static_cast<bool>(game_);
    driveFrames_ = 0;
    ++drives_;
  }
  Main* main = now == "Showroom" ? engine().FindObjectOfType<Main>() : nullptr;
  showroomMenu_ = main ? main->MainMenu.get() : nullptr;
  showroomMenuShown_ = false;
}

void RandomPlay::Count(const std::string& where) {
  visits_[where + " in " + engine().sceneName() + ": " + PanelsOnCanvas()].objects.push_back(ObjectCount());
}

// ---- the invariants ----

void RandomPlay::CheckAfterStep(const std::string& at) {
  BrawnManager& ledger = BrawnManager::Instance();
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
  // Photo mode pauses with the interface hidden; its own button leads back.
  auto* photo = engine().FindObjectOfType<PhotoMode>();
  if (engine().time().timeScale != 1 && !(photo && photo->active())) {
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
  stuckSteps_ = closable ? 0 : stuckSteps_ + 1;
  EXPECT_LT(stuckSteps_, 40) << at << ": panels open and none can be closed";
  // Physics stays finite: every body's placement and speed, every car's readings.
  engine().Walk([&](GameObject* g) {
    if (!g->activeInHierarchy()) return;
    if (auto* rb = g->GetComponent<Rigidbody>()) {
      Transform* t = g->transform();
      if (!Finite(t->position()) || !Finite(t->rotation()) || !Finite(rb->velocity()) || !Finite(rb->angularVelocity()))
        ADD_FAILURE() << at << ": " << t->Path() << " at " << Str(t->position()) << " moving " << Str(rb->velocity());
    }
    if (auto* car = g->GetComponent<CarController>(); car && !(std::isfinite(car->rpm()) && std::isfinite(car->speedKmh())))
      ADD_FAILURE() << at << ": " << g->transform()->Path() << " reads rpm " << car->rpm() << ", " << car->speedKmh()
                    << " km/h";
  }, false);
  for (const std::string& p : problems_) ADD_FAILURE() << at << ": " << p;
  problems_.clear();
  for (const std::string& e : errors_) ADD_FAILURE() << at << ": error line " << e;
  errors_.clear();
}

// What is alive at each count varies with where it was taken and the
// panels left on the canvas, so counts are compared among those of the same
// place with the same panels: what never goes away raises the floor, and
// the fewest objects of the later half stay within the earlier half's fewest.
void RandomPlay::CheckMemoryIsFlat() {
  for (const auto& [key, v] : visits_) {
    const auto& counts = v.objects;
    std::cout << "soak: live objects " << key << "=";
    for (size_t n : counts) std::cout << " " << n;
    std::cout << "\n";
    // Two halves of at least two counts each: a single count taken in the
    // middle of something (a boost's flames, an impact's sound) is no floor.
    if (counts.size() < 4) continue;
    const auto half = counts.begin() + static_cast<std::ptrdiff_t>(counts.size() / 2);
    const size_t early = *std::min_element(counts.begin(), half);
    const size_t late = *std::min_element(half, counts.end());
    EXPECT_LE(late, early + 16) << "seed " << seed_ << ": live objects grow " << key;
  }
}

}  // namespace racer
