#pragma once
// Fills its object with numberToCreate copies of a tile, each in a random opaque colour.
#include "engine/core/Component.h"

namespace rb {

class weaponUifiller : public Component {
  RB_COMPONENT(weaponUifiller)
public:
  Handle<GameObject> prefab;  // the tile template
  int numberToCreate = 0;

  void start() override;

  // Hue, saturation and value in [0, 1] to an opaque colour.
  static Color fromHsv(float h, float s, float v);

private:
  void paint(GameObject& tile) const;
};

}  // namespace rb
