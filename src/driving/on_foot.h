// Getting out of the car and walking. The button "OnFoot" (G, a game
// controller's B) or the in-game panel's get-out button:
//
//   - out, from a car no faster than `maxSpeedKmh`: the car's controls go
//     off and its handbrake holds it; the driver's figure, wearing what is in
//     use, stands beside the driver's door (the left one, else the right)
//     with a CharacterController and PlayerControl; the follow camera follows
//     it, and the axes walk it (the on-screen pedals and arrows too);
//   - in, within `reach` of the car across the ground: the walker is put
//     away, the car answers the player again, the camera follows the car.
//
// A level that is won or lost while on foot leaves the walker standing
// where it is, taking no input. The walker is an object of the drive's
// scene and goes with it.
#pragma once
#include <string>

#include "engine/gameobject.h"
#include "engine/physics/physics.h"
#include "engine/ui.h"

namespace racer {

class CarController;
class FollowCamera;
class Game;
class KeyDown;
class PlayerControl;

class OnFoot : public Component {
  RACER_CLASS(OnFoot, Component)

  static constexpr const char* kButton = "OnFoot";

  Ref<Game> game;              // the drive controller on this object when unset
  Ref<FollowCamera> follow;
  Ref<Button> button;          // get out / get in, on the in-game panel
  Ref<Image> buttonIcon;
  Ref<Text> buttonCaption;
  Ref<KeyDown> pads;           // the panel's pedals and arrows walk too
  float maxSpeedKmh = 5;       // a car any faster keeps its driver
  float reach = 4;             // metres from the car's middle to get back in
  float walkSpeed = 5;         // the walker's PlayerControl speed, m/s
  float cameraDistance = 5;    // the follow camera nearer a walker than a car
  float cameraHeight = 2.2f;
  float cameraLookAhead = 1.5f;
  int32_t walkerLayer = 0;     // the walker's layer (the car's: probes and the camera see past it)
  uint32_t groundMask = Physics::kDefaultRaycastLayers;  // what the door spot is looked for on
  bool onFoot = false;
  Ref<GameObject> walker;      // made the first time the driver gets out

  bool CanGetOut() const;
  bool CanGetIn() const;
  // Each logs why when it refuses, and returns whether it did it.
  bool GetOut();
  bool GetIn();
  void Toggle();
  // The one the camera follows now: the walker on foot, else the car.
  Transform* Followed() const;

  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  Game* Drive() const;
  CarController* Car() const;
  static bool Driven(const CarController& car);
  bool LevelEnded() const;
  bool DoorSpot(const CarController& car, Vec3& spot) const;
  void MakeWalker();
  void Place(const CarController& car, Vec3 spot);
  void SetCarControls(bool on);
  void FeedPads();
  void ShowButton();
  void ShowEngineHint();
  void Freeze();
  void KeepCarCamera();
  PlayerControl* Walking() const;

  bool frozen_ = false;
  float bodyYaw_ = 0;                 // the figure's turn on the walker, degrees
  bool cameraKept_ = false;
  float carDistance_ = 0, carHeight_ = 0, carLookAhead_ = 0;
  bool pad_[4] = {};                  // on-screen up, down, left, right held
  std::string iconShown_;
  bool hintHidden_ = false;           // the engine hint, put away while walking
};

}  // namespace racer
