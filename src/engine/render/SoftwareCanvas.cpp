#include "engine/render/SoftwareCanvas.h"

#include <algorithm>
#include <cmath>

namespace rb {
namespace {

// Two 8-bit channels per 32-bit word, 16 bits apart, so one multiply does both.
constexpr std::uint32_t kLanes = 0x00ff00ffu;

// Each lane of x (at most 255 * 255) divided by 255, rounded.
inline std::uint32_t div255Lanes(std::uint32_t x) {
  x += 0x00800080u;
  return ((x + ((x >> 8) & kLanes)) >> 8) & kLanes;
}

// Premultiplied `src` over `dst` (both ARGB8888): dst = src + dst * (1 - src alpha).
inline std::uint32_t over(std::uint32_t src, std::uint32_t dst) {
  const std::uint32_t keep = 255u - (src >> 24);
  const std::uint32_t rb = div255Lanes((dst & kLanes) * keep);
  const std::uint32_t ag = div255Lanes(((dst >> 8) & kLanes) * keep);
  return src + (rb | (ag << 8));
}

// Each channel of c scaled by weight / 256 (weight 0..256).
inline std::uint32_t scaleLanes(std::uint32_t c, std::uint32_t weight) {
  return (((c & kLanes) * weight >> 8) & kLanes) | ((((c >> 8) & kLanes) * weight) & ~kLanes);
}

std::uint32_t packPremultiplied(float r, float g, float b, float a) {
  const auto byte = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); };
  const std::uint32_t alpha = byte(a);
  const auto channel = [&](float v) { return std::min(byte(v), alpha); };
  return (alpha << 24) | (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

struct PixelRows {
  std::uint8_t* base;
  int pitch;
  int width;
  int height;
  std::uint32_t* row(int y) const { return reinterpret_cast<std::uint32_t*>(base + y * pitch); }
};

bool usable(SDL_Surface* target) {
  return target && target->format && target->format->format == SDL_PIXELFORMAT_ARGB8888 && target->pixels;
}

PixelRows rowsOf(SDL_Surface* target) {
  return {static_cast<std::uint8_t*>(target->pixels), target->pitch, target->w, target->h};
}

// Narrows [lo, hi) to the steps k where start + k * step lies strictly inside (min, max).
void clipSpan(float start, float step, float min, float max, float& lo, float& hi) {
  if (step == 0.0f) {
    if (!(start > min && start < max)) hi = lo;
    return;
  }
  float a = (min - start) / step, b = (max - start) / step;
  if (a > b) std::swap(a, b);
  lo = std::max(lo, a);
  hi = std::min(hi, b);
}

float edge(SDL_FPoint a, SDL_FPoint b, float px, float py) { return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x); }

// Of an edge and its reverse exactly one owns the pixels lying on it.
bool ownsTies(SDL_FPoint a, SDL_FPoint b) {
  const float dy = b.y - a.y, dx = b.x - a.x;
  return dy > 0.0f || (dy == 0.0f && dx > 0.0f);
}

bool inside(float w, bool ownsTie) { return w > 0.0f || (w == 0.0f && ownsTie); }

void fillTriangle(const PixelRows& rows, SDL_Vertex v0, SDL_Vertex v1, SDL_Vertex v2) {
  float area = edge(v0.position, v1.position, v2.position.x, v2.position.y);
  if (!(std::abs(area) > 1e-6f)) return;
  if (area < 0.0f) {
    std::swap(v1, v2);
    area = -area;
  }
  const SDL_FPoint p0 = v0.position, p1 = v1.position, p2 = v2.position;
  const float minX = std::min({p0.x, p1.x, p2.x}), maxX = std::max({p0.x, p1.x, p2.x});
  const int x0 = std::max(0, static_cast<int>(std::floor(minX)));
  const int x1 = std::min(rows.width, static_cast<int>(std::ceil(maxX)));
  const int y0 = std::max(0, static_cast<int>(std::floor(std::min({p0.y, p1.y, p2.y}))));
  const int y1 = std::min(rows.height, static_cast<int>(std::ceil(std::max({p0.y, p1.y, p2.y}))));
  if (x0 >= x1 || y0 >= y1) return;
  const bool t0 = ownsTies(p1, p2), t1 = ownsTies(p2, p0), t2 = ownsTies(p0, p1);
  const SDL_Color c0 = v0.color, c1 = v1.color, c2 = v2.color;
  const bool flat = c0.r == c1.r && c1.r == c2.r && c0.g == c1.g && c1.g == c2.g && c0.b == c1.b &&
                    c1.b == c2.b && c0.a == c1.a && c1.a == c2.a;
  const std::uint32_t flatColor = packPremultiplied(c0.r * c0.a / 255.0f, c0.g * c0.a / 255.0f,
                                                    c0.b * c0.a / 255.0f, c0.a);
  const float inv = 1.0f / area;
  // How each edge function changes per pixel to the right.
  const float step0 = -(p2.y - p1.y), step1 = -(p0.y - p2.y), step2 = -(p1.y - p0.y);
  for (int y = y0; y < y1; ++y) {
    const float py = static_cast<float>(y) + 0.5f;
    const float start = static_cast<float>(x0) + 0.5f;
    const float e0 = edge(p1, p2, start, py), e1 = edge(p2, p0, start, py), e2 = edge(p0, p1, start, py);
    // Pixels whose edge functions can all be >= 0, widened a pixel for the exact test below.
    float lo = 0.0f, hi = static_cast<float>(x1 - x0);
    clipSpan(e0, step0, -std::abs(step0) - 1e-3f, 3e38f, lo, hi);
    clipSpan(e1, step1, -std::abs(step1) - 1e-3f, 3e38f, lo, hi);
    clipSpan(e2, step2, -std::abs(step2) - 1e-3f, 3e38f, lo, hi);
    const int from = x0 + std::max(0, static_cast<int>(std::floor(lo)));
    const int to = std::min(x1, x0 + static_cast<int>(std::ceil(hi)) + 1);
    std::uint32_t* row = rows.row(y);
    for (int x = from; x < to; ++x) {
      const float px = static_cast<float>(x) + 0.5f;
      const float w0 = edge(p1, p2, px, py), w1 = edge(p2, p0, px, py), w2 = edge(p0, p1, px, py);
      if (!inside(w0, t0) || !inside(w1, t1) || !inside(w2, t2)) continue;
      std::uint32_t src = flatColor;
      if (!flat) {
        const float l0 = w0 * inv, l1 = w1 * inv, l2 = w2 * inv;
        const float a = c0.a * l0 + c1.a * l1 + c2.a * l2;
        const float k = a / 255.0f;
        src = packPremultiplied((c0.r * l0 + c1.r * l1 + c2.r * l2) * k, (c0.g * l0 + c1.g * l1 + c2.g * l2) * k,
                                (c0.b * l0 + c1.b * l1 + c2.b * l2) * k, a);
      }
      if ((src >> 24) != 0) row[x] = over(src, row[x]);
    }
  }
}

}  // namespace

