/*
 * Creates RGBA images, reads and writes single pixels, converts to premultiplied 32-bit pixels and
 * spreads colours into transparent ones. Pixels lie row after row without padding, four bytes each
 * in the order r, g, b, a. The loops index the buffer directly, so rgba must hold width * height *
 * 4 bytes.
 */
#include "engine/render/Image.h"

#include <algorithm>

#include "engine/core/Parallel.h"

namespace rb {

// Negative sizes become 0. The zero bytes make each pixel transparent black.
Image Image::blank(int width, int height) {
  Image img;
  img.width = std::max(width, 0);
  img.height = std::max(height, 0);
  img.rgba.assign(static_cast<size_t>(img.width) * img.height * 4, 0);
  return img;
}

Image Image::uninitialized(int width, int height) {
  Image img;
  img.width = std::max(width, 0);
  img.height = std::max(height, 0);
  // No fill value is given, so callers should write each pixel before reading it.
  img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
  return img;
}

Rgba8 Image::pixel(int x, int y) const {
  // Outside the image reads as transparent black, and setPixel() ignores such writes.
  if (x < 0 || y < 0 || x >= width || y >= height) return {};
  const std::uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Image::setPixel(int x, int y, Rgba8 value) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  std::uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  p[0] = value.r;
  p[1] = value.g;
  p[2] = value.b;
  p[3] = value.a;
}

PremultipliedImage PremultipliedImage::from(const Image& image, unsigned threads) {
  PremultipliedImage out;
  out.width = image.width;
  out.height = image.height;
  out.pixels.resize(static_cast<size_t>(image.width) * image.height);
  // Bands of rows, a few for each thread so that none waits long for the last.
  const size_t rows = static_cast<size_t>(std::max(image.height, 0));
  const size_t bands = threads > 1 ? std::min<size_t>(rows, 4 * threads) : 1;
  runInParallel(bands, threads, [&](size_t band) {
    // Dividing before multiplying by the width keeps band edges on whole rows, and each band ends
    // where the next starts: 10 rows in 4 bands start at 0, 2, 5 and 7. Threads therefore write
    // separate pixels.
    const size_t from = rows * band / bands * image.width, to = rows * (band + 1) / bands * image.width;
    for (size_t i = from; i < to; ++i) {
      const std::uint8_t* p = &image.rgba[i * 4];
      const std::uint32_t a = p[3];
      // Adding 127 rounds to nearest: 100 at alpha 130 gives 13127 / 255 = 51, where plain
      // division would give 50.
      const auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      out.pixels[i] = (a << 24) | (mul(p[0]) << 16) | (mul(p[1]) << 8) | mul(p[2]);
    }
  });
  return out;
}

// Each pass grows the coloured area by one pixel, diagonals included. Alpha is not changed, so
// filled pixels stay transparent.
void bleedColorsIntoTransparent(Image& image, int passes) {
  // Pixels that carry a colour: visible ones and those filled by earlier passes.
  std::vector<std::uint8_t> known(static_cast<size_t>(image.width) * image.height);
  for (size_t i = 0; i < known.size(); ++i) known[i] = image.rgba[i * 4 + 3] > 0;
  // Per pass: whether a pixel or one beside it in its row is known, so that a pixel with no
  // known pixel in its 3x3 block is passed over with three lookups instead of nine.
  std::vector<std::uint8_t> nearRow(known.size());
  std::vector<size_t> filled;
  const int w = image.width;
  for (int pass = 0; pass < passes; ++pass) {
    filled.clear();
    for (int y = 0; y < image.height; ++y) {
      const std::uint8_t* k = &known[static_cast<size_t>(y) * w];
      std::uint8_t* n = &nearRow[static_cast<size_t>(y) * w];
      for (int x = 0; x < w; ++x) n[x] = k[x] | (x > 0 ? k[x - 1] : 0) | (x + 1 < w ? k[x + 1] : 0);
    }
    for (int y = 0; y < image.height; ++y) {
      const std::uint8_t* above = y > 0 ? &nearRow[static_cast<size_t>(y - 1) * w] : nullptr;
      const std::uint8_t* here = &nearRow[static_cast<size_t>(y) * w];
      const std::uint8_t* below = y + 1 < image.height ? &nearRow[static_cast<size_t>(y + 1) * w] : nullptr;
      for (int x = 0; x < image.width; ++x) {
        const size_t i = static_cast<size_t>(y) * image.width + x;
        if (known[i]) continue;
        if (!here[x] && !(above && above[x]) && !(below && below[x])) continue;
        int sum[3] = {0, 0, 0};
        int count = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= image.width || ny >= image.height) continue;
            const size_t n = static_cast<size_t>(ny) * image.width + nx;
            if (!known[n]) continue;
            for (int c = 0; c < 3; ++c) sum[c] += image.rgba[n * 4 + c];
            ++count;
          }
        }
        if (count == 0) continue;
        // The average is rounded down: reds of 10 and 13 give 11.
        for (int c = 0; c < 3; ++c) image.rgba[i * 4 + c] = static_cast<std::uint8_t>(sum[c] / count);
        filled.push_back(i);
      }
    }
    // Nothing left to fill, or no colour to start from: further passes would change nothing.
    if (filled.empty()) break;
    // Marked after the whole pass, so pixels filled in it do not feed each other and the scan
    // order has no effect.
    for (const size_t i : filled) known[i] = 1;
  }
}

}  // namespace rb
