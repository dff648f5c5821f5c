// What the in-game panel shows of the drive: speed, gear and the fuel left,
// the level's goal and clock, the mini-maps. It also holds the panel's
// buttons for the drive controller and the scene to wire.
#pragma once
#include "engine/gameobject.h"
#include "engine/ui.h"

namespace racer {

class Game;
class MiniMap;

class GameHud : public Component {
  RACER_CLASS(GameHud, Component)

  Ref<Text> speedText, gearText, goalText, progressText, timeText;
  Ref<Image> fuelFill;
  Ref<Button> lowBtn, normalBtn, upBtn, slowMotionBtn, hazardBtn, leftSignalBtn, rightSignalBtn, nitroBtn, resetBtn;
  Ref<GameObject> fuelFullGo, fuelShortageGo;
  Ref<GameObject> miniMap, maxMiniMap, maxMiniMapView;
  Ref<Button> onFootBtn;  // get out of the car / back in (OnFoot)
  Ref<Image> onFootIcon;
  Ref<Text> onFootCaption;
  Ref<Game> game;  // the scene's drive controller, found when unset

  MiniMap* smallMap() const;
  MiniMap* largeMap() const;
  void OpenLargeMap(bool open);

  void Start() override;
  void Update() override;

 private:
  Game* Drive();
};

}  // namespace racer
