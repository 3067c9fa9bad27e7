/*
 * Keeps the registered layers as plain pointers in registration order, without owning them or
 * listing one twice; a layer's destructor takes it out, so no destroyed layer stays listed.
 */
#include "engine/graphics/ScreenLayer.h"

#include <algorithm>

namespace rb {
namespace {
std::vector<ScreenLayer*>& layers() {
  static std::vector<ScreenLayer*> list;
  return list;
}
}  // namespace

ScreenLayer::~ScreenLayer() { remove(this); }

void ScreenLayer::add(ScreenLayer* layer) {
  auto& l = layers();
  if (std::find(l.begin(), l.end(), layer) == l.end()) l.push_back(layer);
}

void ScreenLayer::remove(ScreenLayer* layer) { std::erase(layers(), layer); }

const std::vector<ScreenLayer*>& ScreenLayer::all() { return layers(); }

}  // namespace rb
