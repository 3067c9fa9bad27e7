#include "engine/render/Rasterizer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/ShapeField.h"

namespace rb {
namespace {

struct Premul {
  float r, g, b, a;
};

Premul premultiplied(const Color& c, float coverage) {
  const float a = std::clamp(c.a, 0.0f, 1.0f) * coverage;
  return {c.r * a, c.g * a, c.b * a, a};
}

float coverageAt(float distanceInPixels) { return std::clamp(0.5f - distanceInPixels, 0.0f, 1.0f); }

struct Canvas {
  int width;
  int height;
  float unitsPerPixelX;
  float unitsPerPixelY;
  float spriteHeight;
  std::vector<Premul> pixels;
};

// The distance field changes by at most one unit per unit moved (the ellipse's approximation
// does not promise that), so from a pixel far from every edge the next pixels along the row can
// be told without measuring: still outside, or still deep inside the fill.
bool distanceIsExact(const Shape& shape) { return shape.kind != ShapeKind::Ellipse; }

// Kept clear of the exact bounds, so a skipped pixel is one the full test would have given the
// same answer to.
constexpr float kSkipMarginPixels = 0.05f;

void drawShape(Canvas& canvas, const Shape& shape, float pixelsPerUnit, bool skipSpans) {
  const ShapeField field(shape);
  const float halfStroke = shape.outline ? std::max(shape.outline->width, 0.0f) * 0.5f : 0.0f;
  const float pad = halfStroke + 1.5f / pixelsPerUnit;
  const Bounds b = field.bounds();
  const int x0 = std::max(0, static_cast<int>(std::floor((b.min.x - pad) / canvas.unitsPerPixelX)));
  const int x1 = std::min(canvas.width, static_cast<int>(std::ceil((b.max.x + pad) / canvas.unitsPerPixelX)));
  const int y0 = std::max(0, static_cast<int>(std::floor((canvas.spriteHeight - b.max.y - pad) / canvas.unitsPerPixelY)));
  const int y1 = std::min(canvas.height, static_cast<int>(std::ceil((canvas.spriteHeight - b.min.y + pad) / canvas.unitsPerPixelY)));
  const Color strokeColor = shape.outline ? shape.outline->color : shape.fill;
  const bool skip = skipSpans && distanceIsExact(shape);
  // In units: past `outside` a pixel gets nothing; within `inside` it is all fill.
  const float outside = halfStroke + (0.5f + kSkipMarginPixels) / pixelsPerUnit;
  const float inside = -(halfStroke + (0.5f + kSkipMarginPixels) / pixelsPerUnit);
  const Premul solid = premultiplied(shape.fill, 1.0f);
  const auto over = [](Premul& dst, const Premul& src) {
    const float keep = 1.0f - src.a;
    dst = {src.r + dst.r * keep, src.g + dst.g * keep, src.b + dst.b * keep, src.a + dst.a * keep};
  };
  for (int y = y0; y < y1; ++y) {
    const float py = canvas.spriteHeight - (static_cast<float>(y) + 0.5f) * canvas.unitsPerPixelY;
    Premul* row = &canvas.pixels[static_cast<size_t>(y) * canvas.width];
    for (int x = x0; x < x1; ++x) {
      const float px = (static_cast<float>(x) + 0.5f) * canvas.unitsPerPixelX;
      const float du = field.distance({px, py});
      const float d = du * pixelsPerUnit;
      if (skip && (du > outside || du < inside)) {
        // This pixel and the next `more` are all outside, or all deep inside.
        const float room = du > outside ? du - outside : inside - du;
        const int more = std::min(x1 - 1 - x, static_cast<int>(room / canvas.unitsPerPixelX));
        if (du < inside)
          for (int k = 0; k <= more; ++k) over(row[x + k], solid);
        x += more;
        continue;
      }
      const float outer = coverageAt(d - halfStroke * pixelsPerUnit);
      if (outer <= 0.0f) continue;
      const float inner = coverageAt(d + halfStroke * pixelsPerUnit);
      const Premul f = premultiplied(shape.fill, inner);
      const Premul o = premultiplied(strokeColor, outer - inner);
      over(row[x], {f.r + o.r, f.g + o.g, f.b + o.b, f.a + o.a});
    }
  }
}

int rasterSide(float units, float pixelsPerUnit) {
  const float pixels = std::ceil(units * pixelsPerUnit - 1e-3f);
  return static_cast<int>(std::clamp(pixels, 1.0f, static_cast<float>(kMaxRasterSide)));
}

Image rasterize(const SpriteDef& sprite, float pixelsPerUnit, bool skipSpans) {
  const Vec2 size{std::max(sprite.size.x, 1e-6f), std::max(sprite.size.y, 1e-6f)};
  float ppu = std::isfinite(pixelsPerUnit) && pixelsPerUnit > 0.0f ? pixelsPerUnit : 1.0f;
  ppu = std::min(ppu, static_cast<float>(kMaxRasterSide) / std::max(size.x, size.y));

  Canvas canvas;
  canvas.width = rasterSide(size.x, ppu);
  canvas.height = rasterSide(size.y, ppu);
  canvas.unitsPerPixelX = size.x / static_cast<float>(canvas.width);
  canvas.unitsPerPixelY = size.y / static_cast<float>(canvas.height);
  canvas.spriteHeight = size.y;
  canvas.pixels.assign(static_cast<size_t>(canvas.width) * canvas.height, Premul{0, 0, 0, 0});
  // Rounding the side up stretches pixels a little; measure edges in real pixels.
  const float edgePpu = 2.0f / (canvas.unitsPerPixelX + canvas.unitsPerPixelY);
  for (const Shape& shape : sprite.shapes) drawShape(canvas, shape, edgePpu, skipSpans);

  Image image = Image::blank(canvas.width, canvas.height);
  for (size_t i = 0; i < canvas.pixels.size(); ++i) {
    const Premul p = canvas.pixels[i];
    if (p.a <= 0.0f) continue;
    const float inv = 1.0f / p.a;
    image.rgba[i * 4 + 0] = toByte(p.r * inv);
    image.rgba[i * 4 + 1] = toByte(p.g * inv);
    image.rgba[i * 4 + 2] = toByte(p.b * inv);
    image.rgba[i * 4 + 3] = toByte(p.a);
  }
  bleedColorsIntoTransparent(image, 2);
  return image;
}

}  // namespace

Image rasterizeSprite(const SpriteDef& sprite, float pixelsPerUnit) { return rasterize(sprite, pixelsPerUnit, true); }

Image rasterizeSpriteEveryPixel(const SpriteDef& sprite, float pixelsPerUnit) {
  return rasterize(sprite, pixelsPerUnit, false);
}

}  // namespace rb
