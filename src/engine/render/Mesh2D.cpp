/*
 * Builds lines, rounded rectangles and textured parallelograms as triangles at the end of a mesh
 * the caller passes in. The append functions index from the vertex count they find, so shapes can
 * follow one another in one mesh. Lines and rectangles are untextured: a solid core is ringed by
 * vertices of the same colour at alpha 0, and interpolation across that band smooths the edge.
 * Textured quads go another way: piecesFor chooses a grid, visibleRange narrows it to what the
 * clip can reach, and touches drops the pieces that still miss it.
 */
#include "engine/render/Mesh2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace rb {

std::optional<MeshBox> meshBox(const Mesh2D& mesh) {
  if (mesh.vertices.empty()) return std::nullopt;
  // Starts inside out, near the ends of float's range, so the first vertex replaces all four
  // sides.
  MeshBox b{3e38f, 3e38f, -3e38f, -3e38f};
  for (const SDL_Vertex& v : mesh.vertices) {
    b.minX = std::min(b.minX, v.position.x);
    b.maxX = std::max(b.maxX, v.position.x);
    b.minY = std::min(b.minY, v.position.y);
    b.maxY = std::max(b.maxY, v.position.y);
  }
  if (!(b.minX <= b.maxX && b.minY <= b.maxY)) return std::nullopt;
  return b;
}
namespace {

// Caps a join at four times the plain offset. miterNormals reaches the cap when a line turns by
// more than about 151 degrees, where the cosine of half the turn falls below 1/4.
constexpr float kMiterLimit = 4.0f;
// Textured pieces: the longest side of one, and the most along one texture axis.
constexpr double kMaxPieceSide = 1024.0;
// Two axes at this limit multiply to 1 << 32 pieces, so the counts and their product need 64 bits.
constexpr std::int64_t kMaxPiecesPerAxis = 1 << 16;
// The most pieces one quad may put on screen.
constexpr std::int64_t kMaxVisiblePieces = 1 << 18;

// A quarter turn counter-clockwise (y up).
Vec2 perpendicular(Vec2 a) { return {-a.y, a.x}; }

// Scales alpha alone: with a scale of 0 the red, green and blue stay, so a band from solid to
// clear fades without drifting towards black.
SDL_Color sdlColor(const Color& c, float alphaScale) {
  return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a * alphaScale)};
}

// Returns the new vertex's index for use in mesh.indices; it holds as long as vertices are only
// added at the end.
int addVertex(Mesh2D& mesh, Vec2 p, SDL_Color color) {
  mesh.vertices.push_back({{p.x, p.y}, color, {0.0f, 0.0f}});
  return static_cast<int>(mesh.vertices.size()) - 1;
}

// Cuts the quad along b-c into two triangles. Given c and d the other way round, the triangles
// would overlap instead of filling the quad.
void addQuad(Mesh2D& mesh, int a, int b, int c, int d) {
  // a-b on one side, c-d on the other, in matching order.
  mesh.indices.insert(mesh.indices.end(), {a, b, c, b, d, c});
}

// Offset direction at each point, scaled so both sides keep the line's width.
std::vector<Vec2> miterNormals(const std::vector<Vec2>& pts) {
  // Needs at least two points, with neighbours apart, as withoutRepeats leaves them: the first
  // point reads pts[1], and a segment without length has no direction.
  std::vector<Vec2> normals(pts.size());
  for (size_t i = 0; i < pts.size(); ++i) {
    const Vec2 in = i > 0 ? (pts[i] - pts[i - 1]).normalized() : (pts[1] - pts[0]).normalized();
    // An end point has one segment, so in equals out there and the normal comes out as the plain
    // perpendicular, which keeps the ends flat.
    const Vec2 out = i + 1 < pts.size() ? (pts[i + 1] - pts[i]).normalized() : in;
    const Vec2 tangent = (in + out).normalized();
    // When the line doubles straight back, in and out cancel and there is no tangent to turn; the
    // outgoing segment's own normal stands in.
    if (tangent == Vec2{}) {
      normals[i] = perpendicular(out);
      continue;
    }
    const Vec2 miter = perpendicular(tangent);
    // Dividing by the cosine of half the turn keeps the width: a right-angle turn gives 1 / 0.707
    // = 1.414. A 170 degree turn would give about 11.5 and is held at 4.
    const float scale = 1.0f / std::max(dot(miter, perpendicular(out)), 1.0f / kMiterLimit);
    normals[i] = miter * scale;
  }
  return normals;
}

