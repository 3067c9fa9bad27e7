#include "engine/render/StillMeshes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/SoftwareCanvas.h"

namespace rb {
namespace {

// Smaller boxes are filled directly: the copy and the comparison would cost about as much.
constexpr long long kMinArea = 64 * 64;

bool sameMesh(const Mesh2D& a, const Mesh2D& b) {
  return a.vertices.size() == b.vertices.size() && a.indices == b.indices &&
         std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(SDL_Vertex)) == 0;
}

}  // namespace

bool StillMeshes::draw(SDL_Surface* target, const Mesh2D& mesh, std::uint64_t frame) {
  if (!target) return false;
  const std::optional<MeshBox> spans = meshBox(mesh);
  if (!spans) return false;  // nothing, or NaN coordinates: left to fillMesh
  const auto [minX, minY, maxX, maxY] = *spans;
  const int x0 = std::max(0, static_cast<int>(std::floor(minX)));
  const int x1 = std::min(target->w, static_cast<int>(std::ceil(maxX)));
  const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
  const int y1 = std::min(target->h, static_cast<int>(std::ceil(maxY)));
  if (x0 >= x1 || y0 >= y1 || static_cast<long long>(x1 - x0) * (y1 - y0) < kMinArea) return false;

  auto it = std::find_if(kept_.begin(), kept_.end(),
                         [&](const Kept& k) { return k.lastFrame + 1 == frame && sameMesh(k.mesh, mesh); });
  if (it == kept_.end()) {
    // New, changed or moved: filled directly, kept once it comes again unchanged.
    Kept made;
    made.mesh = mesh;
    made.lastFrame = frame;
    kept_.push_back(std::move(made));
    fillMesh(target, mesh);
    return true;
  }
  Kept& k = *it;
  k.lastFrame = frame;
  if (k.pixels.pixels.empty() || k.x != x0 || k.y != y0) {
    k.x = x0;
    k.y = y0;
    k.pixels.width = x1 - x0;
    k.pixels.height = y1 - y0;
    k.pixels.pixels.assign(static_cast<size_t>(k.pixels.width) * k.pixels.height, 0u);
    SDL_Surface* box = SDL_CreateRGBSurfaceWithFormatFrom(k.pixels.pixels.data(), k.pixels.width, k.pixels.height, 32,
                                                          k.pixels.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!box) {
      k.pixels = {};
      fillMesh(target, mesh);
      return true;
    }
    // Moved by whole pixels, so every triangle covers the same pixel centres as on the target.
    Mesh2D moved = mesh;
    for (SDL_Vertex& v : moved.vertices) {
      v.position.x -= static_cast<float>(x0);
      v.position.y -= static_cast<float>(y0);
    }
    fillMesh(box, moved);
    SDL_FreeSurface(box);
  }
  blitImage(target, k.pixels, x0, y0, false);
  return true;
}

void StillMeshes::endFrame(std::uint64_t frame) {
  std::erase_if(kept_, [frame](const Kept& k) { return k.lastFrame != frame; });
}

}  // namespace rb