void fillMesh(SDL_Surface* target, const Mesh2D& mesh) {
  if (!usable(target)) return;
  const PixelRows rows = rowsOf(target);
  const int count = static_cast<int>(mesh.vertices.size());
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const int a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
    fillTriangle(rows, mesh.vertices[a], mesh.vertices[b], mesh.vertices[c]);
  }
}

void blitImage(SDL_Surface* target, const PremultipliedImage& image, int x, int y, bool opaque) {
  if (!usable(target) || image.width <= 0 || image.height <= 0) return;
  const PixelRows rows = rowsOf(target);
  const int x0 = std::max(0, x), x1 = std::min(rows.width, x + image.width);
  const int y0 = std::max(0, y), y1 = std::min(rows.height, y + image.height);
  if (x0 >= x1 || y0 >= y1) return;
  for (int row = y0; row < y1; ++row) {
    const std::uint32_t* src = image.pixels.data() + static_cast<size_t>(row - y) * image.width + (x0 - x);
    std::uint32_t* dst = rows.row(row) + x0;
    if (opaque) {
      std::copy(src, src + (x1 - x0), dst);
      continue;
    }
    for (int i = 0; i < x1 - x0; ++i)
      if ((src[i] >> 24) != 0) dst[i] = over(src[i], dst[i]);
  }
}

