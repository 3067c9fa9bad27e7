#pragma once
// A capsule filling size, long along direction: one fixture (a rounded polygon; see
// ShapeGeometry.h). When size is no longer than it is wide the capsule is a single circle.
#include "engine/physics/Collider2D.h"

namespace rb {

enum class CapsuleDirection { Vertical = 0, Horizontal = 1 };
constexpr int enumCount(CapsuleDirection) { return 2; }

class CapsuleCollider2D final : public Collider2D {
  RB_COMPONENT_DERIVED(CapsuleCollider2D, Collider2D)
public:
  Vec2 size{0.5f, 1};
  CapsuleDirection direction = CapsuleDirection::Vertical;

protected:
  void buildShapes(std::vector<LocalShape>& out, std::string* problem) const override;
  bool shapeFieldsChanged() const override { return size != appliedSize_ || direction != appliedDirection_; }
  void rememberShapeFields() override {
    appliedSize_ = size;
    appliedDirection_ = direction;
  }

private:
  Vec2 appliedSize_;
  CapsuleDirection appliedDirection_ = CapsuleDirection::Vertical;
};

}  // namespace rb
