// Walks a character on foot with the "Vertical" and "Horizontal" axes; a
// press of Left Shift gives one faster frame. A ray ahead of the character
// keeps it at the ground's height.
#pragma once
#include "engine/gameobject.h"
#include "engine/render.h"

namespace racer {

class CharacterController;

class PlayerControl : public Component {
  RACER_CLASS(PlayerControl, Component)
  float walk = 1;
  float run = 1.5f;
  float speed = 10;
  Vec3 dir{};
  Vec3 dirY{};
  Ref<CharacterController> characterController;
  Vec3 rayOrigin{};
  Ray ray;

  void Start() override;
  void Update() override;
};

}  // namespace racer
