#pragma once
// The root of an interface laid out in the world: a rectangle of `size` canvas pixels whose
// `pivot` sits at the object's world position, `pixelsPerUnit` canvas pixels to a world
// unit (times the object's world scale). Its descendants are widgets with the same
// components, events and driver reach as on a screen canvas, and they move with every
// ancestor (a page that slides carries its buttons and text fields along). It is drawn in
// the world's pass, in the world's order (sortingOrder, then depth), and it is seen, and
// hit-tested, through the main camera; its widgets are drawn at screen resolution, so text
// stays crisp at any window size. The object's rotation is ignored, as on a screen canvas.
#include <vector>

#include "engine/graphics/Drawable.h"
#include "engine/ui/Canvas.h"

namespace rb {

class WorldCanvas : public Drawable {
  RB_COMPONENT_DERIVED(WorldCanvas, Drawable)
public:
  Vec2 size{1280, 720};     // canvas pixels
  float pixelsPerUnit = 100;  // canvas pixels per world unit at scale 1
  Vec2 pivot{0.5f, 0.5f};   // the point of the rectangle at the object (fractions, y up)

  // The canvas rectangle seen through the main camera, in screen pixels, with screen pixels
  // per canvas pixel as its unit; false with no camera (nothing is drawn or hit then).
  bool rootBox(UiBox* out) const;
  // Every active object of this canvas with its box, in draw order (the canvas first).
  std::vector<UiNode> layout() const;
  // Enabled world canvases of active objects, in the world's draw order.
  static std::vector<WorldCanvas*> inDrawOrder();

  WorldCanvas();
  ~WorldCanvas() override;
  WorldCanvas(const WorldCanvas&) = delete;
  WorldCanvas& operator=(const WorldCanvas&) = delete;

  void awake() override;
  void draw(Renderer2D& renderer) override;
};

}  // namespace rb
