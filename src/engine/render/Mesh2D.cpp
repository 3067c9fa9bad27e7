#include "engine/render/Mesh2D.h"

#include <algorithm>
#include <cmath>

namespace rb {
namespace {

constexpr float kMiterLimit = 4.0f;

// A quarter turn counter-clockwise (y up).
Vec2 perpendicular(Vec2 a) { return {-a.y, a.x}; }

SDL_Color sdlColor(const Color& c, float alphaScale) {
  return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a * alphaScale)};
}

int addVertex(Mesh2D& mesh, Vec2 p, SDL_Color color) {
  mesh.vertices.push_back({{p.x, p.y}, color, {0.0f, 0.0f}});
  return static_cast<int>(mesh.vertices.size()) - 1;
}

void addQuad(Mesh2D& mesh, int a, int b, int c, int d) {
  // a-b on one side, c-d on the other, in matching order.
  mesh.indices.insert(mesh.indices.end(), {a, b, c, b, d, c});
}

// Offset direction at each point, scaled so both sides keep the line's width.
std::vector<Vec2> miterNormals(const std::vector<Vec2>& pts) {
  std::vector<Vec2> normals(pts.size());
  for (size_t i = 0; i < pts.size(); ++i) {
    const Vec2 in = i > 0 ? (pts[i] - pts[i - 1]).normalized() : (pts[1] - pts[0]).normalized();
    const Vec2 out = i + 1 < pts.size() ? (pts[i + 1] - pts[i]).normalized() : in;
    const Vec2 tangent = (in + out).normalized();
    if (tangent == Vec2{}) {
      normals[i] = perpendicular(out);
      continue;
    }
    const Vec2 miter = perpendicular(tangent);
    const float scale = 1.0f / std::max(dot(miter, perpendicular(out)), 1.0f / kMiterLimit);
    normals[i] = miter * scale;
  }
  return normals;
}

std::vector<Vec2> withoutRepeats(std::span<const Vec2> points) {
  std::vector<Vec2> out;
  for (const Vec2 p : points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    if (out.empty() || (p - out.back()).length() > 1e-4f) out.push_back(p);
  }
  return out;
}

// Points round a rounded rectangle, clockwise on screen from the top-left arc.
std::vector<Vec2> roundedContour(const ScreenRect& r, float radius, int perCorner) {
  const Vec2 centers[4] = {{r.x + radius, r.y + radius},
                           {r.x + r.width - radius, r.y + radius},
                           {r.x + r.width - radius, r.y + r.height - radius},
                           {r.x + radius, r.y + r.height - radius}};
  std::vector<Vec2> pts;
  for (int c = 0; c < 4; ++c) {
    const float start = kPi * (1.0f + 0.5f * static_cast<float>(c));
    for (int k = 0; k <= perCorner; ++k) {
      const float angle = start + 0.5f * kPi * static_cast<float>(k) / static_cast<float>(perCorner);
      const Vec2 n{std::cos(angle), std::sin(angle)};
      pts.push_back(centers[c] + n * radius);
    }
  }
  return pts;
}

ScreenRect inset(const ScreenRect& r, float by) {
  const float limit = std::min(r.width, r.height) * 0.5f;
  const float d = std::min(by, limit);
  return {r.x + d, r.y + d, r.width - 2.0f * d, r.height - 2.0f * d};
}

}  // namespace

void appendPolyline(Mesh2D& mesh, std::span<const Vec2> points, float widthPx, Color color) {
  const std::vector<Vec2> pts = withoutRepeats(points);
  if (pts.size() < 2 || !(widthPx > 0.0f) || !std::isfinite(widthPx)) return;
  // Below a pixel the line stays a pixel wide and fades instead.
  const float alphaScale = std::min(widthPx, 1.0f);
  const float half = std::max(widthPx, 1.0f) * 0.5f;
  const float inner = half - 0.5f;
  const float outer = half + 0.5f;
  const SDL_Color solid = sdlColor(color, alphaScale);
  const SDL_Color clear = sdlColor(color, 0.0f);
  const std::vector<Vec2> normals = miterNormals(pts);

  // Four vertices per point across the line: outer-left, inner-left, inner-right, outer-right.
  const int base = static_cast<int>(mesh.vertices.size());
  for (size_t i = 0; i < pts.size(); ++i) {
    addVertex(mesh, pts[i] + normals[i] * outer, clear);
    addVertex(mesh, pts[i] + normals[i] * inner, solid);
    addVertex(mesh, pts[i] - normals[i] * inner, solid);
    addVertex(mesh, pts[i] - normals[i] * outer, clear);
  }
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    const int a = base + static_cast<int>(i) * 4;
    const int b = a + 4;
    for (int k = 0; k < 3; ++k) addQuad(mesh, a + k, a + k + 1, b + k, b + k + 1);
  }
  // Fade the two flat ends over a pixel too.
  const Vec2 startDir = (pts[1] - pts[0]).normalized();
  const Vec2 endDir = (pts.back() - pts[pts.size() - 2]).normalized();
  const struct {
    int first;
    Vec2 push;
  } ends[2] = {{base, -startDir}, {base + static_cast<int>(pts.size() - 1) * 4, endDir}};
  for (const auto& end : ends) {
    int faded[4];
    for (int k = 0; k < 4; ++k) {
      const SDL_FPoint p = mesh.vertices[end.first + k].position;
      faded[k] = addVertex(mesh, Vec2{p.x, p.y} + end.push, clear);
    }
    for (int k = 0; k < 3; ++k) addQuad(mesh, end.first + k, end.first + k + 1, faded[k], faded[k + 1]);
  }
}

void appendRoundedRect(Mesh2D& mesh, const ScreenRect& rect, float radiusPx, Color color, float featherPx) {
  if (!(rect.width > 0.0f) || !(rect.height > 0.0f)) return;
  const float feather = std::max(featherPx, 0.01f);
  const float radius = std::clamp(radiusPx, 0.0f, std::min(rect.width, rect.height) * 0.5f);
  const int perCorner = std::clamp(static_cast<int>(std::sqrt(radius + feather) * 2.0f), 2, 24);

  const ScreenRect innerRect = inset(rect, feather * 0.5f);
  const float innerRadius = std::clamp(radius - feather * 0.5f, 0.0f, std::min(innerRect.width, innerRect.height) * 0.5f);
  const ScreenRect outerRect{rect.x - feather * 0.5f, rect.y - feather * 0.5f, rect.width + feather, rect.height + feather};
  const std::vector<Vec2> innerPts = roundedContour(innerRect, innerRadius, perCorner);
  const std::vector<Vec2> outerPts = roundedContour(outerRect, radius + feather * 0.5f, perCorner);

  const SDL_Color solid = sdlColor(color, 1.0f);
  const SDL_Color clear = sdlColor(color, 0.0f);
  const int center = addVertex(mesh, {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f}, solid);
  const int innerBase = static_cast<int>(mesh.vertices.size());
  for (const Vec2 p : innerPts) addVertex(mesh, p, solid);
  const int outerBase = static_cast<int>(mesh.vertices.size());
  for (const Vec2 p : outerPts) addVertex(mesh, p, clear);
  const int n = static_cast<int>(innerPts.size());
  for (int k = 0; k < n; ++k) {
    const int next = (k + 1) % n;
    mesh.indices.insert(mesh.indices.end(), {center, innerBase + k, innerBase + next});
    addQuad(mesh, innerBase + k, innerBase + next, outerBase + k, outerBase + next);
  }
}

}  // namespace rb
