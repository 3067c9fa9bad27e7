#pragma once
// Base of everything drawn in the world pass: sprites, labels, lines and particles.
// Enabled drawables of active objects register themselves; the render module sorts them
// every frame: sortingOrder ascending, then larger world z first (farther), then creation.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Affine2.h"

namespace rb {

class Renderer2D;

class Drawable : public Component {
  RB_COMPONENT(Drawable)
public:
  int sortingOrder = 0;

  virtual void draw(Renderer2D& renderer) = 0;

  // Rises with every drawable made; the last tie-break of the draw order.
  std::uint64_t serial() const { return serial_; }
  // The object's world transform seen in the x-y plane (a half turn about y mirrors).
  Affine2 worldTransform2D() const;
  float worldZ() const;

  void onEnable() final;
  void onDisable() final;

  // The registered drawables, sorted in draw order.
  static std::vector<Drawable*> inDrawOrder();
  static const std::vector<Drawable*>& registered();

protected:
  Drawable();

private:
  std::uint64_t serial_;
};

}  // namespace rb