// Distance is measured from the last point kept, not the last one read, so a run of tiny steps
// still adds a point once it has moved far enough. Points that are not finite are left out and the
// line joins across them.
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
  // The order must match the start angles below: corner 0 sweeps from pi (left) to 1.5 pi (up, as
  // y points down), and each later corner starts a quarter turn on.
  const Vec2 centers[4] = {{r.x + radius, r.y + radius},
                           {r.x + r.width - radius, r.y + radius},
                           {r.x + r.width - radius, r.y + r.height - radius},
                           {r.x + radius, r.y + r.height - radius}};
  std::vector<Vec2> pts;
  for (int c = 0; c < 4; ++c) {
    const float start = kPi * (1.0f + 0.5f * static_cast<float>(c));
    // Both ends of the arc are included, so the contour has 4 * (perCorner + 1) points even at
    // radius 0, where a corner's points coincide. Two contours with the same perCorner therefore
    // pair up index by index.
    for (int k = 0; k <= perCorner; ++k) {
      const float angle = start + 0.5f * kPi * static_cast<float>(k) / static_cast<float>(perCorner);
      const Vec2 n{std::cos(angle), std::sin(angle)};
      pts.push_back(centers[c] + n * radius);
    }
  }
  return pts;
}

// Stops at half the shorter side, so the result never turns inside out: a 10 x 4 rectangle inset
// by 3 moves in by 2 and becomes 6 x 0.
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
  // The fade is centred on the nominal edge. Width 3 gives inner 1 and outer 2; width 0.4 gives
  // inner 0 and outer 1 at 0.4 of the alpha, and the solid strip in the middle then has no width.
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
    // Point i owns the four vertices from base + 4 * i. The three quads to the next point are the
    // left fade, the solid core and the right fade.
    const int a = base + static_cast<int>(i) * 4;
    const int b = a + 4;
    for (int k = 0; k < 3; ++k) addQuad(mesh, a + k, a + k + 1, b + k, b + k + 1);
  }
  // Fade the two flat ends over a pixel too.
  const Vec2 startDir = (pts[1] - pts[0]).normalized();
  const Vec2 endDir = (pts.back() - pts[pts.size() - 2]).normalized();
  // Each end names the first of its point's four vertices and a unit step away from the line, so
  // the fade lies wholly beyond the end point.
  const struct {
    int first;
    Vec2 push;
  } ends[2] = {{base, -startDir}, {base + static_cast<int>(pts.size() - 1) * 4, endDir}};
  for (const auto& end : ends) {
    int faded[4];
    for (int k = 0; k < 4; ++k) {
      // Copied rather than referenced, because addVertex can reallocate the vertices.
      const SDL_FPoint p = mesh.vertices[end.first + k].position;
      faded[k] = addVertex(mesh, Vec2{p.x, p.y} + end.push, clear);
    }
    for (int k = 0; k < 3; ++k) addQuad(mesh, end.first + k, end.first + k + 1, faded[k], faded[k + 1]);
  }
}

void appendRoundedRect(Mesh2D& mesh, const ScreenRect& rect, float radiusPx, Color color, float featherPx) {
  // Written as negated comparisons so that a NaN size is turned away too.
  if (!(rect.width > 0.0f) || !(rect.height > 0.0f)) return;
  const float feather = std::max(featherPx, 0.01f);
  const float radius = std::clamp(radiusPx, 0.0f, std::min(rect.width, rect.height) * 0.5f);
  // More segments for larger arcs: radius 15 with feather 1 gives sqrt(16) * 2 = 8 per corner. The
  // upper limit of 24 is reached when radius and feather add up to 144.
  const int perCorner = std::clamp(static_cast<int>(std::sqrt(radius + feather) * 2.0f), 2, 24);

  const ScreenRect innerRect = inset(rect, feather * 0.5f);
  // The arcs of both contours share their centres while nothing is clamped: radius 8 with feather
  // 2 gives 7 inside and 9 outside, so the band is equally wide round the corner. A feather over
  // twice the radius leaves the inner corners square.
  const float innerRadius = std::clamp(radius - feather * 0.5f, 0.0f, std::min(innerRect.width, innerRect.height) * 0.5f);
  const ScreenRect outerRect{rect.x - feather * 0.5f, rect.y - feather * 0.5f, rect.width + feather, rect.height + feather};
  const std::vector<Vec2> innerPts = roundedContour(innerRect, innerRadius, perCorner);
  const std::vector<Vec2> outerPts = roundedContour(outerRect, radius + feather * 0.5f, perCorner);

  const SDL_Color solid = sdlColor(color, 1.0f);
  const SDL_Color clear = sdlColor(color, 0.0f);
  // The solid part is a fan from the middle, which works because the inner contour is convex.
  const int center = addVertex(mesh, {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f}, solid);
  const int innerBase = static_cast<int>(mesh.vertices.size());
  for (const Vec2 p : innerPts) addVertex(mesh, p, solid);
  const int outerBase = static_cast<int>(mesh.vertices.size());
  for (const Vec2 p : outerPts) addVertex(mesh, p, clear);
  const int n = static_cast<int>(innerPts.size());
  for (int k = 0; k < n; ++k) {
    // Wraps round so the last contour point joins the first and closes both the fan and the band.
    const int next = (k + 1) % n;
    mesh.indices.insert(mesh.indices.end(), {center, innerBase + k, innerBase + next});
    addQuad(mesh, innerBase + k, innerBase + next, outerBase + k, outerBase + next);
  }
}

