#include "engine/render/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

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

// Distances are negative inside the shape. An edge through the pixel centre (0) gives 0.5, half a
// pixel inside (-0.5) gives 1 and half a pixel outside gives 0.
float coverageAt(float distanceInPixels) { return std::clamp(0.5f - distanceInPixels, 0.0f, 1.0f); }

// The raster's pixel grid in sprite units (y up); rounding the sides up stretches pixels a little.
struct Grid {
  int width;
  int height;
  float unitsPerPixelX;
  float unitsPerPixelY;
  float spriteHeight;
  float edgePpu;  // pixels per unit that edges are measured in
};

// The distance field changes by at most one unit per unit moved (the ellipse's approximation
// does not promise that), so from a pixel far from every edge the next pixels along the row can
// be told without measuring: still outside, or still deep inside the fill.
bool distanceIsExact(const Shape& shape) { return shape.kind != ShapeKind::Ellipse; }

// Kept clear of the exact bounds, so a skipped pixel is one the full test would have given the
// same answer to.
constexpr float kSkipMarginPixels = 0.05f;

// One shape, set up once and drawn a row at a time.
class ShapeRows {
 public:
  ShapeRows(const Shape& shape, const Grid& g, bool skipSpans)
      : field_(shape), fill_(shape.fill), stroke_(shape.outline ? shape.outline->color : shape.fill) {
    halfStroke_ = shape.outline ? std::max(shape.outline->width, 0.0f) * 0.5f : 0.0f;
    const float pad = halfStroke_ + 1.5f / g.edgePpu;
    const Bounds b = field_.bounds();
    x0_ = std::max(0, static_cast<int>(std::floor((b.min.x - pad) / g.unitsPerPixelX)));
    x1_ = std::min(g.width, static_cast<int>(std::ceil((b.max.x + pad) / g.unitsPerPixelX)));
    y0_ = std::max(0, static_cast<int>(std::floor((g.spriteHeight - b.max.y - pad) / g.unitsPerPixelY)));
    y1_ = std::min(g.height, static_cast<int>(std::ceil((g.spriteHeight - b.min.y + pad) / g.unitsPerPixelY)));
    skip_ = skipSpans && distanceIsExact(shape);
    // In units: past `outside_` a pixel gets nothing; within `inside_` of the edge it is all fill.
    outside_ = halfStroke_ + (0.5f + kSkipMarginPixels) / g.edgePpu;
    inside_ = -outside_;
    solid_ = premultiplied(fill_, 1.0f);
  }

  bool coversRow(int y) const { return y >= y0_ && y < y1_; }

  void drawRow(int y, const Grid& g, Premul* row) const {
    const float py = g.spriteHeight - (static_cast<float>(y) + 0.5f) * g.unitsPerPixelY;
    const float ppu = g.edgePpu;
    for (int x = x0_; x < x1_; ++x) {
      const float px = (static_cast<float>(x) + 0.5f) * g.unitsPerPixelX;
      const float du = field_.distance({px, py});
      if (skip_ && (du > outside_ || du < inside_)) {
        // This pixel and the next `more` are all outside, or all deep inside.
        const float room = du > outside_ ? du - outside_ : inside_ - du;
        const int more = std::min(x1_ - 1 - x, static_cast<int>(room / g.unitsPerPixelX));
        if (du < inside_)
          for (int k = 0; k <= more; ++k) over(row[x + k], solid_);
        x += more;
        continue;
      }
      const float d = du * ppu;
      const float outer = coverageAt(d - halfStroke_ * ppu);
      if (outer <= 0.0f) continue;
      const float inner = coverageAt(d + halfStroke_ * ppu);
      const Premul f = premultiplied(fill_, inner);
      const Premul o = premultiplied(stroke_, outer - inner);
      over(row[x], {f.r + o.r, f.g + o.g, f.b + o.b, f.a + o.a});
    }
  }

 private:
  static void over(Premul& dst, const Premul& src) {
    const float keep = 1.0f - src.a;
    dst = {src.r + dst.r * keep, src.g + dst.g * keep, src.b + dst.b * keep, src.a + dst.a * keep};
  }

  ShapeField field_;
  Color fill_;
  Color stroke_;
  float halfStroke_ = 0.0f;
  int x0_ = 0, x1_ = 0, y0_ = 0, y1_ = 0;
  bool skip_ = false;
  float outside_ = 0.0f;
  float inside_ = 0.0f;
  Premul solid_{};
};

