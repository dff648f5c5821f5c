// The driving scene's controller: puts the chosen car at the chosen level's
// spawn point, points the follow camera at it, wires the in-drive buttons
// (ride height, slow motion, turn signals, nitrogen) and runs the fuel
// meter, which the refuelling pads refill.
//
// The scene builder creates it on an inactive object, sets its fields and
// then activates it: its creation steps run in Awake, before any other
// object of the scene starts.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/gameobject.h"
#include "engine/ui.h"

namespace racer {

class CarController;
class FollowCamera;
class InitCar;

class Game : public Component {
  RACER_CLASS(Game, Component)

  float maxMileage = 100;         // a full tank, in units of 1000 m
  float engineRunningTick = 0;    // s of engine running since the last refuel
  float RunningDistance = 0;      // mileage used, units of 1000 m
  float _RunningDistance = 0;     // m covered in this drive
  Vec3 lastCarPos{};
  float sleepTick = 0;            // s the engine must stay off on a pad
  float lastSleepTick = 0;
  Ref<Transform> CarCameraTF;
  Ref<FollowCamera> FollowCarCamera;
  int32_t CardIndex = -1;
  std::vector<Ref<GameObject>> Cars;  // markers: the rig objects, two below each car root
  std::vector<Ref<Transform>> CarSpawns;
  Ref<Transform> defCarSpawn;
  Ref<Button> CarLowBtn, CarNormalBtn, CarUpBtn;
  std::function<void()> CarLowFun, CarNormalFun, CarUpFun;
  Ref<Button> SlowMotionBtn;
  Ref<Button> DoubleLightBtn, LeftLightBtn, RightLightBtn;
  Ref<GameObject> FuelFullGo;
  float FuelFullShowTime = 3;
  float lastFuelFullShowTick = -1;
  Ref<GameObject> FuelShortageGo;
  bool isFristFuelFullShow = true;
  Ref<GameObject> MinMapUI, MaxMinMapUI;
  float lastCheckFuel = 0;
  Ref<Button> LiquidNitrogenBtn;

  static constexpr const char* kEngineRunningTickKey = "engineRunningTick";
  static constexpr const char* kRunningDistanceKey = "RunningDistance";

  void OnReturnMainScene();
  void onOpenSetting();
  void cancelSlowMotion();
  void RestRunningDistance();

  // The chosen car: its root, marker, controller and rig (null without one).
  GameObject* ChosenCarRoot() const;
  GameObject* ChosenMarker() const;
  CarController* ChosenController() const;
  InitCar* ChosenRig() const;
  bool FuelEmpty() const { return RunningDistance >= maxMileage; }
  // The step the slow-motion button runs, and the turn-signal toggle.
  void ToggleSlowMotion();
  void ToggleTurnSignal(Button* button, const std::string& stateName);
  void Nitrogen();
  // A toggle button is on while its image shows its disabled colour.
  static bool IsOn(const Button* button);
  static void Toggle(Button* button);

  void Awake() override;
  void FixedUpdate() override;
  void OnDisable() override;

 private:
  void PlaceOnSpawn();
  void ShowChosenCar();
  void WireButtons();
  void SaveMeter();
  bool setUp_ = false;    // creation went through (a failed one stores no meter)
  bool sampled_ = false;  // the first distance sample of the drive is taken
};

}  // namespace racer
