#include "engine/render/SoftwareCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace rb {
namespace {

// Two 8-bit channels per 32-bit word, 16 bits apart, so one multiply does both.
constexpr std::uint32_t kLanes = 0x00ff00ffu;

// Each lane of x (at most 255 * 255) divided by 255, rounded.
inline std::uint32_t div255Lanes(std::uint32_t x) {
  // Adds half to each lane for rounding, then uses (x + x / 256) / 256 in place of a division.
  // 65025 becomes 65153, then 65407, then 255, so a lane stays below 65536 and does not carry into
  // its neighbour.
  x += 0x00800080u;
  return ((x + ((x >> 8) & kLanes)) >> 8) & kLanes;
}

// Premultiplied `src` over `dst` (both ARGB8888): dst = src + dst * (1 - src alpha).
inline std::uint32_t over(std::uint32_t src, std::uint32_t dst) {
  const std::uint32_t keep = 255u - (src >> 24);
  const std::uint32_t rb = div255Lanes((dst & kLanes) * keep);
  const std::uint32_t ag = div255Lanes(((dst >> 8) & kLanes) * keep);
  // A plain add suffices because a premultiplied channel is at most alpha and the kept part at
  // most 255 - alpha. A channel above its alpha could carry into the next one.
  return src + (rb | (ag << 8));
}

// Each channel (a * (256 - w) + b * w) / 256, rounded once (w 0..256), so two opaque pixels
// blend to an opaque one.
inline std::uint32_t lerpLanes(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  const std::uint32_t keep = 256u - w;
  const std::uint32_t rb = (((a & kLanes) * keep + (b & kLanes) * w + 0x00800080u) >> 8) & kLanes;
  const std::uint32_t ag = ((((a >> 8) & kLanes) * keep + ((b >> 8) & kLanes) * w + 0x00800080u) >> 8) & kLanes;
  return rb | (ag << 8);
}

std::uint32_t packPremultiplied(float r, float g, float b, float a) {
  const auto byte = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); };
  const std::uint32_t alpha = byte(a);
  // Separate rounding could leave a channel above alpha, so it is capped to keep the sum in over()
  // within a byte.
  const auto channel = [&](float v) { return std::min(byte(v), alpha); };
  return (alpha << 24) | (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

// src over dst; an opaque src is stored, a clear one leaves dst.
inline void put(std::uint32_t& dst, std::uint32_t src) {
  const std::uint32_t alpha = src >> 24;
  if (alpha == 255)
    dst = src;
  else if (alpha != 0)
    dst = over(src, dst);
}

// Premultiplied src over dst, pixel by pixel; opaque pixels are stored, clear ones skipped.
void overSpan(const std::uint32_t* src, std::uint32_t* dst, int n) {
  for (int i = 0; i < n; ++i) {
    const std::uint32_t alpha = src[i] >> 24;
    if (alpha == 255)
      dst[i] = src[i];
    else if (alpha != 0)
      dst[i] = over(src[i], dst[i]);
  }
}

struct PixelRows {
  std::uint8_t* base;
  int pitch;
  int width;
  int height;
  // The pitch counts bytes and may include padding, so rows are stepped before the cast to pixels.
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
    // With no change along the row the value is within the limits for all steps or for none; hi =
    // lo empties the span.
    if (!(start > min && start < max)) hi = lo;
    return;
  }
  float a = (min - start) / step, b = (max - start) / step;
  // A negative step reaches max first. Start 10, step -2 and limits 0 to 6 give 5 and 2, swapped
  // to the span 2 to 5.
  if (a > b) std::swap(a, b);
  lo = std::max(lo, a);
  hi = std::min(hi, b);
}

// Narrows [lo, hi) to the steps k where start + k * step > min; `inverse` is 1 / step (any
// value when step is 0). Triangles call it for every row, with the inverse made once.
void clipAbove(float start, float step, float inverse, float min, float& lo, float& hi) {
  if (step > 0.0f)
    lo = std::max(lo, (min - start) * inverse);
  else if (step < 0.0f)
    hi = std::min(hi, (min - start) * inverse);
  else if (!(start > min))
    hi = lo;
}