namespace {

// Byte by byte (a * (256 - w) + b * w) / 256, rounded: a straight loop the compiler vectorises.
void lerpBytes(const std::uint8_t* a, const std::uint8_t* b, std::uint16_t w, std::uint8_t* out, int n) {
  const std::uint16_t wa = static_cast<std::uint16_t>(256 - w);
  for (int k = 0; k < n; ++k)
    out[k] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(a[k] * wa + b[k] * w + 128) >> 8);
}

void overSpan(const std::uint32_t* src, std::uint32_t* dst, int n) {
  for (int i = 0; i < n; ++i) {
    const std::uint32_t alpha = src[i] >> 24;
    if (alpha == 255)
      dst[i] = src[i];
    else if (alpha != 0)
      dst[i] = over(src[i], dst[i]);
  }
}

}  // namespace

void blitShifted(SDL_Surface* target, const PremultipliedImage& image, int x, int y, int fx, int fy, bool opaque) {
  if (!usable(target) || image.width < 2 || image.height < 2) return;
  fx = std::clamp(fx, 0, 255);
  fy = std::clamp(fy, 0, 255);
  const PixelRows rows = rowsOf(target);
  const int x0 = std::max(0, x + 1), x1 = std::min(rows.width, x + image.width);
  const int y0 = std::max(0, y + 1), y1 = std::min(rows.height, y + image.height);
  if (x0 >= x1 || y0 >= y1) return;
  // A row at a time in chunks, on the stack: the vertical blend, then the horizontal one.
  constexpr int kChunk = 512;
  std::uint32_t column[kChunk + 1], shifted[kChunk];
  const auto bytes = [](const std::uint32_t* p) { return reinterpret_cast<const std::uint8_t*>(p); };
  const auto out = [](std::uint32_t* p) { return reinterpret_cast<std::uint8_t*>(p); };
  for (int row = y0; row < y1; ++row) {
    // Output pixel (X, Y) reads image pixels X - x - 1 .. X - x and Y - y - 1 .. Y - y.
    const std::uint32_t* below = image.pixels.data() + static_cast<size_t>(row - y) * image.width;
    const std::uint32_t* above = below - image.width;
    std::uint32_t* dst = rows.row(row);
    for (int from = x0; from < x1; from += kChunk) {
      const int n = std::min(kChunk, x1 - from);
      const int first = from - x - 1;  // the image column left of the chunk's first pixel
      const std::uint32_t* mixed = below + first;
      if (fy != 0) {
        lerpBytes(bytes(below + first), bytes(above + first), static_cast<std::uint16_t>(fy), out(column), 4 * (n + 1));
        mixed = column;
      }
      const std::uint32_t* src = mixed + 1;
      if (fx != 0) {
        lerpBytes(bytes(mixed + 1), bytes(mixed), static_cast<std::uint16_t>(fx), out(shifted), 4 * n);
        src = shifted;
      }
      if (opaque)
        std::copy(src, src + n, dst + from);
      else
        overSpan(src, dst + from, n);
    }
  }
}