// Color.h's toByte, without the call into the maths library: for p >= 0 exactly, rounding
// half away from zero is p + 0.5 truncated (in double, where the sum is exact).
std::uint8_t unitToByte(float unit) {
  const float clamped = std::clamp(std::isnan(unit) ? 0.0f : unit, 0.0f, 1.0f);
  return static_cast<std::uint8_t>(static_cast<int>(static_cast<double>(clamped * 255.0f) + 0.5));
}

int rasterSide(float units, float pixelsPerUnit) {
  // The small slack keeps float noise from adding a pixel: 64.0004 gives 64, not 65.
  const float pixels = std::ceil(units * pixelsPerUnit - 1e-3f);
  return static_cast<int>(std::clamp(pixels, 1.0f, static_cast<float>(kMaxRasterSide)));
}

Grid gridFor(const SpriteDef& sprite, float pixelsPerUnit) {
  const Vec2 size{std::max(sprite.size.x, 1e-6f), std::max(sprite.size.y, 1e-6f)};
  float ppu = std::isfinite(pixelsPerUnit) && pixelsPerUnit > 0.0f ? pixelsPerUnit : 1.0f;
  ppu = std::min(ppu, static_cast<float>(kMaxRasterSide) / std::max(size.x, size.y));
  Grid g;
  g.width = rasterSide(size.x, ppu);
  g.height = rasterSide(size.y, ppu);
  g.unitsPerPixelX = size.x / static_cast<float>(g.width);
  g.unitsPerPixelY = size.y / static_cast<float>(g.height);
  g.spriteHeight = size.y;
  g.edgePpu = 2.0f / (g.unitsPerPixelX + g.unitsPerPixelY);
  return g;
}

void drawRows(const SpriteDef& sprite, float pixelsPerUnit, int firstRow, int endRow, Image& into, bool skipSpans) {
  const Grid g = gridFor(sprite, pixelsPerUnit);
  if (into.width != g.width || into.height != g.height) return;
  std::vector<ShapeRows> shapes;
  shapes.reserve(sprite.shapes.size());
  for (const Shape& shape : sprite.shapes) shapes.emplace_back(shape, g, skipSpans);

  // A row at a time, every shape in order: the blend per pixel is the same as shape after shape
  // over the whole image, without an image of floats.
  std::vector<Premul> row(static_cast<size_t>(g.width));
  for (int y = std::max(firstRow, 0); y < std::min(endRow, g.height); ++y) {
    std::fill(row.begin(), row.end(), Premul{0, 0, 0, 0});
    for (const ShapeRows& shape : shapes)
      if (shape.coversRow(y)) shape.drawRow(y, g, row.data());
    std::uint8_t* out = &into.rgba[static_cast<size_t>(y) * g.width * 4];
    for (int x = 0; x < g.width; ++x, out += 4) {
      const Premul p = row[static_cast<size_t>(x)];
      if (p.a <= 0.0f) {
        out[0] = out[1] = out[2] = out[3] = 0;
        continue;
      }
      const float inv = 1.0f / p.a;
      out[0] = unitToByte(p.r * inv);
      out[1] = unitToByte(p.g * inv);
      out[2] = unitToByte(p.b * inv);
      out[3] = unitToByte(p.a);
    }
  }
}

Image rasterize(const SpriteDef& sprite, float pixelsPerUnit, bool skipSpans) {
  Image image = startRaster(sprite, pixelsPerUnit);
  drawRows(sprite, pixelsPerUnit, 0, image.height, image, skipSpans);
  finishRaster(image);
  return image;
}

}  // namespace

Image startRaster(const SpriteDef& sprite, float pixelsPerUnit) {
  const Grid g = gridFor(sprite, pixelsPerUnit);
  return Image::uninitialized(g.width, g.height);
}

void rasterizeRows(const SpriteDef& sprite, float pixelsPerUnit, int firstRow, int endRow, Image& into) {
  drawRows(sprite, pixelsPerUnit, firstRow, endRow, into, true);
}

void finishRaster(Image& image) { bleedColorsIntoTransparent(image, 2); }

Image rasterizeSprite(const SpriteDef& sprite, float pixelsPerUnit) { return rasterize(sprite, pixelsPerUnit, true); }

Image rasterizeSpriteEveryPixel(const SpriteDef& sprite, float pixelsPerUnit) {
  return rasterize(sprite, pixelsPerUnit, false);
}

}  // namespace rb