// Worked out the same way whichever way round the edge runs (in doubles, from its lower end),
// so that the two triangles sharing an edge see exactly opposite values at every pixel and one
// of them fills it. Worked out from either end in floats, both could claim a pixel a hair off
// the edge, or neither (specks in a disc's fill).
float edge(SDL_FPoint a, SDL_FPoint b, float px, float py) {
  const bool reversed = b.x < a.x || (b.x == a.x && b.y < a.y);
  if (reversed) std::swap(a, b);
  const double w = (double{b.x} - a.x) * (double{py} - a.y) - (double{b.y} - a.y) * (double{px} - a.x);
  return static_cast<float>(reversed ? -w : w);
}

// Of an edge and its reverse exactly one owns the pixels lying on it.
bool ownsTies(SDL_FPoint a, SDL_FPoint b) {
  // Neighbouring triangles of the same winding run along their shared edge in opposite directions,
  // so a pixel centre on it is blended once, without a gap or a darker seam.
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
  const float extent = (maxX - minX) + (std::max({p0.y, p1.y, p2.y}) - std::min({p0.y, p1.y, p2.y}));
  const float kSure = 4.0f + 1e-6f * extent * extent;
  // How each edge function changes per pixel to the right.
  const float step0 = -(p2.y - p1.y), step1 = -(p0.y - p2.y), step2 = -(p1.y - p0.y);
  const auto inverse = [](float step) { return step != 0.0f ? 1.0f / step : 0.0f; };
  const float inv0 = inverse(step0), inv1 = inverse(step1), inv2 = inverse(step2);
  for (int y = y0; y < y1; ++y) {
    const float py = static_cast<float>(y) + 0.5f;
    const float start = static_cast<float>(x0) + 0.5f;
    const float e0 = edge(p1, p2, start, py), e1 = edge(p2, p0, start, py), e2 = edge(p0, p1, start, py);
    // Pixels whose edge functions can all be >= 0, widened a pixel for the exact test below.
    float lo = 0.0f, hi = static_cast<float>(x1 - x0);
    clipAbove(e0, step0, inv0, -std::abs(step0) - 1e-3f, lo, hi);
    clipAbove(e1, step1, inv1, -std::abs(step1) - 1e-3f, lo, hi);
    clipAbove(e2, step2, inv2, -std::abs(step2) - 1e-3f, lo, hi);
    const int from = x0 + std::max(0, static_cast<int>(std::floor(lo)));
    const int to = std::min(x1, x0 + static_cast<int>(std::ceil(hi)) + 1);
    // Pixels every edge function clears by far more than its rounding (relative to the
    // triangle's size squared) are inside without a test; only those at the span's ends are
    // tested one by one.
    float safeLo = 0.0f, safeHi = static_cast<float>(x1 - x0);
    clipAbove(e0, step0, inv0, kSure, safeLo, safeHi);
    clipAbove(e1, step1, inv1, kSure, safeLo, safeHi);
    clipAbove(e2, step2, inv2, kSure, safeLo, safeHi);
    const int safeFrom = std::clamp(x0 + static_cast<int>(std::ceil(safeLo)), from, to);
    const int safeTo = std::clamp(x0 + static_cast<int>(std::floor(safeHi)), safeFrom, to);
    std::uint32_t* row = rows.row(y);
    const auto shade = [&](int x, float w0, float w1, float w2) {
      std::uint32_t src = flatColor;
      if (!flat) {
        const float l0 = w0 * inv, l1 = w1 * inv, l2 = w2 * inv;
        const float a = c0.a * l0 + c1.a * l1 + c2.a * l2;
        const float k = a / 255.0f;
        src = packPremultiplied((c0.r * l0 + c1.r * l1 + c2.r * l2) * k, (c0.g * l0 + c1.g * l1 + c2.g * l2) * k,
                                (c0.b * l0 + c1.b * l1 + c2.b * l2) * k, a);
      }
      put(row[x], src);
    };
    const auto tested = [&](int a, int b) {
      for (int x = a; x < b; ++x) {
        const float px = static_cast<float>(x) + 0.5f;
        const float w0 = edge(p1, p2, px, py), w1 = edge(p2, p0, px, py), w2 = edge(p0, p1, px, py);
        if (inside(w0, t0) && inside(w1, t1) && inside(w2, t2)) shade(x, w0, w1, w2);
      }
    };
    tested(from, safeFrom);
    if (flat && (flatColor >> 24) == 255) {
      std::fill(row + safeFrom, row + safeTo, flatColor);
    } else if (flat) {
      for (int x = safeFrom; x < safeTo; ++x) put(row[x], flatColor);
    } else {
      for (int x = safeFrom; x < safeTo; ++x) {
        const float k = static_cast<float>(x - x0);
        shade(x, e0 + step0 * k, e1 + step1 * k, e2 + step2 * k);
      }
    }
    tested(safeTo, to);
  }
}

}  // namespace

