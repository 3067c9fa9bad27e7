/*
 * Keeps a list of points and hands it to the renderer as one 2D polyline, while the setters guard
 * the list against bad indexes and sizes. Points are stored as given; draw() converts them each
 * time, so a local line follows its object without its points being touched.
 */
#include "engine/graphics/LineRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/render/Renderer2D.h"

namespace rb {

RB_REGISTER(LineRenderer) {
  t.field("points", &LineRenderer::points)
      .field("useWorldSpace", &LineRenderer::useWorldSpace)
      .field("width", &LineRenderer::width)
      .field("color", &LineRenderer::color)
      .op("SetPosition", &LineRenderer::SetPosition)
      .op("SetPositionCount", &LineRenderer::SetPositionCount)
      .op("PositionCount", &LineRenderer::PositionCount);
}

void LineRenderer::SetPosition(int index, Vec3 point) {
  if (index < 0 || index >= PositionCount()) {
    logLine("LineRenderer on " + gameObject()->name + ": SetPosition index " + std::to_string(index) +
            " is outside 0.." + std::to_string(PositionCount() - 1));
    return;
  }
  points[static_cast<size_t>(index)] = point;
}

void LineRenderer::SetPositionCount(int count) {
  if (count < 0) {
    logLine("LineRenderer on " + gameObject()->name + ": SetPositionCount " + std::to_string(count) + " taken as 0");
    count = 0;
  }
  // A line of more points than pixels on any screen is a mistake, not a drawing.
  if (count > kMaxPositions) {
    // The test comes before the resize, so a refused count allocates nothing: 100000 is accepted
    // and 100001 is not.
    logLine("LineRenderer on " + gameObject()->name + ": SetPositionCount " + std::to_string(count) +
            " refused (at most " + std::to_string(kMaxPositions) + "); the line keeps its " +
            std::to_string(points.size()) + " points");
    return;
  }
  // Shrinking drops points from the end, and growing leaves the existing ones as they are.
  points.resize(static_cast<size_t>(count));
}

void LineRenderer::draw(Renderer2D& renderer) {
  if (points.size() < 2) return;
  // Clearing a member vector keeps its capacity, so later frames with no more points allocate
  // nothing.
  scratch_.clear();
  for (const Vec3& p : points) scratch_.push_back(useWorldSpace ? p.xy() : gameObject()->transformPoint(p).xy());
  renderer.drawLine(scratch_, width, color);
}

}  // namespace rb
