#pragma once
// Coloured triangles in screen pixels, ready for SDL_RenderGeometry.
// Edges fade out over a band of `feather` pixels, which anti-aliases them.
#include <SDL2/SDL_render.h>

#include <optional>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Affine2.h"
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

// The box the vertices span, in pixels; none for a mesh without vertices or with a coordinate
// that is not a number.
struct MeshBox {
  float minX, minY, maxX, maxY;
};
std::optional<MeshBox> meshBox(const Mesh2D& mesh);

// A thick line through the points with mitred joins (limited for sharp turns)
// and flat ends. Lines thinner than a pixel fade instead of thinning.
void appendPolyline(Mesh2D& mesh, std::span<const Vec2> points, float widthPx, Color color);
// A filled rectangle with round corners (radius 0 for square ones). The
// feather band is centred on the edge; a wide one makes a soft shadow.
void appendRoundedRect(Mesh2D& mesh, const ScreenRect& rect, float radiusPx, Color color, float featherPx = 1.0f);

// The largest twice-area (in half pixels squared) times texel coordinate SDL's software
// renderer can take for one textured triangle: it keeps that product in 32 bits, and past it
// the sum wraps and it reads texels outside the texture.
inline constexpr double kSoftwareTriangleLimit = 2147483647.0;
// A texW x texH texture shown over the parallelogram `screenFromUv` maps (0, 0)..(1, 1) onto,
// as textured pieces small enough for SDL's software renderer: only those that touch `clip`
// (the screen), each with its twice-area times the largest texel coordinate at most a quarter
// of kSoftwareTriangleLimit and no side past 1024 pixels. Piece edges fall on whole texels
// while there are texels enough, so pieces that SDL copies as rectangles meet without seams.
// False, with nothing added, when the quad is too large to split that finely.
bool appendTexturedPieces(Mesh2D& mesh, const Affine2& screenFromUv, int texW, int texH, SDL_Color color,
                          const ScreenRect& clip);

}  // namespace rb
