/*
 * Places a widget tree in the world and draws it through the shared Canvas code. The main camera
 * and the object's transform give the root rectangle in screen pixels, Canvas::layoutFrom builds
 * the nodes from it, and draw drops those far off screen. A count of live canvases, kept by the
 * constructor and destructor, spares inDrawOrder the search when there are none.
 */
#include "engine/ui/WorldCanvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Screen.h"
#include "engine/ui/EventSystem.h"

namespace rb {

RB_REGISTER(WorldCanvas) {
  t.field("size", &WorldCanvas::size)
      .field("pixelsPerUnit", &WorldCanvas::pixelsPerUnit)
      .field("pivot", &WorldCanvas::pivot);
}

namespace {

// World canvases in existence: with none, hit-testing does not sort the world's drawables.
int g_worldCanvases = 0;

// A widget whose box is this far off screen draws nothing; the margin leaves room for
// shadows, outlines and text wider than its box.
bool offScreen(const UiBox& b) {
  // Half the longer side plus 64 reference pixels: a 200 by 100 box at unit 1 may lie up to 164
  // pixels outside and still be drawn.
  const float margin = 0.5f * std::max(b.rect.width, b.rect.height) + 64 * b.minUnit();
  return b.rect.x + b.rect.width < -margin || b.rect.y + b.rect.height < -margin ||
         b.rect.x > static_cast<float>(Screen::width()) + margin ||
         b.rect.y > static_cast<float>(Screen::height()) + margin;
}

}  // namespace

WorldCanvas::WorldCanvas() { ++g_worldCanvases; }
WorldCanvas::~WorldCanvas() { --g_worldCanvases; }

void WorldCanvas::awake() { EventSystem::attach(); }

bool WorldCanvas::rootBox(UiBox* out) const {
  const Camera* camera = Camera::main();
  // Without a main camera, or with a zero, negative or NaN pixelsPerUnit, there is no box, and
  // layout then returns no nodes.
  if (!camera || !(pixelsPerUnit > 0)) return false;
  const Affine2 world = worldTransform2D();
  // Taking only the axis lengths leaves out rotation, so the box stays upright.
  const Vec2 scale{world.xAxis.length(), world.yAxis.length()};
  // A size of 200 at 100 pixelsPerUnit and scale 1 spans 2 world units.
  const Vec2 extent{size.x * scale.x / pixelsPerUnit, size.y * scale.y / pixelsPerUnit};  // world units
  // World y runs up, so the top edge is above the object by (1 - pivot.y) of the height.
  const Vec2 topLeft{world.translation.x - pivot.x * extent.x, world.translation.y + (1 - pivot.y) * extent.y};
  const float ppu = camera->pixelsPerUnit();
  const Vec2 corner = camera->worldToScreen(Vec3(topLeft));
  out->rect = {corner.x, corner.y, extent.x * ppu, extent.y * ppu};
  out->unit = {scale.x * ppu / pixelsPerUnit, scale.y * ppu / pixelsPerUnit};
  return true;
}

std::vector<UiNode> WorldCanvas::layout() const {
  UiBox root;
  const GameObject* self = gameObject();
  if (!self || !self->activeInHierarchy() || !rootBox(&root)) return {};
  return Canvas::layoutFrom(*gameObject(), root);
}

std::vector<WorldCanvas*> WorldCanvas::inDrawOrder() {
  std::vector<WorldCanvas*> out;
  if (g_worldCanvases == 0) return out;
  // Filtering the sorted drawables keeps their order.
  for (Drawable* d : Drawable::inDrawOrder())
    if (auto* c = dynamic_cast<WorldCanvas*>(d)) out.push_back(c);
  return out;
}

void WorldCanvas::draw(Renderer2D& renderer) {
  std::vector<UiNode> nodes = layout();
  // Only drawing skips these nodes; layout still returns them.
  std::erase_if(nodes, [](const UiNode& n) { return offScreen(n.box); });
  Canvas::drawNodes(renderer, nodes);
}

}  // namespace rb
