/*
 * Draws a sprite or a plain panel into the widget's box. The tint comes first, from the image's
 * colour and an enabled button on the same object, and a fully transparent one ends the drawing;
 * then an empty sprite name selects the panel and another name is looked up in the sprite library.
 */
#include "engine/ui/UIImage.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/graphics/SpriteLibrary.h"
#include "engine/render/Renderer2D.h"
#include "engine/ui/UIButton.h"

namespace rb {

RB_REGISTER(UIImage) {
  t.field("sprite", &UIImage::sprite)
      .field("color", &UIImage::color)
      .field("raycastTarget", &UIImage::raycastTarget)
      .field("preserveAspect", &UIImage::preserveAspect)
      .field("cornerRadius", &UIImage::cornerRadius)
      .field("shadow", &UIImage::shadow)
      .op("SetSprite", &UIImage::SetSprite);
}

namespace {

// The smaller ratio fits both sides and the spare room is split evenly: a 100 by 50 sprite in a
// 200 by 200 box is drawn 200 by 100, with 50 above and below.
ScreenRect fitted(const ScreenRect& r, Vec2 spriteSize) {
  const float s = std::min(r.width / spriteSize.x, r.height / spriteSize.y);
  const float w = spriteSize.x * s, h = spriteSize.y * s;
  return {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
}

}  // namespace

void UIImage::drawUi(Renderer2D& renderer, const UiBox& box) {
  Color tint = color;
  if (const UIButton* button = gameObject()->getComponent<UIButton>(); button && button->enabled())
    tint = multiply(tint, button->currentTint());
  if (tint.a <= 0) return;
  if (sprite.empty()) {
    const float radius = std::min(cornerRadius * box.minUnit(), std::min(box.rect.width, box.rect.height) * 0.5f);
    std::optional<Shadow> soft;
    if (shadow) soft = Shadow{{0, 5 * box.unit.y}, 14 * box.minUnit(), {0, 0, 0, 0.35f * tint.a}};
    renderer.drawRoundedRect(box.rect, std::max(radius, 0.0f), tint, soft);
    return;
  }
  const SpriteDef* def = SpriteLibrary::shared().find(sprite);
  // An unknown sprite draws nothing; the size test also keeps fitted from dividing by zero.
  if (!def || def->size.x <= 0 || def->size.y <= 0) return;
  renderer.drawImage(*def, preserveAspect ? fitted(box.rect, def->size) : box.rect, tint);
}

}  // namespace rb
