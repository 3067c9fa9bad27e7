/*
 * Builds shapes for vector sprites and answers questions about them that need no drawing. The make
 * functions each fill in only the fields their kind uses and leave the rest at the defaults, and
 * withOutline and withRotation take such a shape by value and return the changed copy, so calls
 * can be nested. The hash and the flat-colour test read a finished sprite and change nothing.
 */
#include "engine/render/SpriteDef.h"

#include <algorithm>
#include <cstring>

#include "engine/core/CacheFile.h"

namespace rb {
namespace {

// FNV-1a over the definition's fields.
class Hasher {
 public:
  // Each call feeds the running hash back in as the start value, so the order of calls counts as
  // much as the values.
  void bytes(const void* data, size_t n) { h_ = fnv1a(data, n, h_); }
  void f(float v) {
    if (v == 0.0f) v = 0.0f;  // -0 and +0 draw the same
    bytes(&v, sizeof v);
  }
  void v2(Vec2 v) {
    f(v.x);
    f(v.y);
  }
  void color(const Color& c) {
    f(c.r);
    f(c.g);
    f(c.b);
    f(c.a);
  }
  void u(std::uint64_t v) { bytes(&v, sizeof v); }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = kFnv1aBasis;
};

}  // namespace

Shape makeRect(Vec2 center, Vec2 size, Color fill) {
  Shape s;
  s.kind = ShapeKind::Rect;
  s.center = center;
  s.size = size;
  s.fill = fill;
  return s;
}

Shape makeRoundedRect(Vec2 center, Vec2 size, float cornerRadius, Color fill) {
  Shape s = makeRect(center, size, fill);
  s.kind = ShapeKind::RoundedRect;
  s.radius = cornerRadius;
  return s;
}

Shape makeCircle(Vec2 center, float radius, Color fill) {
  Shape s;
  s.kind = ShapeKind::Circle;
  s.center = center;
  s.radius = radius;
  s.fill = fill;
  return s;
}

Shape makeEllipse(Vec2 center, Vec2 radii, Color fill) {
  Shape s;
  s.kind = ShapeKind::Ellipse;
  s.center = center;
  s.radii = radii;
  s.fill = fill;
  return s;
}

Shape makeCapsule(Vec2 from, Vec2 to, float radius, Color fill) {
  Shape s;
  s.kind = ShapeKind::Capsule;
  s.from = from;
  s.to = to;
  s.radius = radius;
  s.fill = fill;
  return s;
}

Shape makePolygon(std::vector<Vec2> points, Color fill) {
  Shape s;
  s.kind = ShapeKind::Polygon;
  s.points = std::move(points);
  s.fill = fill;
  return s;
}

Shape makePolyline(std::vector<Vec2> points, float width, Color fill) {
  Shape s;
  s.kind = ShapeKind::Polyline;
  s.points = std::move(points);
  s.width = width;
  s.fill = fill;
  return s;
}

Shape withOutline(Shape shape, Color color, float width) {
  shape.outline = Outline{color, width};
  return shape;
}

Shape withRotation(Shape shape, float degrees) {
  shape.rotation = degrees;
  return shape;
}

Vec2 rotationCenter(const Shape& shape) {
  switch (shape.kind) {
    case ShapeKind::Capsule:
      return (shape.from + shape.to) * 0.5f;
    case ShapeKind::Polygon:
    case ShapeKind::Polyline: {
      // With no points there is no box to take the middle of, so the origin is returned.
      if (shape.points.empty()) return {};
      Vec2 lo = shape.points.front(), hi = lo;
      for (const Vec2 p : shape.points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
      }
      // This is the middle of the box, not the mean of the points: (0, 0), (4, 0), (0, 2) give (2,
      // 1).
      return (lo + hi) * 0.5f;
    }
    default:
      return shape.center;
  }
}

// The sprite loader matches a file's "kind" against these strings, so changing one changes which
// files load.
const char* shapeKindName(ShapeKind kind) {
  switch (kind) {
    case ShapeKind::Rect: return "rect";
    case ShapeKind::RoundedRect: return "roundedRect";
    case ShapeKind::Circle: return "circle";
    case ShapeKind::Ellipse: return "ellipse";
    case ShapeKind::Capsule: return "capsule";
    case ShapeKind::Polygon: return "polygon";
    case ShapeKind::Polyline: return "polyline";
  }
  return "?";
}

// Shapes are hashed field by field, including fields their kind doesn't use, and counts go in
// ahead of their lists so that neighbouring lists can't run together. The pivot is left out along
// with the name. A new field that affects drawing has to be added here, or sprites differing only
// in it would share a hash.
std::uint64_t contentHash(const SpriteDef& sprite) {
  Hasher h;
  h.v2(sprite.size);
  h.u(sprite.shapes.size());
  for (const Shape& s : sprite.shapes) {
    h.u(static_cast<std::uint64_t>(s.kind));
    h.color(s.fill);
    h.u(s.outline ? 1 : 0);
    if (s.outline) {
      h.color(s.outline->color);
      h.f(s.outline->width);
    }
    h.f(s.rotation);
    h.v2(s.center);
    h.v2(s.size);
    h.v2(s.radii);
    h.f(s.radius);
    h.v2(s.from);
    h.v2(s.to);
    h.u(s.points.size());
    for (const Vec2 p : s.points) h.v2(p);
    h.f(s.width);
  }
  return h.value();
}

// Edges that just touch the box count as covering: in a 2 by 1 box, a rect centred at (1, 0.5)
// with size (2, 1) spans exactly 0..2 and 0..1 and passes. The fill is returned with its alpha, so
// the colour may be translucent.
std::optional<Color> flatFill(const SpriteDef& sprite) {
  if (sprite.shapes.size() != 1) return std::nullopt;
  const Shape& s = sprite.shapes.front();
  if (s.kind != ShapeKind::Rect || s.outline || s.rotation != 0.0f) return std::nullopt;
  const Vec2 half = s.size * 0.5f;
  const bool covers = s.center.x - half.x <= 0.0f && s.center.y - half.y <= 0.0f &&
                      s.center.x + half.x >= sprite.size.x && s.center.y + half.y >= sprite.size.y;
  if (!covers) return std::nullopt;
  return s.fill;
}

}  // namespace rb
