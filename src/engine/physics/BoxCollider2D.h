/*
 * Keeps the size last applied beside the editable one, so that shapeFieldsChanged can report a
 * difference until rememberShapeFields copies the current size over.
 */
#pragma once
// A rectangle centred on the offset.
#include "engine/physics/Collider2D.h"

namespace rb {

class BoxCollider2D final : public Collider2D {
  RB_COMPONENT_DERIVED(BoxCollider2D, Collider2D)
public:
  Vec2 size{1, 1};

protected:
  void buildShapes(std::vector<LocalShape>& out, std::string* problem) const override;
  bool shapeFieldsChanged() const override { return size != appliedSize_; }
  void rememberShapeFields() override { appliedSize_ = size; }

private:
  Vec2 appliedSize_;
};

}  // namespace rb
