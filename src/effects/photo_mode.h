// Photo mode: the game pauses, the interface hides and a free camera
// (flyControllerScript) takes over from the scene's camera, with a lens that
// blurs by depth (RenderDepth + DepthOfField) and, switched on and off, the
// old-film look (OldCameraEffect). Entered and left with the P key or the
// photo button; F or the film button switches the film look.
//
// The buttons sit on a small canvas of the mode's own at the top right (the
// labels are fields, so that the scene gives them in the player's language).
#pragma once
#include <string>
#include <vector>

#include "engine/render.h"
#include "engine/ui.h"

namespace racer {

class PhotoMode : public Component {
  RACER_CLASS(PhotoMode, Component)

  std::string toggleKey = "P";
  std::string filmKey = "F";
  std::string photoLabel = "Photo";
  std::string leaveLabel = "Back";
  std::string filmLabel = "Film";
  Ref<Button> photoBtn;  // made at Awake
  Ref<Button> filmBtn;   // shown only in photo mode
  bool filmLook = false;  // the old-film look, kept between visits

  void Awake() override;
  void Start() override { ShowLabels(); }  // the labels the scene gave after Awake
  void Update() override;
  void OnDisable() override;

  void Toggle();
  void Enter();
  void Leave();
  void ToggleFilm();
  bool active() const { return active_; }
  Camera* freeCamera() const { return free_.get(); }
  Camera* viewCamera() const { return view_.get(); }

 private:
  GameObject* MakeFreeCamera(Camera& from);
  void ShowLabels();
  bool active_ = false;
  float savedTimeScale_ = 1;
  Ref<Camera> view_, free_;
  Ref<GameObject> ui_;
  std::vector<Ref<GameObject>> hiddenCanvases_;
};

}  // namespace racer
