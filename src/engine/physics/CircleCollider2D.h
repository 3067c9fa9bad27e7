#pragma once
// A circle centred on the offset; the larger of the object's x and y scales scales it.
#include "engine/physics/Collider2D.h"

namespace rb {

class CircleCollider2D final : public Collider2D {
  RB_COMPONENT_DERIVED(CircleCollider2D, Collider2D)
public:
  float radius = 0.5f;

protected:
  void buildShapes(std::vector<LocalShape>& out, std::string* problem) const override;
  bool shapeFieldsChanged() const override { return radius != appliedRadius_; }
  void rememberShapeFields() override { appliedRadius_ = radius; }

private:
  float appliedRadius_ = 0;
};

}  // namespace rb