void fillMesh(SDL_Surface* target, const Mesh2D& mesh) {
  if (!usable(target)) return;
  const PixelRows rows = rowsOf(target);
  const int count = static_cast<int>(mesh.vertices.size());
  // Triangles are drawn in index order, later ones over earlier ones; one or two leftover indices
  // are ignored.
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const int a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    // An index out of range drops just its own triangle.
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
    overSpan(src, dst, x1 - x0);
  }
}

namespace {

// Byte by byte (a * (256 - w) + b * w) / 256, rounded: a straight loop the compiler vectorises.
void lerpBytes(const std::uint8_t* a, const std::uint8_t* b, std::uint16_t w, std::uint8_t* out, int n) {
  const std::uint16_t wa = static_cast<std::uint16_t>(256 - w);
  for (int k = 0; k < n; ++k)
    out[k] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(a[k] * wa + b[k] * w + 128) >> 8);
}

// Byte by byte v * w / 256, rounded.
void scaleBytes(const std::uint8_t* v, std::uint16_t w, std::uint8_t* out, int n) {
  for (int k = 0; k < n; ++k) out[k] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(v[k] * w + 128) >> 8);
}


// The tint as weights 0..256 on premultiplied channels.
struct TintLanes {
  std::uint32_t r, g, b, a;
  bool plain;
  explicit TintLanes(Color tint) {
    const auto weight = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 256.0f + 0.5f); };
    const float ta = std::clamp(tint.a, 0.0f, 1.0f);
    r = weight(tint.r * ta);
    g = weight(tint.g * ta);
    b = weight(tint.b * ta);
    a = weight(ta);
    plain = r == 256 && g == 256 && b == 256 && a == 256;
  }
  std::uint32_t apply(std::uint32_t src) const {
    if (plain) return src;
    return (((src >> 24) * a >> 8) << 24) | ((((src >> 16) & 0xff) * r >> 8) << 16) |
           ((((src >> 8) & 0xff) * g >> 8) << 8) | ((src & 0xff) * b >> 8);
  }
};


struct PixelBox {
  int x0, y0, x1, y1;
};

// Bilinear for an image only scaled, flipped and moved (no turn, as backdrops are): each target
// row blends two image rows once, byte by byte, then resamples them across with an index and a
// weight made once per column. Texels outside the image are clear, as in the general path.
void drawScaled(const PixelRows& rows, const PremultipliedImage& image, const Affine2& texelFromScreen,
                PixelBox box, const TintLanes& mod, TargetRows only) {
  const int tw = image.width, th = image.height;
  const float stepX = texelFromScreen.xAxis.x, stepY = texelFromScreen.yAxis.y;
  // Texel coordinates (texel centres at whole numbers) of the first pixel centre.
  const Vec2 start = texelFromScreen.apply({static_cast<float>(box.x0) + 0.5f, static_cast<float>(box.y0) + 0.5f}) -
                     Vec2{0.5f, 0.5f};
  float lo = 0.0f, hi = static_cast<float>(box.x1 - box.x0);
  clipSpan(start.x, stepX, -1.0f, static_cast<float>(tw), lo, hi);
  if (lo >= hi) return;
  const int from = box.x0 + std::max(0, static_cast<int>(std::floor(lo)));
  const int to = std::min(box.x1, box.x0 + static_cast<int>(std::ceil(hi)));
  // `blended` holds texel columns -1 .. tw (the two ends clear): column c is at c + 1.
  thread_local std::vector<std::int32_t> at;
  thread_local std::vector<std::uint32_t> weights, blended;
  at.resize(static_cast<size_t>(to - from));
  weights.resize(at.size());
  blended.assign(static_cast<size_t>(tw) + 2, 0u);
  int first = tw, last = -1;
  for (int x = from; x < to; ++x) {
    const auto fx16 = static_cast<std::int32_t>(std::lround((start.x + stepX * static_cast<float>(x - box.x0)) * 65536.0f));
    const int ix = fx16 >> 16;
    // A pixel at the span's ends can reach no texel at all: it reads the clear ends.
    if (ix < -1 || ix >= tw) {
      at[x - from] = ix < -1 ? 0 : tw;
      weights[x - from] = ix < -1 ? 0u : 256u;
      continue;
    }
    at[x - from] = ix + 1;
    weights[x - from] = static_cast<std::uint32_t>(fx16 >> 8) & 0xffu;
    first = std::min(first, std::max(ix, 0));
    last = std::max(last, std::min(ix + 1, tw - 1));
  }
  if (first > last) return;
  // Measured from the box's first row whatever rows are drawn, so that bands match the whole.
  for (int y = std::max(box.y0, only.from); y < std::min(box.y1, only.to); ++y) {
    const auto fy16 = static_cast<std::int32_t>(std::lround((start.y + stepY * static_cast<float>(y - box.y0)) * 65536.0f));
    const int iy = fy16 >> 16;
    if (iy < -1 || iy >= th) continue;
    const auto fy = static_cast<std::uint16_t>((fy16 >> 8) & 0xff);
    const auto rowBytes = [&](int r) {
      return reinterpret_cast<const std::uint8_t*>(image.pixels.data() + static_cast<size_t>(r) * tw + first);
    };
    std::uint8_t* into = reinterpret_cast<std::uint8_t*>(blended.data() + first + 1);
    const int n = 4 * (last - first + 1);
    // Past the image's top or bottom edge the missing row is clear.
    if (iy < 0)
      scaleBytes(rowBytes(0), fy, into, n);
    else if (iy + 1 >= th)
      scaleBytes(rowBytes(iy), static_cast<std::uint16_t>(256 - fy), into, n);
    else
      lerpBytes(rowBytes(iy), rowBytes(iy + 1), fy, into, n);
    std::uint32_t* row = rows.row(y);
    for (int x = from; x < to; ++x) {
      const std::int32_t k = at[x - from];
      const std::uint32_t fx = weights[x - from];
      put(row[x], mod.apply(lerpLanes(blended[k], blended[k + 1], fx)));
    }
  }
}

}  // namespace

