// The loading bar shared by the start and loading panels.
#pragma once
#include <functional>

#include "engine/sequence.h"
#include "engine/ui.h"

namespace racer {

// Adds `speed` to the bar every 0.1 s of real time (so it also fills while
// the game is paused) until it is full, then runs `end`.
Task FillBar(Ref<Slider> slider, float speed, std::function<void()> end);

}  // namespace racer
