#pragma once
// Meshes drawn onto the offscreen target unchanged frame after frame (interface discs and panels
// with soft shadows: a few hundred thin triangles each) are filled once into a buffer of their
// box and blended from it after: filling the triangles row by row costs several times the blend.
#include <SDL2/SDL_surface.h>

#include <cstdint>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Mesh2D.h"

namespace rb {

class StillMeshes {
 public:
  // Fills the mesh as fillMesh would and returns true when its box is large enough to be worth
  // keeping; false (nothing drawn) otherwise, left to the caller.
  bool draw(SDL_Surface* target, const Mesh2D& mesh, std::uint64_t frame);
  // Forgets the meshes not drawn in this frame.
  void endFrame(std::uint64_t frame);
  size_t size() const { return kept_.size(); }

 private:
  struct Kept {
    Mesh2D mesh;  // compared whole: only the very same triangles are taken from the buffer
    int x = 0;    // where `pixels` goes on the target
    int y = 0;
    PremultipliedImage pixels;  // empty until the mesh is seen unchanged in a second frame
    std::uint64_t lastFrame = 0;
  };

  std::vector<Kept> kept_;
};

}  // namespace rb