void drawImageAffine(SDL_Surface* target, const PremultipliedImage& image, const Affine2& screenFromTexel,
                     Color tint) {
  if (!usable(target) || image.width <= 0 || image.height <= 0) return;
  if (std::abs(screenFromTexel.determinant()) < 1e-9f) return;
  const PixelRows rows = rowsOf(target);
  const Affine2 texelFromScreen = screenFromTexel.inverse();
  const float w = static_cast<float>(image.width), h = static_cast<float>(image.height);
  const Vec2 corners[4] = {screenFromTexel.apply({0, 0}), screenFromTexel.apply({w, 0}),
                           screenFromTexel.apply({w, h}), screenFromTexel.apply({0, h})};
  float minY = corners[0].y, maxY = minY, minX = corners[0].x, maxX = minX;
  for (const Vec2 c : corners) {
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  const int x0 = std::max(0, static_cast<int>(std::floor(minX)) - 1);
  const int x1 = std::min(rows.width, static_cast<int>(std::ceil(maxX)) + 1);
  const int y0 = std::max(0, static_cast<int>(std::floor(minY)) - 1);
  const int y1 = std::min(rows.height, static_cast<int>(std::ceil(maxY)) + 1);
  if (x0 >= x1 || y0 >= y1) return;

  const auto weight = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 256.0f + 0.5f); };
  const float ta = std::clamp(tint.a, 0.0f, 1.0f);
  const std::uint32_t modR = weight(tint.r * ta), modG = weight(tint.g * ta), modB = weight(tint.b * ta);
  const std::uint32_t modA = weight(ta);
  const bool untinted = modR == 256 && modG == 256 && modB == 256 && modA == 256;
  const std::uint32_t* texels = image.pixels.data();
  const int tw = image.width, th = image.height;
  const auto texel = [&](int x, int y) -> std::uint32_t {
    return (x < 0 || y < 0 || x >= tw || y >= th) ? 0u : texels[y * tw + x];
  };
  const Vec2 step = texelFromScreen.xAxis;
  for (int y = y0; y < y1; ++y) {
    // Texel coordinates (texel centres at whole numbers) of this row's first pixel centre.
    const Vec2 start =
        texelFromScreen.apply({static_cast<float>(x0) + 0.5f, static_cast<float>(y) + 0.5f}) - Vec2{0.5f, 0.5f};
    float lo = 0.0f, hi = static_cast<float>(x1 - x0);
    clipSpan(start.x, step.x, -1.0f, w, lo, hi);
    clipSpan(start.y, step.y, -1.0f, h, lo, hi);
    if (lo >= hi) continue;
    const int from = x0 + std::max(0, static_cast<int>(std::floor(lo)));
    const int to = std::min(x1, x0 + static_cast<int>(std::ceil(hi)));
    std::uint32_t* row = rows.row(y);
    // 16.16 fixed point from here on: the shift floors and the low bits weigh.
    const float first = static_cast<float>(from - x0);
    std::int32_t fx16 = static_cast<std::int32_t>(std::lround((start.x + step.x * first) * 65536.0f));
    std::int32_t fy16 = static_cast<std::int32_t>(std::lround((start.y + step.y * first) * 65536.0f));
    const std::int32_t dx16 = static_cast<std::int32_t>(std::lround(step.x * 65536.0f));
    const std::int32_t dy16 = static_cast<std::int32_t>(std::lround(step.y * 65536.0f));
    for (int x = from; x < to; ++x, fx16 += dx16, fy16 += dy16) {
      const int ix = fx16 >> 16, iy = fy16 >> 16;
      if (ix < -1 || iy < -1 || ix >= tw || iy >= th) continue;
      std::uint32_t q00, q10, q01, q11;
      if (ix >= 0 && iy >= 0 && ix + 1 < tw && iy + 1 < th) {
        const std::uint32_t* p = texels + iy * tw + ix;
        q00 = p[0];
        q10 = p[1];
        q01 = p[tw];
        q11 = p[tw + 1];
      } else {
        q00 = texel(ix, iy);
        q10 = texel(ix + 1, iy);
        q01 = texel(ix, iy + 1);
        q11 = texel(ix + 1, iy + 1);
      }
      if ((q00 | q10 | q01 | q11) == 0) continue;
      const std::uint32_t fx = static_cast<std::uint32_t>(fx16 >> 8) & 0xffu;
      const std::uint32_t fy = static_cast<std::uint32_t>(fy16 >> 8) & 0xffu;
      const std::uint32_t top = scaleLanes(q00, 256 - fx) + scaleLanes(q10, fx);
      const std::uint32_t bottom = scaleLanes(q01, 256 - fx) + scaleLanes(q11, fx);
      std::uint32_t src = scaleLanes(top, 256 - fy) + scaleLanes(bottom, fy);
      if (!untinted) {
        src = (((src >> 24) * modA >> 8) << 24) | ((((src >> 16) & 0xff) * modR >> 8) << 16) |
              ((((src >> 8) & 0xff) * modG >> 8) << 8) | ((src & 0xff) * modB >> 8);
      }
      if ((src >> 24) != 0) row[x] = over(src, row[x]);
    }
  }
}

}  // namespace rb
