#pragma once
// Splits a designer's polygon into pieces Box2D can hold: convex, at most 8 corners each.
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace rb {

// A convex polygon of up to 8 corners comes back whole; any other simple polygon (either
// winding) comes back as triangles. False, with the reason, for fewer than 3 distinct corners,
// no area, or crossing edges.
bool splitPolygon(std::span<const Vec2> points, std::vector<std::vector<Vec2>>& pieces, std::string* problem);

}  // namespace rb
