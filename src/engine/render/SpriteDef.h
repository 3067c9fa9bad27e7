#pragma once
// A vector sprite: a box in world units, a pivot and flat shapes drawn in order.
// Sprite coordinates: origin at the bottom-left corner of the box, x right, y up,
// in world units; the box spans (0, 0)..(size.x, size.y).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace rb {

enum class ShapeKind { Rect, RoundedRect, Circle, Ellipse, Capsule, Polygon, Polyline };

// A stroke centred on the shape's edge: half of it lies over the fill.
struct Outline {
  Color color = Color::black();
  float width = 0.0f;
};

// Which fields a shape uses depends on its kind:
//   Rect: center, size.  RoundedRect: center, size, radius (corners).
//   Circle: center, radius.  Ellipse: center, radii.
//   Capsule: from, to, radius.  Polygon: points (3 or more).
//   Polyline: points (2 or more), width; round caps and joins.
struct Shape {
  ShapeKind kind = ShapeKind::Rect;
  Color fill = Color::white();
  std::optional<Outline> outline;
  // Degrees counter-clockwise about rotationCenter(shape).
  float rotation = 0.0f;
  Vec2 center{};
  Vec2 size{};
  Vec2 radii{};
  float radius = 0.0f;
  Vec2 from{};
  Vec2 to{};
  std::vector<Vec2> points;
  float width = 0.0f;
};

struct SpriteDef {
  std::string name;
  Vec2 size{1.0f, 1.0f};
  // Where the object's position sits, as a fraction of the box (0..1 each axis).
  Vec2 pivot{0.5f, 0.5f};
  std::vector<Shape> shapes;
};

Shape makeRect(Vec2 center, Vec2 size, Color fill);
Shape makeRoundedRect(Vec2 center, Vec2 size, float cornerRadius, Color fill);
Shape makeCircle(Vec2 center, float radius, Color fill);
Shape makeEllipse(Vec2 center, Vec2 radii, Color fill);
Shape makeCapsule(Vec2 from, Vec2 to, float radius, Color fill);
Shape makePolygon(std::vector<Vec2> points, Color fill);
Shape makePolyline(std::vector<Vec2> points, float width, Color fill);
Shape withOutline(Shape shape, Color color, float width);
Shape withRotation(Shape shape, float degrees);

// The point a shape's rotation turns about: its centre, a capsule's midpoint,
// or the middle of the points' bounding box.
Vec2 rotationCenter(const Shape& shape);
// The kind's name as written in sprite files ("rect", "roundedRect", ...).
const char* shapeKindName(ShapeKind kind);
// Hash of everything that changes the sprite's pixels (not its name).
std::uint64_t contentHash(const SpriteDef& sprite);
// The colour of a sprite that is one flat colour all over its box (a single unturned rect
// without outline covering the box); none for any other.
std::optional<Color> flatFill(const SpriteDef& sprite);

}  // namespace rb
