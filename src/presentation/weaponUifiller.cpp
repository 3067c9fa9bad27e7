/*
 * Creates tiles under its own object at start and gives each a random colour. start makes the
 * copies, paint draws hue, saturation and value from the engine's generator, and fromHsv turns
 * them into the colour that is set.
 */
#include "presentation/weaponUifiller.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/ui/UIImage.h"

namespace rb {

RB_REGISTER(weaponUifiller) {
  t.field("prefab", &weaponUifiller::prefab).field("numberToCreate", &weaponUifiller::numberToCreate);
}

// The hue circle is cut into six sectors, and f is the position within one. For h 0.25, s 1, v 1:
// h6 is 1.5, sector 1, f 0.5, so q is 0.5 and p is 0, giving (0.5, 1, 0).
Color weaponUifiller::fromHsv(float h, float s, float v) {
  const float h6 = wrapDegrees(h * 360.0f) / 60.0f;
  const int sector = static_cast<int>(h6) % 6;
  const float f = h6 - std::floor(h6);
  const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (sector) {
    case 0: return {v, t, p, 1};
    case 1: return {q, v, p, 1};
    case 2: return {p, v, t, 1};
    case 3: return {p, q, v, 1};
    case 4: return {t, p, v, 1};
    default: return {v, p, q, 1};
  }
}

void weaponUifiller::start() {
  if (!prefab) {
    if (numberToCreate > 0) logLine("weaponUifiller: \"" + gameObject()->name + "\" has no tile template");
    return;
  }
  for (int i = 0; i < numberToCreate; ++i)
    if (GameObject* tile = engine().instantiate(prefab.get(), gameObject())) paint(*tile);
}

// An interface image when the tile has one, else its sprite.
void weaponUifiller::paint(GameObject& tile) const {
  Random& r = engine().random();
  // Drawn before the components are looked up, so a tile with neither image nor sprite still uses
  // up three random numbers.
  const float h = r.range(0.0f, 1.0f), s = r.range(0.0f, 1.0f), v = r.range(0.0f, 1.0f);
  const Color c = fromHsv(h, s, v);
  if (auto* image = tile.getComponent<UIImage>()) image->color = c;
  else if (auto* sprite = tile.getComponent<SpriteRenderer>()) sprite->color = c;
}

}  // namespace rb
