#pragma once
// Coloured triangles in screen pixels, ready for SDL_RenderGeometry.
// Edges fade out over a band of `feather` pixels, which anti-aliases them.
#include <SDL2/SDL_render.h>

#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Color.h"
#include "engine/render/ScreenRect.h"

namespace rb {

struct Mesh2D {
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;

  void clear() {
    vertices.clear();
    indices.clear();
  }
};

// A thick line through the points with mitred joins (limited for sharp turns)
// and flat ends. Lines thinner than a pixel fade instead of thinning.
void appendPolyline(Mesh2D& mesh, std::span<const Vec2> points, float widthPx, Color color);
// A filled rectangle with round corners (radius 0 for square ones). The
// feather band is centred on the edge; a wide one makes a soft shadow.
void appendRoundedRect(Mesh2D& mesh, const ScreenRect& rect, float radiusPx, Color color, float featherPx = 1.0f);

}  // namespace rb
