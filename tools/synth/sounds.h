// Every clip the game loads from "Sounds/", made from scratch. Each maker
// returns raw samples at kRate; main.cpp levels and writes them.
#pragma once
#include "dsp.h"

namespace synth {

// Interface feedback.
Buffer MakeButton();  // soft click for every button
Buffer MakeFdBtn();   // coin pop of the lucky-bag buttons
Buffer MakeTurbo();   // turbo spool and blow-off, a garage control

// Results.
Buffer MakeWin();   // rising fanfare
Buffer MakeLost();  // sad descending trombone

// The drive: engine and tyre loops (pitched and faded by the game) and a knock.
Buffer MakeEngineLoop();
Buffer MakeTyreLoop();
Buffer MakeImpact();

// Music: one seamless loop.
Buffer MakeBgm();

// Short cheerful voice calls: "hey!", "go!", "yeah!", "wow!".
Buffer MakeVoice(int which);

}  // namespace synth
