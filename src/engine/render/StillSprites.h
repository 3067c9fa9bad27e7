#pragma once
// Large images drawn onto the offscreen target at the very same place frame after frame (a
// backdrop that is a child of the camera) are resampled once and then copied: the bilinear
// resample of a full-screen sky is most of a frame, a copy a fraction of it.
#include <SDL2/SDL_surface.h>

#include <cstdint>
#include <vector>

#include "engine/render/Affine2.h"
#include "engine/render/Color.h"
#include "engine/render/Image.h"

namespace rb {

class StillSprites {
 public:
  // Draws the image as drawImageAffine would and returns true, when it covers at least a
  // quarter of the target; false (nothing drawn) for smaller ones, left to the caller.
  bool draw(SDL_Surface* target, const PremultipliedImage& image, const Affine2& screenFromTexel, Color tint,
            std::uint64_t frame);
  // Forgets the images not drawn in this frame.
  void endFrame(std::uint64_t frame);
  size_t size() const { return kept_.size(); }

 private:
  struct Kept {
    const std::uint32_t* source = nullptr;  // the image's pixels, by address
    int sourceWidth = 0;
    int sourceHeight = 0;
    std::uint64_t sample = 0;  // a few of its texels, so a new image at an old address is not taken for it
    Affine2 screenFromTexel;
    Color tint;
    int x = 0;  // where `pixels` goes on the target
    int y = 0;
    PremultipliedImage pixels;  // the resampled image over its box on the target
    bool opaque = false;        // covering its box all over: copied without blending
    std::uint64_t lastFrame = 0;
  };

  std::vector<Kept> kept_;
};

}  // namespace rb