std::vector<RowCover> rowCovers(const PremultipliedImage& image) {
  std::vector<RowCover> covers(static_cast<size_t>(std::max(image.height, 0)));
  for (int y = 0; y < image.height; ++y) {
    const std::uint32_t* row = image.pixels.data() + static_cast<size_t>(y) * image.width;
    std::uint32_t all = 0xff000000u, any = 0;
    for (int x = 0; x < image.width; ++x) {
      all &= row[x];
      any |= row[x];
    }
    covers[y] = (all >> 24) == 255 ? RowCover::Opaque : (any >> 24) == 0 ? RowCover::Clear : RowCover::Partial;
  }
  return covers;
}

void blitShifted(SDL_Surface* target, const PremultipliedImage& image, int x, int y, int fx, int fy, bool opaque,
                 std::span<const RowCover> covers) {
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
    bool copy = opaque;
    if (!opaque && covers.size() == static_cast<size_t>(image.height)) {
      // The row blends image rows row - y - 1 and row - y (only the lower one when fy is 0).
      const RowCover lower = covers[row - y], upper = fy != 0 ? covers[row - y - 1] : lower;
      if (lower == RowCover::Clear && upper == RowCover::Clear) continue;
      copy = lower == RowCover::Opaque && upper == RowCover::Opaque;
    }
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
      if (copy)
        std::copy(src, src + n, dst + from);
      else
        overSpan(src, dst + from, n);
    }
  }
}

void drawImageAffine(SDL_Surface* target, const PremultipliedImage& image, const Affine2& screenFromTexel,
                     Color tint, TargetRows only) {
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

  const TintLanes mod(tint);
  if (std::abs(texelFromScreen.xAxis.y) < 1e-6f && std::abs(texelFromScreen.yAxis.x) < 1e-6f) {
    drawScaled(rows, image, texelFromScreen, {x0, y0, x1, y1}, mod, only);
    return;
  }
  const std::uint32_t* texels = image.pixels.data();
  const int tw = image.width, th = image.height;
  const auto texel = [&](int x, int y) -> std::uint32_t {
    return (x < 0 || y < 0 || x >= tw || y >= th) ? 0u : texels[y * tw + x];
  };
  const Vec2 step = texelFromScreen.xAxis;
  for (int y = std::max(y0, only.from); y < std::min(y1, only.to); ++y) {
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
      put(row[x], mod.apply(lerpLanes(lerpLanes(q00, q10, fx), lerpLanes(q01, q11, fx), fy)));
    }
  }
}

}  // namespace rb
