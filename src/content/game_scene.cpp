// "Game" (build index 2): the driving scene. Its scene script, the car and
// the level come with the driving work; until then the scene is empty.
#include "content/scenes.h"

#include "engine/engine.h"
#include "progress/zant_operate_function.h"

namespace racer {

void BuildGameScene(Engine& engine) { AddZantOperateFunction(engine); }

}  // namespace racer
