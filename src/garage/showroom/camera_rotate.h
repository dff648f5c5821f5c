// The showroom's camera and its three small companions.
//
// CameraRotate orbits a target: slowly by itself in the direction of the
// last drag, turned and tilted (within limits) by a drag, nearer or farther
// with the scroll wheel or a two-finger pinch. GRCamRotate spins its object a little every frame,
// EditorModelColor tints renderers without touching their shared material,
// MenuObject quits when tapped.
#pragma once
#include <string>
#include <vector>

#include "engine/gameobject.h"
#include "engine/math.h"
#include "engine/render.h"
#include "engine/ui.h"

namespace racer {

class CameraRotate : public Component {
  RACER_CLASS(CameraRotate, Component)
  Ref<Transform> target;
  float autoXSpeed = 8;  // idle orbit, degrees per second
  float xSpeed = 5;      // yaw degrees per pixel of drag
  float ySpeed = 2;      // pitch degrees per pixel of drag
  float yMin = -20, yMax = 20;
  float minDistance = 4;   // bound of the offset's z while zooming in
  float maxDistance = -5;  // initial offset z, bound while zooming out
  bool needDamping = true;
  float damping = 5;
  float x = 0, y = 0;  // yaw and pitch, degrees
  Vec3 forward{0, 0, 0};
  bool isClockwise = true;
  bool isPressLeft = false;
  bool isClickUI = false;
  Vec2 newPosition, oldPosition;
  // Phones have no wheel: spreading two fingers by this many pixels moves
  // the camera as far as one wheel step (0.5) does.
  float pinchPixelsPerStep = 40;

  void Start() override;
  void Update() override;
  void OnCameraRotate();
  void OnCameraZoom();
  static float ClampAngle(float angle, float min, float max);

 private:
  // Moves the offset's z by `dz`, within minDistance and maxDistance.
  void Zoom(float dz);
  bool Pinching() const;
  float pinchSpan_ = -1;  // the fingers' distance last frame; -1 outside a pinch
};

class GRCamRotate : public Component {
  RACER_CLASS(GRCamRotate, Component)
  void Update() override;  // 0.3 degrees per frame about its own up axis
};

class EditorModelColor : public Component {
  RACER_CLASS(EditorModelColor, Component)
  std::vector<Ref<Renderer>> carMeaterials;
  Color carColor = Color::White();
  // Our materials name their properties; the id is the property's name.
  std::string colorPropertyId = "_Color";
  void updateColor();
};

class MenuObject : public Component, public PointerHandler {
  RACER_CLASS(MenuObject, Component)
  void OnPointerClick(const PointerEvent&) override;
};

}  // namespace racer
