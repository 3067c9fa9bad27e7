#pragma once
// Something drawn in screen space over the world: interface canvases, the toast.
// Layers register themselves while enabled; the render module draws them after the world,
// in ascending order().
#include <vector>

namespace rb {

class Renderer2D;

class ScreenLayer {
public:
  virtual ~ScreenLayer();
  virtual int order() const { return 0; }
  virtual void drawScreen(Renderer2D& renderer) = 0;

  static void add(ScreenLayer* layer);
  static void remove(ScreenLayer* layer);
  static const std::vector<ScreenLayer*>& all();
};

}  // namespace rb
