#pragma once
// An RGBA8 image in memory: straight (not premultiplied) alpha, row 0 at the top.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/render/Color.h"

namespace rb {

// Leaves elements made without a value uninitialised (resize), so a buffer about to be written
// all over is not zero-filled first.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() = default;
  template <class U>
  UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

struct Image {
  int width = 0;
  int height = 0;
  // width * height * 4 bytes: r, g, b, a.
  std::vector<std::uint8_t, UninitializedAllocator<std::uint8_t>> rgba;

  // Every pixel transparent black.
  static Image blank(int width, int height);
  // Pixels undefined: for a caller that writes every byte (a raster being drawn or read in).
  static Image uninitialized(int width, int height);
  bool empty() const { return width <= 0 || height <= 0; }
  // Transparent black outside the image.
  Rgba8 pixel(int x, int y) const;
  void setPixel(int x, int y, Rgba8 value);
};

// Premultiplied ARGB8888 pixels (alpha in the top byte), row 0 at the top.
struct PremultipliedImage {
  int width = 0;
  int height = 0;
  // Not zero-filled by resize: from() writes every pixel, on its threads.
  std::vector<std::uint32_t, UninitializedAllocator<std::uint32_t>> pixels;

  // Converted on up to `threads` threads (the calling one among them).
  static PremultipliedImage from(const Image& image, unsigned threads = 1);
};

// Gives fully transparent pixels next to visible ones the colour of their
// visible neighbours, so filtering at a sprite's edge does not pull in black.
// Alpha is unchanged. Runs `passes` rings outward.
void bleedColorsIntoTransparent(Image& image, int passes);

}  // namespace rb