namespace {

// Where piece edge k of n falls along a texture axis of `texels`, as a texture coordinate.
double pieceEdge(std::int64_t k, std::int64_t n, int texels) {
  // With more pieces than texels, rounding to whole texels would make some pieces empty, so the
  // edges are spread evenly instead.
  if (n > texels) return static_cast<double>(k) / static_cast<double>(n);
  // For 10 texels in 4 pieces the edges fall at texels 0, 3, 5, 8 and 10, so the pieces differ in
  // width; widestPiece answers ceil(10 / 4) = 3 texels, or 0.3.
  return std::round(static_cast<double>(k) * texels / static_cast<double>(n)) / texels;
}

// The widest piece of n along an axis of `texels`, as a share of the axis.
double widestPiece(std::int64_t n, int texels) {
  if (n > texels) return 1.0 / static_cast<double>(n);
  return std::ceil(static_cast<double>(texels) / static_cast<double>(n)) / texels;
}

// Pieces along u and v, so that every piece keeps within the side and the area SDL's
// software triangles can take; false when that needs more than kMaxPiecesPerAxis.
bool piecesFor(const Affine2& screenFromUv, int texW, int texH, std::int64_t& nu, std::int64_t& nv) {
  // Lengths of the quad's two sides in pixels; the cross product below is its area, slant
  // included.
  const double lu = std::hypot(double{screenFromUv.xAxis.x}, double{screenFromUv.xAxis.y});
  const double lv = std::hypot(double{screenFromUv.yAxis.x}, double{screenFromUv.yAxis.y});
  const double area = std::abs(double{screenFromUv.xAxis.x} * screenFromUv.yAxis.y -
                               double{screenFromUv.xAxis.y} * screenFromUv.yAxis.x);
  // SDL counts a piece's twice-area in half pixels: four times its area in pixels.
  const double maxArea = kSoftwareTriangleLimit / 4.0 / (4.0 * std::max(texW, texH));
  // Starts from the fewest pieces the side limit allows: 3000 pixels need 3. Rounding to texels
  // can make a piece wider than the average, so the loop checks the sides again along with the
  // area.
  nu = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(lu / kMaxPieceSide)));
  nv = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(lv / kMaxPieceSide)));
  for (;;) {
    if (nu > kMaxPiecesPerAxis || nv > kMaxPiecesPerAxis) return false;
    const double du = widestPiece(nu, texW), dv = widestPiece(nv, texH);
    const bool uFits = lu * du <= kMaxPieceSide, vFits = lv * dv <= kMaxPieceSide;
    const bool areaFits = area * du * dv <= maxArea;
    if (uFits && vFits && areaFits) return true;
    // Too large: split the longer side of a piece further.
    const bool splitU = !uFits || (vFits && lu * du >= lv * dv);
    // At least one axis is split each round, so the loop ends. Both are split only when both sides
    // are too long; if just the area is too large, the longer side alone is.
    const bool splitV = !vFits || !splitU;
    // Counts below 8 grow by one and larger ones by about a quarter, which keeps the rounds few
    // even near the limit.
    if (splitU) nu += std::max<std::int64_t>(1, nu / 4);
    if (splitV) nv += std::max<std::int64_t>(1, nv / 4);
  }
}

