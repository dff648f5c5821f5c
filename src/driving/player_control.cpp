/*
 * Moves the character in two steps per frame: a horizontal move scaled by frame time, then a
 * vertical correction from a downward ray. Start caches the controller and figure that Update
 * uses, and takes the configured speed as the walking speed.
 */
#include "driving/player_control.h"

#include "engine/engine.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics.h"
#include "progress/driver_figure.h"

namespace racer {

RACER_REGISTER(PlayerControl, c.Field("walk", &PlayerControl::walk); c.Field("run", &PlayerControl::run);
               c.Field("speed", &PlayerControl::speed); c.Field("dir", &PlayerControl::dir);
               c.Field("dirY", &PlayerControl::dirY);
               c.Field("characterController", &PlayerControl::characterController);
               c.Field("rayOrigin", &PlayerControl::rayOrigin))

void PlayerControl::Start() {
  // This overwrites any configured walk value, and Update falls back to it.
  walk = speed;
  characterController = GetComponent<CharacterController>();
  // The body that walks: the driver's figure on this object or below it.
  figure_ = GetComponent<DriverFigure>();
  if (!figure_) figure_ = gameObject()->GetComponentInChildren<DriverFigure>();
}

void PlayerControl::Update() {
  Engine& engine = Engine::Get();
  const Input& input = engine.input();
  const float vertical = input.GetAxis("Vertical");
  const float horizontal = input.GetAxis("Horizontal");
  // With speed 10 and run 1.5, the frame of the press moves at 15; the next frame without a press
  // returns to 10.
  speed = input.GetKeyDown("LeftShift") ? speed * run : walk;

  Transform* t = transform();
  dir = t->forward() * vertical + t->right() * horizontal;
  if (DriverFigure* figure = figure_.get()) figure->SetWalking(dir.Length() > 0.01f);
  if (!characterController) return;
  characterController->Move(dir * speed * engine.time().deltaTime);

  rayOrigin = t->position() + t->forward() * 2;
  ray.origin = rayOrigin;
  ray.direction = {0, -1, 0};
  RaycastHit hit;
  // Without a hit the hit point stays at the origin: the character is
  // pulled to height 0.
  Vec3 point{};
  if (Physics::Raycast(ray.origin, ray.direction, hit)) point = hit.point;
  // The height difference is a whole displacement, not a rate, so it is not multiplied by
  // deltaTime. With ground at 3 and the character at 2.5, it rises 0.5.
  dirY = {0, point.y - t->position().y, 0};
  characterController->Move(dirY);
}

}  // namespace racer
