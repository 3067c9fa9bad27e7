#pragma once
// Draws a vector sprite at its object: world position, turn and scale; tinted, optionally
// mirrored about the sprite's pivot.
#include <string>

#include "engine/graphics/Drawable.h"
#include "engine/graphics/SpriteLibrary.h"
#include "engine/render/SpriteDef.h"

namespace rb {

class SpriteRenderer : public Drawable {
  RB_COMPONENT_DERIVED(SpriteRenderer, Drawable)
public:
  std::string sprite;  // a name from the sprite library; unknown names draw nothing
  Color color = Color::white();
  bool flipX = false;
  bool flipY = false;

  void SetSprite(std::string name);
  // Art that need not be in the library (catalogues that swap looks); null draws nothing.
  void setSprite(const SpriteDef* def);
  // The art drawn now, resolving a changed name first; null when there is none.
  const SpriteDef* resolvedSprite() { return art_.resolve(sprite); }

  void draw(Renderer2D& renderer) override;

private:
  SpriteHandle art_;
};

}  // namespace rb
