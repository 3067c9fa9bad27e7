/*
 * Draws large images through a record of where each was last drawn. draw() turns away small boxes,
 * finds the image's entry in kept_ by pixel address, size and a hash of some texels, then either
 * draws directly and restarts the entry or, from the second consecutive frame at one place, fills
 * a box-sized copy once and blits it. Frame numbers must rise by one, and endFrame() takes the
 * same number after the frame's draws.
 */
#include "engine/render/StillSprites.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/render/SoftwareCanvas.h"

namespace rb {
namespace {

// Closer than this (in target pixels, at every corner of the image) is the same place: the
// resample weighs in 256ths of a pixel.
constexpr float kSamePlace = 1.0f / 1024.0f;

// Two affine maps that agree at the image's corners agree all over it, so four points are enough.
bool samePlace(const Affine2& a, const Affine2& b, float w, float h) {
  for (const Vec2 corner : {Vec2{0, 0}, Vec2{w, 0}, Vec2{0, h}, Vec2{w, h}}) {
    const Vec2 d = a.apply(corner) - b.apply(corner);
    if (std::abs(d.x) > kSamePlace || std::abs(d.y) > kSamePlace) return false;
  }
  return true;
}

bool sameTint(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Hashes an 8 x 8 grid of texels, so the cost does not grow with the image. A height of 100 reads
// rows 0, 12, 25 and so on up to 87; under 8 rows, some repeat.
std::uint64_t sampleOf(const PremultipliedImage& image) {
  std::uint64_t h = 1469598103934665603ull;
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i) {
      const size_t at = static_cast<size_t>(image.height * j / 8) * image.width + image.width * i / 8;
      h = (h ^ image.pixels[at]) * 1099511628211ull;
    }
  return h;
}

}  // namespace

bool StillSprites::draw(SDL_Surface* target, const PremultipliedImage& image, const Affine2& screenFromTexel,
                        Color tint, std::uint64_t frame) {
  if (!target || image.width <= 0 || image.height <= 0) return false;
  const float w = static_cast<float>(image.width), h = static_cast<float>(image.height);
  float minX = 3e38f, minY = 3e38f, maxX = -3e38f, maxY = -3e38f;
  for (const Vec2 corner : {Vec2{0, 0}, Vec2{w, 0}, Vec2{0, h}, Vec2{w, h}}) {
    const Vec2 p = screenFromTexel.apply(corner);
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  // The box drawImageAffine fills: a pixel of margin for the filter, clipped to the target.
  const int x0 = std::max(0, static_cast<int>(std::floor(minX)) - 1);
  const int x1 = std::min(target->w, static_cast<int>(std::ceil(maxX)) + 1);
  const int y0 = std::max(0, static_cast<int>(std::floor(minY)) - 1);
  const int y1 = std::min(target->h, static_cast<int>(std::ceil(maxY)) + 1);
  if (x0 >= x1 || y0 >= y1) return false;
  // Multiplied in 64 bits rather than divided, so exactly a quarter passes: 960 x 540 on 1920 x
  // 1080 gives 2073600 on both sides.
  if (4ll * (x1 - x0) * (y1 - y0) < static_cast<long long>(target->w) * target->h) return false;

  const std::uint64_t sample = sampleOf(image);
  auto it = std::find_if(kept_.begin(), kept_.end(), [&](const Kept& k) {
    return k.source == image.pixels.data() && k.sourceWidth == image.width && k.sourceHeight == image.height &&
           k.sample == sample;
  });
  if (it == kept_.end()) {
    Kept made;
    made.source = image.pixels.data();
    made.sourceWidth = image.width;
    made.sourceHeight = image.height;
    made.sample = sample;
    it = kept_.insert(kept_.end(), std::move(made));
  }
  Kept& k = *it;
  const bool seenHere = k.lastFrame + 1 == frame && samePlace(k.screenFromTexel, screenFromTexel, w, h) &&
                        sameTint(k.tint, tint) && k.x == x0 && k.y == y0;
  // Set only after the test above, which needs the number of the previous draw.
  k.lastFrame = frame;
  if (!seenHere) {
    // Moved (or new): drawn directly; kept once it is drawn at one place twice in a row.
    k.screenFromTexel = screenFromTexel;
    k.tint = tint;
    k.x = x0;
    k.y = y0;
    // The empty vector marks the copy as not made, so the next still frame resamples.
    k.pixels = {};
    drawImageAffine(target, image, screenFromTexel, tint);
    return true;
  }
  if (k.pixels.pixels.empty()) {
    k.pixels.width = x1 - x0;
    k.pixels.height = y1 - y0;
    k.pixels.pixels.assign(static_cast<size_t>(k.pixels.width) * k.pixels.height, 0u);
    SDL_Surface* box = SDL_CreateRGBSurfaceWithFormatFrom(k.pixels.pixels.data(), k.pixels.width, k.pixels.height, 32,
                                                          k.pixels.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!box) {
      // Emptied again, or the next still frame would blit these cleared pixels as the image.
      k.pixels = {};
      drawImageAffine(target, image, screenFromTexel, tint);
      return true;
    }
    // Shifts target coordinates so that the box's corner lands on the copy's (0, 0): with x0 =
    // 100, target x 130 becomes 30.
    const Affine2 boxFromScreen{{1.0f, 0.0f}, {0.0f, 1.0f}, {-static_cast<float>(x0), -static_cast<float>(y0)}};
    drawImageAffine(box, image, boxFromScreen * screenFromTexel, tint);
    SDL_FreeSurface(box);
    k.opaque = std::all_of(k.pixels.pixels.begin(), k.pixels.pixels.end(), [](std::uint32_t p) { return p >> 24 == 255; });
  }
  blitImage(target, k.pixels, x0, y0, k.opaque);
  return true;
}

void StillSprites::endFrame(std::uint64_t frame) {
  std::erase_if(kept_, [frame](const Kept& k) { return k.lastFrame != frame; });
}

}  // namespace rb