// The pieces [first, last) along one axis whose texture coordinates the clip can reach.
void visibleRange(double lo, double hi, std::int64_t n, std::int64_t& first, std::int64_t& last) {
  // The extra piece each way makes up for pieceEdge, whose rounding moves an edge by up to half a
  // texel, at most half a piece. With n = 10, 0.32 to 0.58 gives pieces 2 to 6. Clamping first
  // keeps the casts in range for a far-off clip.
  const double scaled0 = std::floor(std::clamp(lo, 0.0, 1.0) * static_cast<double>(n)) - 1;
  const double scaled1 = std::ceil(std::clamp(hi, 0.0, 1.0) * static_cast<double>(n)) + 1;
  first = std::max<std::int64_t>(0, static_cast<std::int64_t>(scaled0));
  last = std::min<std::int64_t>(n, static_cast<std::int64_t>(scaled1));
}

// Compares bounding boxes, so a slanted piece may pass without reaching the clip; that costs a few
// triangles but loses nothing visible.
bool touches(const Vec2 (&corners)[4], const ScreenRect& clip) {
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const Vec2 c : corners) {
    x0 = std::min(x0, c.x);
    x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y);
    y1 = std::max(y1, c.y);
  }
  return x1 >= clip.x && y1 >= clip.y && x0 <= clip.x + clip.width && y0 <= clip.y + clip.height;
}

}  // namespace

bool appendTexturedPieces(Mesh2D& mesh, const Affine2& screenFromUv, int texW, int texH, SDL_Color color,
                          const ScreenRect& clip) {
  if (texW < 1 || texH < 1) return true;
  const float det = screenFromUv.determinant();
  if (!std::isfinite(det) || std::abs(det) < 1e-6f) return true;  // no area: nothing shows
  std::int64_t nu = 1, nv = 1;
  if (!piecesFor(screenFromUv, texW, texH, nu, nv)) return false;
  // The texture coordinates under the clip, a pixel wider each way.
  const Affine2 uvFromScreen = screenFromUv.inverse();
  const Vec2 clipCorners[4] = {{clip.x - 1, clip.y - 1},
                               {clip.x + clip.width + 1, clip.y - 1},
                               {clip.x + clip.width + 1, clip.y + clip.height + 1},
                               {clip.x - 1, clip.y + clip.height + 1}};
  double u0 = 1, u1 = 0, v0 = 1, v1 = 0;
  for (const Vec2 c : clipCorners) {
    const Vec2 uv = uvFromScreen.apply(c);
    u0 = std::min(u0, double{uv.x});
    u1 = std::max(u1, double{uv.x});
    v0 = std::min(v0, double{uv.y});
    v1 = std::max(v1, double{uv.y});
  }
  if (u1 < 0 || v1 < 0 || u0 > 1 || v0 > 1) return true;
  std::int64_t i0 = 0, i1 = 0, j0 = 0, j1 = 0;
  visibleRange(u0, u1, nu, i0, i1);
  visibleRange(v0, v1, nv, j0, j1);
  // Checked before the first vertex is added, so a refusal leaves the mesh untouched. At the limit
  // there are 1 << 20 vertices, well within int indices.
  if ((i1 - i0) * (j1 - j0) > kMaxVisiblePieces) return false;
  for (std::int64_t j = j0; j < j1; ++j) {
    // A piece's far edge and its neighbour's near edge come from the same call with the same
    // arguments, so their corners match exactly.
    const float va = static_cast<float>(pieceEdge(j, nv, texH)), vb = static_cast<float>(pieceEdge(j + 1, nv, texH));
    for (std::int64_t i = i0; i < i1; ++i) {
      const float ua = static_cast<float>(pieceEdge(i, nu, texW)), ub = static_cast<float>(pieceEdge(i + 1, nu, texW));
      const Vec2 uv[4] = {{ua, va}, {ub, va}, {ub, vb}, {ua, vb}};
      const Vec2 corners[4] = {screenFromUv.apply(uv[0]), screenFromUv.apply(uv[1]), screenFromUv.apply(uv[2]),
                               screenFromUv.apply(uv[3])};
      if (!touches(corners, clip)) continue;
      const int base = static_cast<int>(mesh.vertices.size());
      for (int k = 0; k < 4; ++k) mesh.vertices.push_back({{corners[k].x, corners[k].y}, color, {uv[k].x, uv[k].y}});
      // The corners run round the quad here, so the shared diagonal is 0-2; addQuad expects its
      // corners in two rows instead.
      mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
  }
  return true;
}

}  // namespace rb
