/*
 * Keeps the list of enabled drawables and gives each one its flat transform and its place in the
 * draw order. onEnable and onDisable maintain the list; inDrawOrder sorts a copy, so the list
 * itself stays in the order of enabling.
 */
#include "engine/graphics/Drawable.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

namespace rb {
namespace {
std::uint64_t g_nextSerial = 0;

std::vector<Drawable*>& drawables() {
  static std::vector<Drawable*> list;
  return list;
}
}  // namespace

RB_REGISTER(Drawable) { t.field("sortingOrder", &Drawable::sortingOrder); }

Drawable::Drawable() : serial_(g_nextSerial++) {}

void Drawable::onEnable() { drawables().push_back(this); }
void Drawable::onDisable() { std::erase(drawables(), this); }

// Subtracting the transformed origin leaves just the direction and scale of each axis. After a
// half turn about y, xAxis is (-1, 0) at unit scale.
Affine2 Drawable::worldTransform2D() const {
  const GameObject& o = *gameObject();
  const Vec3 origin = o.transformPoint({0, 0, 0});
  Affine2 a;
  a.translation = origin.xy();
  a.xAxis = (o.transformPoint({1, 0, 0}) - origin).xy();
  a.yAxis = (o.transformPoint({0, 1, 0}) - origin).xy();
  return a;
}

float Drawable::worldZ() const { return gameObject()->position().z; }

std::vector<Drawable*> Drawable::inDrawOrder() {
  struct Keyed {
    int order;
    float z;
    std::uint64_t serial;
    Drawable* d;
  };
  // The keys are gathered first, so each world z is computed once and not at every comparison.
  std::vector<Keyed> keyed;
  keyed.reserve(drawables().size());
  for (Drawable* d : drawables()) keyed.push_back({d->sortingOrder, d->worldZ(), d->serial_, d});
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.z != b.z) return a.z > b.z;
    // Serials differ, so no two entries tie and the unstable std::sort gives the same order every
    // frame.
    return a.serial < b.serial;
  });
  std::vector<Drawable*> out;
  out.reserve(keyed.size());
  for (const Keyed& k : keyed) out.push_back(k.d);
  return out;
}

const std::vector<Drawable*>& Drawable::registered() { return drawables(); }

}  // namespace rb
