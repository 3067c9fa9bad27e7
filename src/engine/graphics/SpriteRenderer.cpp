/*
 * Links a sprite name or directly given art to the renderer through a SpriteHandle.
 */
#include "engine/graphics/SpriteRenderer.h"

#include "engine/core/Reflection.h"
#include "engine/render/Renderer2D.h"

namespace rb {

RB_REGISTER(SpriteRenderer) {
  t.field("sprite", &SpriteRenderer::sprite)
      .field("color", &SpriteRenderer::color)
      .field("flipX", &SpriteRenderer::flipX)
      .field("flipY", &SpriteRenderer::flipY)
      .op("SetSprite", &SpriteRenderer::SetSprite);
}

void SpriteRenderer::SetSprite(std::string name) {
  sprite = std::move(name);
  // Resolving at once logs an unknown name here and not at the first draw.
  resolvedSprite();
}

void SpriteRenderer::setSprite(const SpriteDef* def) {
  // Handle and name field are set to the same name, so resolvedSprite() sees no change and does
  // not ask the library.
  art_.assign(def);
  sprite = def ? def->name : std::string();
}

void SpriteRenderer::draw(Renderer2D& renderer) {
  if (const SpriteDef* def = resolvedSprite()) renderer.drawSprite(*def, worldTransform2D(), color, flipX, flipY);
}

}  // namespace rb
