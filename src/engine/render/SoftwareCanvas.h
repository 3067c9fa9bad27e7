#pragma once
// Our own float-precision filling of an ARGB8888 surface, for the offscreen
// target. SDL's software renderer snaps geometry to whole pixels and samples
// textures nearest, which ruins thin anti-aliased edges and rotated sprites.
#include <SDL2/SDL_surface.h>

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "engine/render/Affine2.h"
#include "engine/render/Color.h"
#include "engine/render/Image.h"
#include "engine/render/Mesh2D.h"

namespace rb {

// Triangles with per-vertex colours (straight alpha), blended over the target.
// Pixels are sampled at their centres; a shared edge is filled only once.
void fillMesh(SDL_Surface* target, const Mesh2D& mesh);
// The image at whole-pixel position (x, y), unscaled: copied when `opaque`, else blended over.
void blitImage(SDL_Surface* target, const PremultipliedImage& image, int x, int y, bool opaque);
// What each row of an image holds: rows drawn from clear rows are skipped, from opaque ones copied.
enum class RowCover : std::uint8_t { Clear, Partial, Opaque };
std::vector<RowCover> rowCovers(const PremultipliedImage& image);
// The image with its top-left corner at (x + fx / 256, y + fy / 256), fx and fy in 0..255,
// sampled bilinearly. Its first row and column are read only as the filter's apron: it covers
// target pixels x + 1 .. x + width - 1 and y + 1 .. y + height - 1, so images that overlap by
// that row and column tile the target without seams. Copied when `opaque`, else blended over,
// row by row as `covers` (rowCovers of the image, or empty) says.
void blitShifted(SDL_Surface* target, const PremultipliedImage& image, int x, int y, int fx, int fy, bool opaque,
                 std::span<const RowCover> covers = {});
// Rows of a target, from .. to - 1.
struct TargetRows {
  int from = 0;
  int to = std::numeric_limits<int>::max();
};
// Draws the image through `screenFromTexel` (texel units, y down, (0, 0) at the
// image's top-left corner) with bilinear filtering; the tint multiplies. Texels outside the
// image are clear, so its rim comes out soft. Only the target's rows `only` are drawn: bands
// drawn apart (on threads of their own) give the very pixels of the whole drawn at once.
void drawImageAffine(SDL_Surface* target, const PremultipliedImage& image, const Affine2& screenFromTexel,
                     Color tint, TargetRows only = {});

}  // namespace rb
