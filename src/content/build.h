// The build: every scene with its build index, and what the game registers
// with the engine before the first frame.
#pragma once

namespace racer {
class Engine;

// Registers the build's scenes in build-index order (see docs/scenes.md) and
// the game's resources made in code. Loads scene 0 at the next frame.
void SetUpGame(Engine& engine);

}  // namespace racer
