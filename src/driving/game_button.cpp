/*
 * Registers both components and names the references on KeyDown that can be filled in from
 * outside; GameButton lists none.
 */
#include "driving/game_button.h"

namespace racer {

RACER_REGISTER(GameButton, (void)c)
RACER_REGISTER(KeyDown, c.Field("power", &KeyDown::power); c.Field("powerTips", &KeyDown::powerTips);
               c.Field("up", &KeyDown::up); c.Field("down", &KeyDown::down); c.Field("left", &KeyDown::left);
               c.Field("right", &KeyDown::right); c.Field("stop", &KeyDown::stop))

}  // namespace racer
