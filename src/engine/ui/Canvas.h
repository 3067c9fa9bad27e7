#pragma once
// The root of an interface drawn in screen space over the world. Its object's descendants
// are the widgets, drawn parents first, later siblings on top; canvases draw in ascending
// sortOrder. The scaler maps reference pixels to screen pixels: the width ratio and the
// height ratio are blended in log space by matchWidthOrHeight (0 = width, 1 = height).
// A descendant with a Canvas (or a WorldCanvas) of its own belongs to that one instead.
#include <vector>

#include "engine/core/Component.h"
#include "engine/graphics/ScreenLayer.h"
#include "engine/ui/UiElement.h"

namespace rb {

struct UiNode {
  GameObject* object = nullptr;
  UiBox box;
};

class Canvas : public Component, public ScreenLayer {
  RB_COMPONENT(Canvas)
public:
  int sortOrder = 0;
  bool scaleWithScreenSize = true;  // false: one reference pixel is one screen pixel
  Vec2 referenceResolution{1280, 720};
  float matchWidthOrHeight = 0;

  static float scaleFactorFor(Vec2 screen, Vec2 reference, float match);
  float scaleFactor() const;  // for the current screen size
  void SetMatchWidthOrHeight(float match) { matchWidthOrHeight = match; }

  // Every active object of this canvas with its box, in draw order (the canvas first).
  std::vector<UiNode> layout() const;
  // The object's box when it belongs to a canvas, screen or world: false when none is above
  // it (or a world canvas has no camera to be seen through).
  static bool boxOf(const GameObject& object, UiBox* out);
  // Enabled canvases in draw order.
  static std::vector<Canvas*> inDrawOrder();
  // The object carries a Canvas or a WorldCanvas: the root of an interface.
  static bool isRoot(const GameObject& object);
  // The root and its active descendants with their boxes, in draw order, the root's box
  // given; a nested root and its descendants are left to it.
  static std::vector<UiNode> layoutFrom(GameObject& root, const UiBox& rootBox);
  // Draws every enabled widget component of the nodes, in order.
  static void drawNodes(Renderer2D& renderer, const std::vector<UiNode>& nodes);

  ~Canvas() override;

  int order() const override { return sortOrder; }
  void drawScreen(Renderer2D& renderer) override;
  void onEnable() override;
  void onDisable() override;
};

}  // namespace rb
