#include "engine/render/SoftwareCanvas.h"

#include <algorithm>
#include <cmath>

namespace rb {
namespace {

struct Premul {
  float r, g, b, a;  // 0..255
};

// Over-blends a premultiplied colour onto an ARGB8888 pixel.
void blend(std::uint32_t& dst, const Premul& s) {
  const float keep = 1.0f - s.a / 255.0f;
  const float da = static_cast<float>(dst >> 24);
  const float dr = static_cast<float>((dst >> 16) & 0xff);
  const float dg = static_cast<float>((dst >> 8) & 0xff);
  const float db = static_cast<float>(dst & 0xff);
  const auto byte = [](float v) { return static_cast<std::uint32_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); };
  dst = (byte(s.a + da * keep) << 24) | (byte(s.r + dr * keep) << 16) | (byte(s.g + dg * keep) << 8) |
        byte(s.b + db * keep);
}

struct PixelRows {
  std::uint8_t* base;
  int pitch;
  int width;
  int height;
  std::uint32_t& at(int x, int y) const { return *reinterpret_cast<std::uint32_t*>(base + y * pitch + x * 4); }
};

bool usable(SDL_Surface* target) {
  return target && target->format && target->format->format == SDL_PIXELFORMAT_ARGB8888 && target->pixels;
}

PixelRows rowsOf(SDL_Surface* target) {
  return {static_cast<std::uint8_t*>(target->pixels), target->pitch, target->w, target->h};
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
  const int x0 = std::max(0, static_cast<int>(std::floor(std::min({p0.x, p1.x, p2.x}))));
  const int x1 = std::min(rows.width, static_cast<int>(std::ceil(std::max({p0.x, p1.x, p2.x}))));
  const int y0 = std::max(0, static_cast<int>(std::floor(std::min({p0.y, p1.y, p2.y}))));
  const int y1 = std::min(rows.height, static_cast<int>(std::ceil(std::max({p0.y, p1.y, p2.y}))));
  const bool t0 = ownsTies(p1, p2), t1 = ownsTies(p2, p0), t2 = ownsTies(p0, p1);
  const bool flat = v0.color.r == v1.color.r && v1.color.r == v2.color.r && v0.color.g == v1.color.g &&
                    v1.color.g == v2.color.g && v0.color.b == v1.color.b && v1.color.b == v2.color.b &&
                    v0.color.a == v1.color.a && v1.color.a == v2.color.a;
  const float inv = 1.0f / area;
  for (int y = y0; y < y1; ++y) {
    const float py = static_cast<float>(y) + 0.5f;
    for (int x = x0; x < x1; ++x) {
      const float px = static_cast<float>(x) + 0.5f;
      const float w0 = edge(p1, p2, px, py), w1 = edge(p2, p0, px, py), w2 = edge(p0, p1, px, py);
      if (!inside(w0, t0) || !inside(w1, t1) || !inside(w2, t2)) continue;
      float l0 = 1.0f, l1 = 0.0f, l2 = 0.0f;
      if (!flat) {
        l0 = w0 * inv;
        l1 = w1 * inv;
        l2 = w2 * inv;
      }
      const float a = v0.color.a * l0 + v1.color.a * l1 + v2.color.a * l2;
      if (a <= 0.0f) continue;
      const float k = a / 255.0f;
      const Premul s{(v0.color.r * l0 + v1.color.r * l1 + v2.color.r * l2) * k,
                     (v0.color.g * l0 + v1.color.g * l1 + v2.color.g * l2) * k,
                     (v0.color.b * l0 + v1.color.b * l1 + v2.color.b * l2) * k, a};
      blend(rows.at(x, y), s);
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

void drawImageAffine(SDL_Surface* target, const PremultipliedImage& image, const Affine2& screenFromTexel,
                     Color tint) {
  if (!usable(target) || image.width <= 0 || image.height <= 0) return;
  if (std::abs(screenFromTexel.determinant()) < 1e-9f) return;
  const PixelRows rows = rowsOf(target);
  const Affine2 texelFromScreen = screenFromTexel.inverse();
  const float w = static_cast<float>(image.width), h = static_cast<float>(image.height);
  const Vec2 corners[4] = {screenFromTexel.apply({0, 0}), screenFromTexel.apply({w, 0}),
                           screenFromTexel.apply({w, h}), screenFromTexel.apply({0, h})};
  float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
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
  const float ta = std::clamp(tint.a, 0.0f, 1.0f);
  const float mod[4] = {std::clamp(tint.r, 0.0f, 1.0f) * ta, std::clamp(tint.g, 0.0f, 1.0f) * ta,
                        std::clamp(tint.b, 0.0f, 1.0f) * ta, ta};
  const auto texel = [&](int x, int y) -> std::uint32_t {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0;
    return image.pixels[static_cast<size_t>(y) * image.width + x];
  };
  for (int y = y0; y < y1; ++y) {
    // Texel position of this row's first pixel centre, stepped along the row.
    Vec2 t = texelFromScreen.apply({static_cast<float>(x0) + 0.5f, static_cast<float>(y) + 0.5f}) - Vec2{0.5f, 0.5f};
    const Vec2 step = texelFromScreen.xAxis;
    for (int x = x0; x < x1; ++x, t = t + step) {
      if (t.x <= -1.0f || t.y <= -1.0f || t.x >= w || t.y >= h) continue;
      const int tx = static_cast<int>(std::floor(t.x)), ty = static_cast<int>(std::floor(t.y));
      const float fx = t.x - static_cast<float>(tx), fy = t.y - static_cast<float>(ty);
      const std::uint32_t q[4] = {texel(tx, ty), texel(tx + 1, ty), texel(tx, ty + 1), texel(tx + 1, ty + 1)};
      if ((q[0] | q[1] | q[2] | q[3]) == 0) continue;
      const float k[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
      float c[4] = {0, 0, 0, 0};  // r, g, b, a
      for (int i = 0; i < 4; ++i) {
        c[0] += static_cast<float>((q[i] >> 16) & 0xff) * k[i];
        c[1] += static_cast<float>((q[i] >> 8) & 0xff) * k[i];
        c[2] += static_cast<float>(q[i] & 0xff) * k[i];
        c[3] += static_cast<float>(q[i] >> 24) * k[i];
      }
      const Premul s{c[0] * mod[0], c[1] * mod[1], c[2] * mod[2], c[3] * mod[3]};
      if (s.a <= 0.0f) continue;
      blend(rows.at(x, y), s);
    }
  }
}

}  // namespace rb
