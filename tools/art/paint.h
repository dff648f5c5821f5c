// Paints: colour as a function of position (solid, linear, radial).
#pragma once
#include <functional>
#include <vector>

#include "color.h"

namespace racer::art {

using Paint = std::function<Color(Vec2)>;

struct Stop {
  float at;
  Color color;
};

Paint Solid(Color c);
// Gradient along the line a -> b; stops are positions 0..1 in increasing order.
Paint Linear(Vec2 a, Vec2 b, std::vector<Stop> stops);
Paint Linear(Vec2 a, Vec2 b, Color from, Color to);
// Gradient by distance from the centre, scaled per axis (radii) for ovals.
Paint Radial(Vec2 c, Vec2 radii, std::vector<Stop> stops);
Paint Radial(Vec2 c, float r, std::vector<Stop> stops);
Paint Radial(Vec2 c, float r, Color inner, Color outer);
// Multiplies a paint's alpha, e.g. for a gloss that fades out.
Paint Faded(Paint p, float k);

Color Sample(const std::vector<Stop>& stops, float t);

}  // namespace racer::art
