// The drive's visual effects, laid over a built world: water that ripples
// (and stays out of mirrors), a moving sheet of clouds, a flock of birds
// circling over the windmill, a clock on a sign by the first road, the
// windmill's sails with their three buttons (shown near it), and the photo
// mode (P or its button) with its depth blur and old-film look.
#pragma once

#include "engine/math.h"

namespace racer {

class Engine;
class GameObject;
class Transform;
struct DriveWorld;

void AddDriveEffects(Engine& engine, DriveWorld& world);

// The parts another world takes too (the island): the moving cloud sheet,
// `size` metres across at `centre` under `parent`, and photo mode.
GameObject* AddClouds(Engine& engine, Transform* parent, Vec3 centre, float size);
void AddPhotoMode(Engine& engine);

}  // namespace racer
