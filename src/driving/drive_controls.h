// Wires the in-game panel's driving controls to the chosen car: the engine
// (power) button, the pedals and steering held by pointer (KeyDown's
// GameButtons), the reset button; the hint under the power button shows
// until the engine first runs.
#pragma once

namespace racer {

class Game;
class GameHud;

void WireDriveControls(GameHud& hud, Game& game);

}  // namespace racer
