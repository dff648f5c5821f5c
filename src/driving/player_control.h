// Walks a character on foot with the "Vertical" and "Horizontal" axes; a
// press of Left Shift gives one faster frame. A ray ahead of the character
// keeps it at the ground's height. A driver's figure on the object (or
// below it) walks while it moves and stands idle otherwise.
#pragma once
#include "engine/gameobject.h"
#include "engine/render.h"
#include "progress/driver_figure.h"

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

 private:
  Ref<DriverFigure> figure_;  // walks while the axes move it
};

}  // namespace racer
