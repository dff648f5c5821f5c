// The car rig: every car object in every scene carries one. It holds the
// car's catalogue identity and stats, the materials that the paint controls
// recolour, the seven part groups, the plate label and the nitrogen boost.
//
// Layout it relies on: the rig sits on the car model, two levels below the
// vehicle root (car model -> intermediate object -> vehicle root). Under the
// car model there may be "CanvasOPENClose" (the open/close markers) and
// "TUNING/Otvaranie", whose children carry the door animators.
#pragma once
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/gameobject.h"
#include "engine/render.h"

namespace racer {

class Button;
class TextMesh;

class InitCar : public Component {
  RACER_CLASS(InitCar, Component)

  int32_t id = 0;
  std::string name;
  int32_t state = 0;  // 0 not owned, 1 owned, 2 owned and in use
  int32_t price = 0;
  int32_t HorsePower = 0;
  int32_t Torque = 0;
  int32_t BrakePower = 0;
  std::vector<Ref<Animator>> CloseAniList;
  std::vector<Ref<GameObject>> HideObjList;
  MaterialPtr BodyMaterial;
  float BodyGlossColorVal = 0.2f;
  float BodyGlossReflection = 0.5f;
  MaterialPtr WheelsMaterial;
  MaterialPtr GlassMaterial;
  MaterialPtr NeonMaterial;
  Ref<Animator> NeonAni;
  std::vector<Ref<GameObject>> partsType1, partsType2, partsType3;
  std::vector<Ref<GameObject>> partsType4_1, partsType4_2, partsType4_3, partsType4_4;
  std::vector<Ref<GameObject>> partsType5, partsType6, partsType7;
  Ref<TextMesh> plateText;
  std::vector<Ref<GameObject>> liquidNitrogenGos;
  float liquidNitrogenShowTick = 5;
  float liquidNitrogenSleepTick = 5;
  float lastLiquidNitrogenShowTick = 0;
  float lastLiquidNitrogenSleepTick = 0;
  Ref<Component> carController;  // the vehicle controller: a component with a float "engineTorque"
  float liquidNitrogenRatio = 3;
  Ref<Component> game;  // the drive controller (class "Game"), absent outside the drive
  Ref<GameObject> LeftLightRoot;
  Ref<Animator> LeftRightLightAni;

  void UpdateState(int state);
  int GetPartsCount(int type) const;
  int GetPartsIndex(int type) const;
  void ShowParts(int type, int index);
  bool ShowLiquidNitrogenAni();

  void Start() override;
  void Update() override;

  // The vehicle controller's engine torque, which the boost scales; null
  // without a controller.
  float* engineTorque() const;

 private:
  // The group's list; group 4 answers with its first wheel list.
  const std::vector<Ref<GameObject>>* Group(int type) const;
  void SetNitrogenButtonInteractable(bool on);
  bool boosting_ = false;  // a started boost has not yet run out
};

}  // namespace racer
