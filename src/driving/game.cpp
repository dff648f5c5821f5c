/*
 * Sets up a drive and keeps its fuel meter. Awake loads the saved meter, places the spawn and the
 * camera, shows the chosen car and wires the buttons, whose handlers then act on that car.
 * FixedUpdate adds running time and distance to the meter while the engine runs and shows the fuel
 * notices. RestRunningDistance, called from the pad probe, empties the meter again after a rest
 * with the engine off. CardIndex and Cars are shared by all of this, and the car's parts are found
 * by climbing from its entry in Cars.
 */
#include "driving/game.h"

#include "bridge/ad_show.h"
#include "bridge/client_ide.h"
#include "driving/anim.h"
#include "driving/car_controller.h"
#include "driving/follow_camera.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "garage/config_manager.h"
#include "garage/init_car.h"
#include "progress/brawn_manager.h"

namespace racer {

RACER_REGISTER(Game, c.Field("maxMileage", &Game::maxMileage);
               c.Field("engineRunningTick", &Game::engineRunningTick);
               c.Field("RunningDistance", &Game::RunningDistance);
               c.Field("_RunningDistance", &Game::_RunningDistance); c.Field("lastCarPos", &Game::lastCarPos);
               c.Field("sleepTick", &Game::sleepTick); c.Field("lastSleepTick", &Game::lastSleepTick);
               c.Field("CarCameraTF", &Game::CarCameraTF); c.Field("FollowCarCamera", &Game::FollowCarCamera);
               c.Field("CardIndex", &Game::CardIndex); c.Field("Cars", &Game::Cars);
               c.Field("CarSpawns", &Game::CarSpawns); c.Field("defCarSpawn", &Game::defCarSpawn);
               c.Field("CarLowBtn", &Game::CarLowBtn); c.Field("CarNormalBtn", &Game::CarNormalBtn);
               c.Field("CarUpBtn", &Game::CarUpBtn); c.Field("CarLowFun", &Game::CarLowFun);
               c.Field("CarNormalFun", &Game::CarNormalFun); c.Field("CarUpFun", &Game::CarUpFun);
               c.Field("SlowMotionBtn", &Game::SlowMotionBtn); c.Field("DoubleLightBtn", &Game::DoubleLightBtn);
               c.Field("LeftLightBtn", &Game::LeftLightBtn); c.Field("RightLightBtn", &Game::RightLightBtn);
               c.Field("FuelFullGo", &Game::FuelFullGo); c.Field("FuelFullShowTime", &Game::FuelFullShowTime);
               c.Field("lastFuelFullShowTick", &Game::lastFuelFullShowTick);
               c.Field("FuelShortageGo", &Game::FuelShortageGo);
               c.Field("isFristFuelFullShow", &Game::isFristFuelFullShow);
               c.Field("MinMapUI", &Game::MinMapUI); c.Field("MaxMinMapUI", &Game::MaxMinMapUI);
               c.Field("lastCheckFuel", &Game::lastCheckFuel);
               c.Field("LiquidNitrogenBtn", &Game::LiquidNitrogenBtn))

namespace {

// Calls SetActive only on a real change, so it can be used in every step; an empty Ref is ignored.
void Show(const Ref<GameObject>& go, bool on) {
  if (GameObject* g = go.get(); g && g->activeSelf() != on) g->SetActive(on);
}
bool Showing(const Ref<GameObject>& go) { return go && go->activeSelf(); }

// The image whose colour is the toggle's state: the button's target image,
// else the image on the button's element.
Graphic* ToggleImage(const Button* button) {
  if (!button) return nullptr;
  if (button->targetGraphic) return button->targetGraphic.get();
  return button->gameObject()->GetComponent<Image>();
}

}  // namespace

// ---- creation ----

void Game::Awake() {
  Engine& engine = Engine::Get();
  // A slow motion or pause left over from before would otherwise carry on into this drive.
  engine.time().timeScale = 1;
  // -1 means that the full-tank notice is not being timed; from 0 up, the value is the seconds it
  // has been showing.
  lastFuelFullShowTick = -1;

  Prefs& prefs = engine.prefs();
  engineRunningTick = prefs.GetFloat(kEngineRunningTickKey, 0);
  RunningDistance = prefs.GetFloat(kRunningDistanceKey, 0);

  Show(FuelFullGo, false);
  Show(FuelShortageGo, false);
  Show(MinMapUI, true);
  Show(MaxMinMapUI, false);

  // Leaving here keeps setUp_ false, so SaveMeter will write nothing.
  if (!defCarSpawn) {
    Log::Error("出错啦！未设置默认出生点！");
    OnReturnMainScene();
    return;
  }
  PlaceOnSpawn();
  ConfigManager::ReadConfig(CardIndex, Cars);
  ShowChosenCar();
  WireButtons();
  setUp_ = true;
}

void Game::PlaceOnSpawn() {
  const int id = BrawnManager::Instance().tempLevelId;
  // A level id outside the list and an empty slot are treated alike: the default spawn stays as it
  // is.
  Transform* spawn = id >= 0 && id < static_cast<int>(CarSpawns.size()) ? CarSpawns[id].get() : nullptr;
  if (!spawn) {
    Log::Error("出错啦！未找到指定的出生点！使用默认出生点！");
    return;
  }
  // The default spawn itself is moved, so whatever uses it as the start gets the level's place.
  // The poses are local ones, which agree in the world only if the parents' transforms agree.
  for (Transform* t : {defCarSpawn.get(), CarCameraTF.get()}) {
    if (!t) continue;
    t->SetLocalPosition(spawn->localPosition());
    t->SetLocalRotation(spawn->localRotation());
    t->SetLocalScale(spawn->localScale());
  }
}

void Game::ShowChosenCar() {
  // Each entry in Cars is a marker two levels below its car's root. Cars must not share a parent
  // or a root, since a shared one would end up with the state set by the last marker under it.
  for (int i = 0; i < static_cast<int>(Cars.size()); ++i) {
    GameObject* marker = Cars[i].get();
    if (!marker) continue;
    Transform* parent = marker->transform()->parent();
    Transform* root = parent ? parent->parent() : nullptr;
    const bool chosen = i == CardIndex;
    if (parent) parent->gameObject()->SetActive(chosen);
    if (root) root->gameObject()->SetActive(chosen);
    if (!chosen || !root) continue;
    // SetTarget also makes the camera jump to this car on its next LateUpdate.
    if (FollowCarCamera) FollowCarCamera->SetTarget(root);
    anim* suspension = nullptr;
    // The child is matched by this exact spelling, and if several match, the last one counts.
    // Without a match the three suspension functions are left as they are.
    for (Transform* c : root->children())
      if (c->gameObject()->name == "SUSPENSIOONS") suspension = c->gameObject()->GetComponent<anim>();
    if (suspension) {
      Ref<anim> s = suspension;
      // The numbers do not follow the order of the buttons: low is Anim3, normal is Anim1 and up
      // is Anim2.
      CarLowFun = [s] { if (s) s->Anim3(); };
      CarNormalFun = [s] { if (s) s->Anim1(); };
      CarUpFun = [s] { if (s) s->Anim2(); };
    }
  }
}

void Game::WireButtons() {
  // The listener holds a pointer to the member, not a copy of the function, so it calls what the
  // member holds at the time of the click and does nothing while that is empty.
  auto bind = [this](Ref<Button>& b, std::function<void()> Game::*fun) {
    if (b) b->onClick.AddListener(IfAlive(this, [fun](Game& g) { if (g.*fun) (g.*fun)(); }));
  };
  bind(CarLowBtn, &Game::CarLowFun);
  bind(CarNormalBtn, &Game::CarNormalFun);
  bind(CarUpBtn, &Game::CarUpFun);
  if (SlowMotionBtn) SlowMotionBtn->onClick.AddListener(IfAlive(this, &Game::ToggleSlowMotion));
  auto signal = [this](Ref<Button>& b, const char* state) {
    if (!b) return;
    // The listener runs long after this lambda has returned, so it takes its own copies of the
    // button's Ref and the state name.
    Ref<Button> self = b;
    std::string name = state;
    b->onClick.AddListener(IfAlive(this, [self, name](Game& g) { if (self) g.ToggleTurnSignal(self.get(), name); }));
  };
  signal(DoubleLightBtn, "LeftRightLight");
  signal(LeftLightBtn, "LeftLight");
  signal(RightLightBtn, "RightLight");
  if (LiquidNitrogenBtn) LiquidNitrogenBtn->onClick.AddListener(IfAlive(this, &Game::Nitrogen));
}

// ---- the chosen car ----

GameObject* Game::ChosenMarker() const {
  // CardIndex is checked on each call, so a bad index gives null here, and the three lookups below
  // pass that null on.
  if (CardIndex < 0 || CardIndex >= static_cast<int>(Cars.size())) return nullptr;
  return Cars[CardIndex].get();
}

// The same climb as in ShowChosenCar: marker, parent, root. A marker with fewer than two levels
// above it gives null.
GameObject* Game::ChosenCarRoot() const {
  GameObject* marker = ChosenMarker();
  Transform* parent = marker ? marker->transform()->parent() : nullptr;
  Transform* root = parent ? parent->parent() : nullptr;
  return root ? root->gameObject() : nullptr;
}

CarController* Game::ChosenController() const {
  GameObject* root = ChosenCarRoot();
  return root ? root->GetComponent<CarController>() : nullptr;
}

// The rig sits on the marker itself, while the controller sits on the root.
InitCar* Game::ChosenRig() const {
  GameObject* marker = ChosenMarker();
  return marker ? marker->GetComponent<InitCar>() : nullptr;
}

// ---- buttons ----

void Game::OnReturnMainScene() { Engine::Get().LoadScene(1); }

void Game::onOpenSetting() {
  AdShow::AdCom();
  ClientIdeSystem::Control("TestADInterstitial");
}

void Game::cancelSlowMotion() { Engine::Get().time().timeScale = 1; }

// A toggle has no flag of its own: it is on when its image shows disabledColor. The button's two
// colours must therefore differ, and other code that recolours the image changes the state.
bool Game::IsOn(const Button* button) {
  const Graphic* image = ToggleImage(button);
  return image && image->color == button->disabledColor;
}

void Game::Toggle(Button* button) {
  Graphic* image = ToggleImage(button);
  if (!image) return;
  image->color = IsOn(button) ? button->normalColor : button->disabledColor;
}

void Game::ToggleSlowMotion() {
  AdShow::AdInGame();
  Toggle(SlowMotionBtn.get());
  // Read after Toggle, so this is the new state: on runs time at a tenth of its speed, off at
  // normal speed.
  Engine::Get().time().timeScale = IsOn(SlowMotionBtn.get()) ? 0.1f : 1;
}

// Works for all three signal buttons, which share one light root and one animator; stateName
// selects what the animator plays. Toggle comes before IsOn, so the branches below act on the new
// state.
void Game::ToggleTurnSignal(Button* button, const std::string& stateName) {
  if (!ChosenMarker()) return;
  AdShow::AdInGame();
  Toggle(button);
  InitCar* rig = ChosenRig();
  if (IsOn(button)) {
    if (rig && rig->LeftLightRoot) rig->LeftLightRoot->SetActive(true);
    if (rig && rig->LeftRightLightAni) {
      Animator* a = rig->LeftRightLightAni.get();
      a->Play(stateName, 0, 0);
      a->Update(0);
      a->Play(stateName);
    }
  } else if (rig && rig->LeftLightRoot) {
    rig->LeftLightRoot->SetActive(false);
  }
  // At most one signal shows as on after a click. The others are only recoloured, not toggled
  // through this method, because that would switch off the light root just turned on.
  for (Button* other : {DoubleLightBtn.get(), LeftLightBtn.get(), RightLightBtn.get()}) {
    if (!other || other == button) continue;
    if (Graphic* image = ToggleImage(other)) image->color = other->normalColor;
  }
}

void Game::Nitrogen() {
  if (!ChosenMarker()) return;
  AdShow::AdInGame();
  if (InitCar* rig = ChosenRig()) rig->ShowLiquidNitrogenAni();
}

// ---- the fuel meter ----

void Game::FixedUpdate() {
  const float dt = Engine::Get().time().fixedDeltaTime;
  // The notice is timed before the engine is looked at, so it also disappears on time in a car
  // that is switched off.
  if (lastFuelFullShowTick >= 0) {
    lastFuelFullShowTick += dt;
    if (lastFuelFullShowTick >= FuelFullShowTime) {
      lastFuelFullShowTick = -1;
      Show(FuelFullGo, false);
    }
  } else {
    // Hides the notice in every step while it is not timed, so code that shows it must set
    // lastFuelFullShowTick to 0 as well.
    Show(FuelFullGo, false);
  }

  CarController* car = ChosenController();
  // With the engine off the meter stands still, even if the car rolls.
  if (!car || !car->engineRunning) return;
  engineRunningTick += dt;
  lastCheckFuel += dt;
  if (lastCheckFuel < 1) return;

  const Vec3 p = ChosenMarker()->transform()->position();
  // The first sample only sets the starting point; otherwise the distance from the initial
  // lastCarPos to the car would be counted as driven.
  if (!sampled_) {
    lastCarPos = p;
    sampled_ = true;
  }
  _RunningDistance += (p - lastCarPos).Length();
  lastCarPos = p;
  // Each second of running counts as 20 units of distance, so an idling car uses fuel too: 1500
  // driven and 600 s running give (1500 + 12000) / 1000 = 13.5.
  RunningDistance = (_RunningDistance + engineRunningTick * 20) / 1000;

  if (RunningDistance >= maxMileage) {
    Show(FuelShortageGo, true);
    if (Showing(FuelFullGo)) {
      // The timer is stopped together with the notice, so the full and shortage notices do not
      // show at once.
      lastFuelFullShowTick = -1;
      Show(FuelFullGo, false);
    }
  } else {
    Show(FuelShortageGo, false);
    // Greets the player once: the flag is cleared at the first reading that finds fuel left.
    if (isFristFuelFullShow) {
      isFristFuelFullShow = false;
      lastFuelFullShowTick = 0;
      Show(FuelFullGo, true);
    }
  }
}

// Counts the time the car rests on a pad and refills it once sleepTick has passed. It adds a
// frame's deltaTime per call, so it relies on being called once a frame: with a sleepTick of 2 and
// frames of 0.02 s, it takes about 100 calls.
void Game::RestRunningDistance() {
  if (!ChosenMarker()) {
    lastSleepTick = 0;
    return;
  }
  CarController* car = ChosenController();
  if (car && car->engineRunning) {
    // A running engine starts the wait again from zero and takes the full notice away.
    lastSleepTick = 0;
    lastFuelFullShowTick = -1;
    Show(FuelFullGo, false);
    return;
  }
  lastSleepTick += Engine::Get().time().deltaTime;
  if (lastSleepTick < sleepTick) return;
  lastSleepTick = 0;
  // Only a tank that has reached maxMileage is refilled; a partly used one keeps its reading.
  if (RunningDistance >= maxMileage) {
    // All three go to zero together, because FixedUpdate computes RunningDistance from the other
    // two and would bring the old reading back.
    engineRunningTick = 0;
    RunningDistance = 0;
    _RunningDistance = 0;
    // Starts the timer for the notice shown below; left at -1, the next FixedUpdate would hide it.
    lastFuelFullShowTick = 0;
    Prefs& prefs = Engine::Get().prefs();
    prefs.SetFloat(kEngineRunningTickKey, 0);
    prefs.SetFloat(kRunningDistanceKey, 0);
    prefs.Save();
    Show(FuelFullGo, true);
  }
  Show(FuelShortageGo, false);
}

void Game::OnDisable() { SaveMeter(); }

void Game::SaveMeter() {
  // setUp_ is set at the very end of Awake, so an object disabled before its setup was complete
  // does not write over the saved meter.
  if (!setUp_) return;
  Prefs& prefs = Engine::Get().prefs();
  prefs.SetFloat(kEngineRunningTickKey, engineRunningTick);
  prefs.SetFloat(kRunningDistanceKey, RunningDistance);
  // Leaving the drive in any way keeps the meter: written through at once.
  prefs.Save();
}

}  // namespace racer
