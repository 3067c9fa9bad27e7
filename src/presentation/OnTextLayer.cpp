/*
 * Sets the draw order of the text on its object once, at start.
 */
#include "presentation/OnTextLayer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/graphics/TextMesh.h"

namespace rb {

RB_REGISTER(OnTextLayer) { t.field("Order", &OnTextLayer::Order); }

void OnTextLayer::start() {
  // Zero means unset, so an order of 0 cannot be chosen in the scene.
  if (Order == 0) Order = 500;
  if (TextMesh* text = gameObject()->getComponent<TextMesh>()) text->sortingOrder = Order;
  else logLine("OnTextLayer: \"" + gameObject()->name + "\" has no TextMesh to order");
}

}  // namespace rb
