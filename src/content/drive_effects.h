// The drive's visual effects, laid over a built world: water that ripples
// (and stays out of mirrors), a moving sheet of clouds, a flock of birds
// circling over the windmill, a clock on a sign by the first road, the
// windmill's sails with their three buttons (shown near it), and the photo
// mode (P or its button) with its depth blur and old-film look.
#pragma once

namespace racer {

class Engine;
struct DriveWorld;

void AddDriveEffects(Engine& engine, DriveWorld& world);

}  // namespace racer
